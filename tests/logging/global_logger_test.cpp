#include "logging/global_logger.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "allocation_failure.hpp"
#include "logging/line_queue.hpp"
#include "logging/logging.hpp"

namespace trovex::logging_detail {
namespace {

using testing_support::fail_next_allocation;

// How many messages `queue` holds, taken out of it; its sending ends must be gone.
std::size_t messages_in(LineQueue& queue) {
    std::size_t count = 0;
    std::vector<LogMessage> taken;
    while (queue.take_waiting(taken)) count += taken.size();
    return count;
}

// A logger that cannot be re-pointed for want of memory goes on as it was.
TEST(GlobalLogger, PointingWithoutMemoryLeavesTheLoggerAsItWas) {
    const auto first = std::make_shared<LineQueue>(8);
    const auto second = std::make_shared<LineQueue>(8);
    EXPECT_THROW((fail_next_allocation(), point_global_logger(LogWriter(first), {}, {})), std::bad_alloc);
    EXPECT_EQ(LOG_MAX_LEVEL.load(), LOG_LEVEL_OFF);

    point_global_logger(LogWriter(first), {}, {});
    EXPECT_EQ(LOG_MAX_LEVEL.load(), static_cast<std::uint8_t>(LogLevel::Info));
    EXPECT_THROW((fail_next_allocation(), point_global_logger(LogWriter(second), {}, {})), std::bad_alloc);
    emit_event(LogLevel::Info, "to the first");
    point_global_logger(LogWriter(second), {}, {});  // the first queue's last sending end goes
    EXPECT_EQ(messages_in(*first), 1u);
}

}  // namespace
}  // namespace trovex::logging_detail
