// One message of the line queue: an owned copy of a line, or the shutdown request.
#pragma once

#include <cstddef>
#include <string_view>

#include "logging/line_block_pool.hpp"

namespace trovex::logging_detail {

inline constexpr std::string_view SHUTDOWN_REQUEST_TEXT = "Shutdown";

// A message taken apart, as the queue keeps it in its cells.
struct RawMessage {
    char* bytes;            // none for the shutdown request
    std::size_t size;
    LineBlockPool* pool;    // where the bytes go back to; none when they were allocated alone
};

class QueuedMessage {
public:
    // The request that ends the writer thread; printed as "Shutdown".
    static QueuedMessage shutdown_request() { return QueuedMessage({nullptr, 0, nullptr}); }

    // A message holding its own copy of `line`: in a block of `pool` when it fits
    // one, otherwise in an allocation of its own.
    static QueuedMessage copy_of_line(std::string_view line, LineBlockPool* pool = nullptr);

    // Takes back what `release` gave away.
    static QueuedMessage adopt(RawMessage raw) { return QueuedMessage(raw); }

    QueuedMessage(QueuedMessage&& other) noexcept : raw_(other.release()) {}
    QueuedMessage& operator=(QueuedMessage&& other) noexcept;
    ~QueuedMessage() { free_bytes(); }

    bool is_shutdown_request() const { return raw_.bytes == nullptr; }
    std::string_view line() const { return {raw_.bytes, raw_.size}; }

    // Gives the bytes away, so the queue can keep them in plain storage.
    RawMessage release() {
        const RawMessage raw = raw_;
        raw_ = {nullptr, 0, nullptr};
        return raw;
    }

private:
    explicit QueuedMessage(RawMessage raw) : raw_(raw) {}
    void free_bytes();

    RawMessage raw_;
};

}  // namespace trovex::logging_detail
