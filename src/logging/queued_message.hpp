// One message of the line queue: an owned copy of a line, or the shutdown request.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace trovex::logging_detail {

class QueuedMessage {
public:
    // The request that ends the writer thread; printed as "Shutdown".
    static QueuedMessage shutdown_request() { return QueuedMessage(nullptr, 0); }

    // A message holding its own copy of `line`: the one allocation per written event.
    static QueuedMessage copy_of_line(std::string_view line);

    // Takes back the bytes that `release` gave away.
    static QueuedMessage adopt(char* bytes, std::size_t size) { return QueuedMessage(bytes, size); }

    bool is_shutdown_request() const { return bytes_ == nullptr; }
    std::string_view line() const { return {bytes_.get(), size_}; }

    // Gives the bytes away, so the queue can keep them in plain storage.
    char* release() { return bytes_.release(); }
    std::size_t size() const { return size_; }

private:
    QueuedMessage(char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

inline constexpr std::string_view SHUTDOWN_REQUEST_TEXT = "Shutdown";

}  // namespace trovex::logging_detail
