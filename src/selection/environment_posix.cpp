#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "selection/environment.hpp"

namespace trovex::posix {
namespace {

// Names this short are made NUL-terminated on the stack, without allocating.
constexpr std::size_t SHORT_NAME_CAPACITY = 64;

// The work buffer that getpwuid_r is given; the lookup is not retried larger.
constexpr long FALLBACK_PASSWD_BUFFER_SIZE = 512;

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

std::optional<std::string> user_database_home() {
    long buffer_size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (buffer_size < 0) buffer_size = FALLBACK_PASSWD_BUFFER_SIZE;
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(buffer_size));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.get(), static_cast<std::size_t>(buffer_size), &found) != 0 ||
        found == nullptr || entry.pw_dir == nullptr) {
        return std::nullopt;
    }
    return std::string(entry.pw_dir);
}

}  // namespace trovex::posix
