// Overwrites bytes of the loaded plugin's read-only data for the length of a
// test, to show the layout check a corrupted graph; the bytes come back when
// the patch is destroyed.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace layout_test {

class PluginPatch {
public:
    PluginPatch(const void* address, const void* bytes, std::size_t size);
    ~PluginPatch();
    PluginPatch(PluginPatch&& other) noexcept;
    PluginPatch(const PluginPatch&) = delete;
    PluginPatch& operator=(const PluginPatch&) = delete;
    PluginPatch& operator=(PluginPatch&&) = delete;

private:
    unsigned char* address_;
    std::vector<unsigned char> original_;
};

// Writes `value` at `offset` of `base`.
template <class Value>
PluginPatch patch_value(const void* base, std::size_t offset, const Value& value) {
    return PluginPatch(static_cast<const unsigned char*>(base) + offset, &value, sizeof value);
}

}  // namespace layout_test
