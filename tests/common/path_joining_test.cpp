/*
 * Checks how join_path combines a directory with a path that may be relative, absolute or empty.
 */
#include "common/common.hpp"

#include <gtest/gtest.h>

namespace trovex {
namespace {

TEST(PathJoining, JoinsTheConfigurationDirectoryWithTheLog) {
    struct Case {
        std::string_view directory;
        std::string_view log;
        std::string_view expected;
    };
    // A slash is added unless the directory is empty or already ends in one. An absolute log path
    // replaces the directory, and an empty one leaves the directory with a slash at its end.
    const Case cases[] = {
        {"/home/u/.config/anyrun", "logs/plugin.txt", "/home/u/.config/anyrun/logs/plugin.txt"},
        {"/home/u/.config/anyrun/", "plugin.txt", "/home/u/.config/anyrun/plugin.txt"},
        {"/home/u/.config/anyrun", "/var/log/trovex.txt", "/var/log/trovex.txt"},
        {"", "plugin.txt", "plugin.txt"},
        {"/home/u/.config/anyrun", "", "/home/u/.config/anyrun/"},
        {"relative/dir", "a.log", "relative/dir/a.log"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(join_path(c.directory, c.log), c.expected) << c.directory << " + " << c.log;
    }
}

}  // namespace
}  // namespace trovex
