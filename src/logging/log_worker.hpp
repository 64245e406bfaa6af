// The writer thread's loop: takes lines from the queue in batches and writes them
// through the write buffer to the sink.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "logging/line_queue.hpp"
#include "logging/log_sink.hpp"
#include "logging/shutdown_hand_off.hpp"
#include "logging/write_buffer.hpp"

namespace trovex::logging_detail {

// How far the writer thread has come, for the flush at process exit.
struct WriterProgress {
    // Messages taken from the queue that the writer is done with: their bytes have
    // reached the sink, or a failed write, whose error is dropped, ended their batch.
    std::atomic<std::uint64_t> written_through{0};
    // Ends the current batch once this many messages have been taken, so that a
    // queue that never runs empty still gets its lines out before the process ends.
    std::atomic<std::uint64_t> flush_target{0};
    // Set when the writer thread has left its loop for good.
    std::atomic<bool> finished{false};
};

class LogWorker {
public:
    LogWorker(std::shared_ptr<LineQueue> queue, std::shared_ptr<ShutdownHandOff> hand_off,
              std::unique_ptr<LogSink> sink, std::shared_ptr<WriterProgress> progress);

    // [writer thread] Writes batches until the shutdown request or the loss of all
    // sending ends, then waits for the hand-off, writes out the buffer once more and
    // releases the sink.
    void run();

private:
    enum class Handled { LineAdded, WriteFailed, ShutdownRequested };

    // Returns whether the batch ended with the shutdown request.
    bool run_batch(QueuedMessage first);
    Handled handle(const QueuedMessage& message);
    bool flush_target_reached() const;
    void finish();

    std::shared_ptr<LineQueue> queue_;
    std::shared_ptr<ShutdownHandOff> hand_off_;
    std::unique_ptr<LogSink> sink_;
    std::shared_ptr<WriterProgress> progress_;
    WriteBuffer buffer_;
    std::uint64_t written_through_ = 0;
};

}  // namespace trovex::logging_detail
