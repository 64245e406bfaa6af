/*
 * Checks both ends of `run_guarded`: a callable's value comes back as it is, and an escaping
 * exception ends the process with exit code 1 after reporting its message, file and line.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "boundary/operation_guard.hpp"

namespace trovex::boundary {
namespace {

TEST(OperationGuard, ReturnsTheResultWhenNothingFails) {
    EXPECT_EQ(run_guarded([] { return 42; }), 42);
}

TEST(OperationGuardDeathTest, EscapingFailureEndsTheProcessWithTheReport) {
    EXPECT_EXIT(run_guarded([]() -> int { throw std::runtime_error("the cause"); }), testing::ExitedWithCode(1),
                "^probe: the cause\n\nfile:.*operation_guard_test\\.cpp\nline:[0-9]+\n"
                "Attempted to panic across the ffi boundary\\.\nAborting to handle the panic\\.\\.\\.\n\n$");
}

}  // namespace
}  // namespace trovex::boundary
