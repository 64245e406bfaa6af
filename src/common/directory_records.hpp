// The records of a directory as the getdents64 system call writes them, which
// the C library does not declare: browsing and the index read directories with
// the call itself.
#pragma once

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

}  // namespace trovex
