#include "logging/global_logger.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "allocation_failure.hpp"
#include "logging/line_queue.hpp"
#include "logging/logging.hpp"

namespace trovex::logging_detail {
namespace {

using testing_support::fail_next_allocation;

// A logger that cannot be built leaves nothing installed, so that a later
// installation, with memory to spare again, succeeds.
TEST(GlobalLogger, InstallationThatCannotBuildTheLoggerCanBeRepeated) {
    const auto queue = std::make_shared<LineQueue>(8);
    EXPECT_THROW((fail_next_allocation(), install_global_logger(LogWriter(queue), {})), std::bad_alloc);
    EXPECT_EQ(LOG_MAX_LEVEL.load(), LOG_LEVEL_OFF);

    EXPECT_TRUE(install_global_logger(LogWriter(queue), {}));
    EXPECT_EQ(LOG_MAX_LEVEL.load(), static_cast<std::uint8_t>(LogLevel::Info));
    EXPECT_FALSE(install_global_logger(LogWriter(queue), {}));
}

}  // namespace
}  // namespace trovex::logging_detail
