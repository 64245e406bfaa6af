// The writer thread's 8192-byte buffer in front of the sink.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "logging/log_sink.hpp"

namespace trovex::logging_detail {

inline constexpr std::size_t WRITE_BUFFER_CAPACITY = 8192;

// Collects lines so that many go out in one write; only the writer thread uses it.
class WriteBuffer {
public:
    // [writer thread] Copies `line` in when it fits the free space; otherwise writes
    // the buffered bytes first, then writes a line of the buffer's capacity or more
    // straight to `sink` and copies a shorter one into the emptied buffer. When a
    // write fails the line is not added.
    std::optional<WriteError> add_line(LogSink& sink, std::string_view line);

    // [writer thread] Writes all buffered bytes; after a failure the bytes that did
    // not go out stay for a later write.
    std::optional<WriteError> write_out(LogSink& sink);

    bool empty() const { return size_ == 0; }

private:
    std::array<char, WRITE_BUFFER_CAPACITY> bytes_;
    std::size_t size_ = 0;
};

}  // namespace trovex::logging_detail
