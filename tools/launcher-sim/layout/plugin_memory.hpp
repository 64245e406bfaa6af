// Reads of a plugin's memory at byte offsets, assuming nothing about the
// plugin's record types. A check that fails records why; the first reason is
// kept, with the place it was found.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace launcher_sim::layout {

template <class Value>
Value value_at(const void* base, std::size_t offset) {
    Value value;
    std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
    return value;
}

inline const void* pointer_at(const void* base, std::size_t offset) { return value_at<const void*>(base, offset); }

inline const void* advanced(const void* base, std::size_t offset) {
    return static_cast<const unsigned char*>(base) + offset;
}

class PluginMemory {
public:
    const std::optional<std::string>& failure() const { return failure_; }

    // Where the next failures are found, e.g. "L8 `Match`".
    void set_place(std::string place) { place_ = std::move(place); }

    // Records `what` unless a failure is already recorded; always false.
    bool fail(const std::string& what);

    // Every address the loader reads through must be non-null, even that of an
    // empty table, and aligned for what it holds.
    bool check_address(const void* address, std::size_t alignment, const std::string& what);

    std::optional<std::string> text(const void* address, std::size_t length, const std::string& what);
    std::optional<std::string> terminated_text(const void* address, const std::string& what);

private:
    std::string place_;
    std::optional<std::string> failure_;
};

}  // namespace launcher_sim::layout
