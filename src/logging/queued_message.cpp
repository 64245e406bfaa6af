#include "logging/queued_message.hpp"

#include <cstring>

namespace trovex::logging_detail {

QueuedMessage QueuedMessage::copy_of_line(std::string_view line) {
    // Even an empty line owns an allocation, so it never reads as the shutdown request.
    auto* bytes = new char[line.size() + 1];
    std::memcpy(bytes, line.data(), line.size());
    return QueuedMessage(bytes, line.size());
}

}  // namespace trovex::logging_detail
