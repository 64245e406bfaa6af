/*
 * Checks when a `WriteBuffer` holds lines back and when it passes them to the sink. A line that
 * fits the free space is copied; otherwise the buffered bytes go out first, and the line is then
 * either buffered or written directly, by its length. `add_line` and `write_out` return the write
 * error if there was one, so `EXPECT_FALSE` on them means success.
 */
#include "logging/write_buffer.hpp"

#include <gtest/gtest.h>

#include "test_sink.hpp"

namespace trovex::logging_detail {
namespace {

class WriteBufferTest : public ::testing::Test {
protected:
    std::shared_ptr<SinkRecord> record = std::make_shared<SinkRecord>();
    // Built from `record`, which therefore has to be declared before it.
    TestSink sink{record};
    WriteBuffer buffer;
};

TEST_F(WriteBufferTest, KeepsLinesThatFitUntilWrittenOut) {
    EXPECT_FALSE(buffer.add_line(sink, "one\n"));
    EXPECT_FALSE(buffer.add_line(sink, "two\n"));
    EXPECT_TRUE(record->writes().empty());
    EXPECT_FALSE(buffer.write_out(sink));
    EXPECT_EQ(record->writes(), std::vector<std::string>{"one\ntwo\n"});
}

TEST_F(WriteBufferTest, ALineFillingTheFreeSpaceExactlyIsCopied) {
    const std::string first(100, 'a');
    // Both lines together make exactly the capacity, which still counts as fitting and causes no
    // write.
    const std::string rest(WRITE_BUFFER_CAPACITY - first.size(), 'b');
    EXPECT_FALSE(buffer.add_line(sink, first));
    EXPECT_FALSE(buffer.add_line(sink, rest));
    EXPECT_TRUE(record->writes().empty());
}

TEST_F(WriteBufferTest, AShortLineThatDoesNotFitGoesIntoTheEmptiedBuffer) {
    const std::string first(WRITE_BUFFER_CAPACITY - 10, 'a');
    EXPECT_FALSE(buffer.add_line(sink, first));
    // These 11 bytes miss the 10 free ones by one. The first line is written out, and this one
    // waits in the buffer until `write_out`.
    EXPECT_FALSE(buffer.add_line(sink, "eleven byte"));
    EXPECT_EQ(record->writes(), std::vector<std::string>{first});
    EXPECT_FALSE(buffer.write_out(sink));
    EXPECT_EQ(record->writes(), (std::vector<std::string>{first, "eleven byte"}));
}

TEST_F(WriteBufferTest, ALongLineIsWrittenStraightAfterTheBufferedBytes) {
    // With "before\n" buffered none of these lengths fit. Even a line of exactly the capacity,
    // which the emptied buffer could hold, is written directly.
    for (const std::size_t length : {WRITE_BUFFER_CAPACITY, WRITE_BUFFER_CAPACITY + 1, 3 * WRITE_BUFFER_CAPACITY}) {
        // A new record for each length, so that the expected writes start from none.
        record = std::make_shared<SinkRecord>();
        TestSink fresh_sink(record);
        const std::string long_line(length, 'L');
        EXPECT_FALSE(buffer.add_line(fresh_sink, "before\n"));
        EXPECT_FALSE(buffer.add_line(fresh_sink, long_line));
        EXPECT_TRUE(buffer.empty());
        EXPECT_EQ(record->writes(), (std::vector<std::string>{"before\n", long_line})) << length;
    }
}

TEST_F(WriteBufferTest, IntoAnEmptyBufferALineOfTheCapacityFitsAndALongerOneGoesStraightOut) {
    // The same length as in the test above, but with nothing buffered: it fits the free space and
    // is kept.
    const std::string fitting(WRITE_BUFFER_CAPACITY, 'F');
    EXPECT_FALSE(buffer.add_line(sink, fitting));
    EXPECT_TRUE(record->writes().empty());
    EXPECT_FALSE(buffer.write_out(sink));

    const std::string longer(WRITE_BUFFER_CAPACITY + 1, 'L');
    EXPECT_FALSE(buffer.add_line(sink, longer));
    EXPECT_EQ(record->writes(), (std::vector<std::string>{fitting, longer}));
}

TEST_F(WriteBufferTest, AFailedWriteLosesTheLineBeingAddedButKeepsTheBufferedBytes) {
    const std::string first(WRITE_BUFFER_CAPACITY - 10, 'a');
    EXPECT_FALSE(buffer.add_line(sink, first));
    // The next line is 11 bytes for 10 free ones, so adding it writes out the buffer. That write
    // fails after 100 bytes, before the line has been copied.
    record->fail_next_writes(1, ENOSPC, 100);
    const auto failure = buffer.add_line(sink, "lost line\n\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->os_error, ENOSPC);
    // Only one failure was set, so this second attempt succeeds.
    EXPECT_FALSE(buffer.write_out(sink));
    // The first 100 bytes went out before the failure; the rest follows, nothing twice.
    EXPECT_EQ(record->all_bytes(), first);
}

}  // namespace
}  // namespace trovex::logging_detail
