#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "selection/environment.hpp"

namespace trovex::posix {
namespace {

// Names this short are made NUL-terminated on the stack, without allocating.
constexpr std::size_t SHORT_NAME_CAPACITY = 64;

// The first work buffer of a user database lookup when sysconf suggests none,
// and the largest one tried: an entry that needs more is taken as missing.
constexpr long FALLBACK_PASSWD_BUFFER_SIZE = 512;
constexpr std::size_t MAX_PASSWD_BUFFER_SIZE = std::size_t{1} << 20;

}  // namespace

std::optional<std::string_view> environment_value(std::string_view name) {
    const char* value = nullptr;
    if (name.size() < SHORT_NAME_CAPACITY) {
        std::array<char, SHORT_NAME_CAPACITY> terminated{};
        std::memcpy(terminated.data(), name.data(), name.size());
        value = std::getenv(terminated.data());
    } else {
        value = std::getenv(std::string(name).c_str());
    }
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

std::optional<std::string> user_database_home(PasswdLookup lookup) {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::size_t buffer_size = static_cast<std::size_t>(suggested > 0 ? suggested : FALLBACK_PASSWD_BUFFER_SIZE);
    for (;;) {
        const auto buffer = std::make_unique<char[]>(buffer_size);
        passwd entry{};
        passwd* found = nullptr;
        const int error = lookup(getuid(), &entry, buffer.get(), buffer_size, &found);
        if (error == ERANGE && buffer_size < MAX_PASSWD_BUFFER_SIZE) {
            buffer_size = std::min(2 * buffer_size, MAX_PASSWD_BUFFER_SIZE);
            continue;
        }
        if (error != 0 || found == nullptr || entry.pw_dir == nullptr) return std::nullopt;
        return std::string(entry.pw_dir);
    }
}

}  // namespace trovex::posix
