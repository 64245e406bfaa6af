/*
 * Replaces bytes of mapped memory for as long as a PluginPatch lives. The constructor saves the
 * old bytes and hands the new ones to write_over, which makes the pages writable, copies, and
 * restores the protection; the destructor sends the saved bytes down the same path. Patches that
 * overlap must be destroyed in reverse order of creation.
 */
#include "plugin_patch.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace layout_test {
namespace {

// The protection of the mapping that holds `address`, from /proc/self/maps.
int protection_of(const void* address) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) std::abort();
    const auto target = reinterpret_cast<std::uintptr_t>(address);
    char line[512];
    int protection = -1;
    while (protection < 0 && std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long start = 0;
        unsigned long end = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &start, &end, permissions) != 3) continue;
        // `end` is the first address after the mapping, so it does not belong to it.
        if (target < start || target >= end) continue;
        protection = (permissions[0] == 'r' ? PROT_READ : 0) | (permissions[1] == 'w' ? PROT_WRITE : 0) |
                     (permissions[2] == 'x' ? PROT_EXEC : 0);
    }
    std::fclose(maps);
    if (protection < 0) std::abort();
    return protection;
}

// Copies `bytes` over `address`, opening its pages for writing only meanwhile.
void write_over(unsigned char* address, const void* bytes, std::size_t size) {
    const auto page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(address) / page_size * page_size;
    const auto end = reinterpret_cast<std::uintptr_t>(address) + size;
    // Rounds up to whole pages: with 4096-byte pages, 8 bytes at 0x1ffc give first 0x1000, end
    // 0x2004 and a length of 0x2000, two pages.
    const std::size_t length = (end - first + page_size - 1) / page_size * page_size;
    const int protection = protection_of(address);
    if (mprotect(reinterpret_cast<void*>(first), length, protection | PROT_WRITE) != 0) std::abort();
    std::memcpy(address, bytes, size);
    if (mprotect(reinterpret_cast<void*>(first), length, protection) != 0) std::abort();
}

}  // namespace

PluginPatch::PluginPatch(const void* address, const void* bytes, std::size_t size)
    : address_(static_cast<unsigned char*>(const_cast<void*>(address))), original_(address_, address_ + size) {
    // The old bytes are already in original_ here, as the initialisers run before the body.
    write_over(address_, bytes, size);
}

PluginPatch::~PluginPatch() {
    if (address_ != nullptr) write_over(address_, original_.data(), original_.size());
}

PluginPatch::PluginPatch(PluginPatch&& other) noexcept
    : address_(other.address_), original_(std::move(other.original_)) {
    // A null address makes the destructor of the moved-from patch do nothing; otherwise it would
    // undo the patch early.
    other.address_ = nullptr;
}

}  // namespace layout_test
