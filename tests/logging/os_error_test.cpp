/*
 * Checks how errno values are turned into a kind name and a full record, using Linux's numbers and
 * messages.
 */
#include "logging/os_error.hpp"

#include <cerrno>
#include <gtest/gtest.h>

namespace trovex::logging_detail {
namespace {

TEST(OsError, RecordNamesNumberKindAndDescription) {
    EXPECT_EQ(os_error_record(ENOENT), "Os { code: 2, kind: NotFound, message: \"No such file or directory\" }");
    EXPECT_EQ(os_error_record(EISDIR), "Os { code: 21, kind: IsADirectory, message: \"Is a directory\" }");
    EXPECT_EQ(os_error_record(EACCES), "Os { code: 13, kind: PermissionDenied, message: \"Permission denied\" }");
}

TEST(OsError, UnknownNumbersAreUncategorized) {
    // 0 is no error and 4095 lies above the numbers Linux assigns, so both get the fallback name.
    EXPECT_STREQ(os_error_kind(0), "Uncategorized");
    EXPECT_STREQ(os_error_kind(4095), "Uncategorized");
}

}  // namespace
}  // namespace trovex::logging_detail
