// The last chance of queued lines: at a normal process exit each running writer
// thread gets up to one second to write out what was queued before that moment.
#pragma once

#include <chrono>
#include <memory>

#include "logging/line_queue.hpp"

namespace trovex::logging_detail {

// [initialisation thread] Watches the writer of `queue` at process exit; the first
// call registers the exit handler.
void flush_at_exit(std::shared_ptr<LineQueue> queue);

// [any thread] What the exit handler does: waits, at most `limit` in all, until
// every watched writer has written what was queued when it was called.
void write_out_watched_writers(std::chrono::milliseconds limit);

}  // namespace trovex::logging_detail
