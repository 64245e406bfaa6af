/*
 * Keeps each queued line's bytes with the place they came from: the pool recorded when the line is
 * copied later decides whether they return to that pool or to the heap.
 */
#include "logging/queued_message.hpp"

#include <cstring>

namespace trovex::logging_detail {

QueuedMessage QueuedMessage::copy_of_line(std::string_view line, LineBlockPool* pool) {
    LineBlockPool* const owner = line.size() <= LINE_BLOCK_SIZE ? pool : nullptr;
    // Even an empty line owns bytes, so it never reads as the shutdown request.
    char* const bytes = owner != nullptr ? owner->take_block() : new char[line.size() + 1];
    std::memcpy(bytes, line.data(), line.size());
    return QueuedMessage({bytes, line.size(), owner});
}

QueuedMessage& QueuedMessage::operator=(QueuedMessage&& other) noexcept {
    if (this != &other) {
        // The old bytes go first, because the next assignment overwrites the last pointer to them.
        free_bytes();
        raw_ = other.release();
    }
    return *this;
}

void QueuedMessage::free_bytes() {
    if (raw_.bytes == nullptr) return;
    if (raw_.pool != nullptr) {
        raw_.pool->give_back(raw_.bytes);
    } else {
        delete[] raw_.bytes;
    }
}

}  // namespace trovex::logging_detail
