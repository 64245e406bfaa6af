#include "common/common.hpp"

#include <cerrno>
#include <gtest/gtest.h>

namespace trovex {
namespace {

TEST(SystemError, DescriptionEndsWithTheNumber) {
    EXPECT_EQ(system_error_text(ENOSPC), "No space left on device (os error 28)");
    EXPECT_EQ(system_error_text(EAGAIN), "Resource temporarily unavailable (os error 11)");
}

}  // namespace
}  // namespace trovex
