// The user database lookup's work buffer, with a stand-in for getpwuid_r.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "selection/environment.hpp"

namespace trovex::posix {
namespace {

// Puts a lookup in place of getpwuid_r that refuses any buffer below a chosen size, to see how
// user_database_home enlarges its buffer and when it stops. The lookup is a plain function without
// context, so it shares its state with the tests through globals, and each test must set both
// before the call.
constexpr char LONG_HOME[] = "/home/an-entry-that-needs-a-large-buffer";

// The buffer sizes the lookup was given, and the size it needs.
std::vector<std::size_t> offered_sizes;
std::size_t needed_size = 0;

int lookup_needing_a_large_buffer(uid_t, passwd* entry, char* buffer, std::size_t size, passwd** found) {
    offered_sizes.push_back(size);
    *found = nullptr;
    // As with getpwuid_r, the error is the return value and errno is not used.
    if (size < needed_size) return ERANGE;
    std::memcpy(buffer, LONG_HOME, sizeof LONG_HOME);
    // The path lies in the caller's buffer and is valid only as long as that is.
    entry->pw_dir = buffer;
    *found = entry;
    return 0;
}

TEST(UserDatabaseHome, DoublesTheBufferWhileTheLookupFindsItTooSmall) {
    offered_sizes.clear();
    needed_size = 100000;
    EXPECT_EQ(user_database_home(lookup_needing_a_large_buffer), LONG_HOME);
    ASSERT_GE(offered_sizes.size(), 2u);
    for (std::size_t index = 1; index < offered_sizes.size(); ++index) {
        EXPECT_EQ(offered_sizes[index], 2 * offered_sizes[index - 1]);
    }
    // The last size but one was too small for 100000 bytes and the last is enough, so the growth
    // stops at the first fit.
    EXPECT_LT(offered_sizes[offered_sizes.size() - 2], needed_size);
    EXPECT_GE(offered_sizes.back(), needed_size);
}

TEST(UserDatabaseHome, GivesUpAtOneMebibyte) {
    offered_sizes.clear();
    needed_size = std::size_t{1} << 30;
    EXPECT_EQ(user_database_home(lookup_needing_a_large_buffer), std::nullopt);
    ASSERT_FALSE(offered_sizes.empty());
    // One mebibyte is still tried. The lookup wants 1 << 30 bytes, so that fails too and there is
    // no home.
    EXPECT_EQ(offered_sizes.back(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace trovex::posix
