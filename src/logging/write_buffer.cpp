/*
 * Gathers lines in a fixed array and hands them to the sink in the order they came.
 */
#include "logging/write_buffer.hpp"

#include <cstring>

namespace trovex::logging_detail {

std::optional<WriteError> WriteBuffer::add_line(LogSink& sink, std::string_view line) {
    // With 8000 bytes held, 192 are free, so a 300-byte line forces a write-out and then lands at
    // offset 0.
    if (line.size() > bytes_.size() - size_) {
        if (auto failure = write_out(sink)) return failure;
        if (line.size() >= bytes_.size()) return sink.write_all(line);
    }
    std::memcpy(bytes_.data() + size_, line.data(), line.size());
    size_ += line.size();
    return std::nullopt;
}

std::optional<WriteError> WriteBuffer::write_out(LogSink& sink) {
    if (size_ == 0) return std::nullopt;
    auto failure = sink.write_all({bytes_.data(), size_});
    const std::size_t written = failure ? failure->bytes_written : size_;
    // Source and target may overlap, hence memmove: after 3000 of 8000 bytes went out, the last
    // 5000 move to the front.
    std::memmove(bytes_.data(), bytes_.data() + written, size_ - written);
    size_ -= written;
    return failure;
}

}  // namespace trovex::logging_detail
