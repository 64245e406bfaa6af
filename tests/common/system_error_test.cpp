/*
 * Checks that both ways of describing an error number give the system's text followed by the
 * number in parentheses.
 */
#include "common/common.hpp"

#include <cerrno>
#include <gtest/gtest.h>

#include <string>

namespace trovex {
namespace {

TEST(SystemError, DescriptionEndsWithTheNumber) {
    EXPECT_EQ(system_error_text(ENOSPC), "No space left on device (os error 28)");
    EXPECT_EQ(system_error_text(EAGAIN), "Resource temporarily unavailable (os error 11)");
}

TEST(SystemErrorText, DescriptionThenTheNumber) {
    const auto text_of = [](int error_number) {
        std::string out;
        SystemErrorText{error_number}.append_to(out);
        return out;
    };
    EXPECT_EQ(text_of(2), "No such file or directory (os error 2)");
    EXPECT_EQ(text_of(13), "Permission denied (os error 13)");
    // For a number it does not know, the C library's own text already names it, so 4242 appears
    // twice.
    EXPECT_EQ(text_of(4242), "Unknown error 4242 (os error 4242)");
}

}  // namespace
}  // namespace trovex
