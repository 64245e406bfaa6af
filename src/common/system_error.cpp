#include <cstring>

#include "common/common.hpp"

namespace trovex {
namespace {

// strerror_r comes in two shapes; each overload accepts one of them.
[[maybe_unused]] const char* description_from(const char* gnu_result, const char*) { return gnu_result; }
[[maybe_unused]] const char* description_from(int xsi_result, const char* buffer) {
    return xsi_result == 0 ? buffer : "Unknown error";
}

}  // namespace

// Into a buffer of 128 bytes, with anything that is not UTF-8 replaced.
std::string c_library_description(int code) {
    char buffer[128] = {};
    std::string description;
    utf8::append_replacing_invalid(description, description_from(strerror_r(code, buffer, sizeof buffer), buffer));
    return description;
}

void SystemErrorText::append_to(std::string& out) const {
    out.append(c_library_description(error_number));
    out.append(" (os error ").append(std::to_string(error_number)).push_back(')');
}

std::string system_error_text(int error_number) {
    std::string text;
    SystemErrorText{error_number}.append_to(text);
    return text;
}

}  // namespace trovex
