#include "opener/system_error_text.hpp"

#include <string.h>

#include <string_view>

#include "opener/utf8.hpp"

namespace trovex {
namespace {

constexpr std::size_t DESCRIPTION_BUFFER_SIZE = 128;

// strerror_r comes in two shapes: the XSI one fills the buffer and returns 0 on
// success; the GNU one returns the description, which may live elsewhere.
[[maybe_unused]] const char* description_from(int result, const char* buffer) {
    return result == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* description_from(const char* description, const char*) { return description; }

}  // namespace

void SystemErrorText::append_to(std::string& out) const {
    char buffer[DESCRIPTION_BUFFER_SIZE] = {};
    const char* description = description_from(strerror_r(error_number, buffer, sizeof buffer), buffer);
    if (description != nullptr) utf8::append_replacing_invalid(out, std::string_view(description));
    out.append(" (os error ");
    out.append(std::to_string(error_number));
    out.push_back(')');
}

}  // namespace trovex
