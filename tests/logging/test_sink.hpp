// A sink for the writer's tests that records every write and can be stalled or
// made to fail on purpose, so tests drive the writer thread without sleeping.
#pragma once

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/log_sink.hpp"

namespace trovex::logging_detail {

// What the test sees and steers; shared between the test and its sink.
class SinkRecord {
public:
    // Makes writes wait until `release` is called.
    void stall() {
        const std::lock_guard lock(mutex_);
        stalled_ = true;
    }

    void release() {
        const std::lock_guard lock(mutex_);
        stalled_ = false;
        changed_.notify_all();
    }

    // The next `count` writes to begin fail with `os_error`, after `bytes_written` bytes.
    void fail_next_writes(int count, int os_error = ENOSPC, std::size_t bytes_written = 0) {
        const std::lock_guard lock(mutex_);
        failures_to_come_ = count;
        failure_ = WriteError{os_error, bytes_written};
    }

    // Waits until `count` writes have begun, counting those still stalled.
    void wait_for_writes_begun(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return writes_begun_ >= count; });
    }

    // Waits until the writer thread has released its sink (the file is closed).
    void wait_until_closed() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_; });
    }

    // The bytes of each write that went out, in order.
    std::vector<std::string> writes() const {
        const std::lock_guard lock(mutex_);
        return writes_;
    }

    std::string all_bytes() const {
        std::string bytes;
        for (const std::string& write : writes()) bytes += write;
        return bytes;
    }

    std::optional<WriteError> write(std::string_view bytes) {
        std::unique_lock lock(mutex_);
        ++writes_begun_;
        const bool fails = failures_to_come_ > 0;
        if (fails) --failures_to_come_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !stalled_; });
        if (fails) {
            writes_.emplace_back(bytes.substr(0, failure_.bytes_written));
            return failure_;
        }
        writes_.emplace_back(bytes);
        return std::nullopt;
    }

    void close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> writes_;
    int writes_begun_ = 0;
    bool stalled_ = false;
    bool closed_ = false;
    int failures_to_come_ = 0;
    WriteError failure_;
};

class TestSink final : public LogSink {
public:
    explicit TestSink(std::shared_ptr<SinkRecord> record) : record_(std::move(record)) {}
    ~TestSink() override { record_->close(); }

    std::optional<WriteError> write_all(std::string_view bytes) override { return record_->write(bytes); }

private:
    std::shared_ptr<SinkRecord> record_;
};

}  // namespace trovex::logging_detail
