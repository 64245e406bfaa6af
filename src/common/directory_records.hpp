// The records of a directory as the getdents64 system call writes them, which
// the C library does not declare: browsing and the index read directories with
// the call itself.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace trovex {

// One record as getdents64 writes it.
struct LinuxDirent64 {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short record_length;
    unsigned char type;
    char name[1];  // NUL-terminated, as long as the record allows
};

// Whether `name` is "." or "..", which every directory lists.
inline bool is_dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Reads the open `directory` to its end through `buffer` (aligned for a
// record), calling `on_entry(record)` for each entry but "." and ".."; an
// `on_entry` that gives false ends the reading. False when reading fails.
template <class OnEntry>
bool read_directory_records(int directory, char* buffer, std::size_t size, OnEntry&& on_entry) {
    for (;;) {
        const long filled = ::syscall(SYS_getdents64, directory, buffer, size);
        if (filled < 0 && errno == EINTR) continue;
        if (filled < 0) return false;
        if (filled == 0) return true;
        for (long at = 0; at < filled;) {
            const auto& entry = *reinterpret_cast<const LinuxDirent64*>(buffer + at);
            at += entry.record_length;
            if (!is_dot_or_dot_dot(entry.name) && !on_entry(entry)) return true;
        }
    }
}

}  // namespace trovex
