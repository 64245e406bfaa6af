// The index file, written down once for its writer and its readers.
//
// A fixed header, then five sections, each starting at a multiple of 8 bytes,
// in this order and without overlap: the rules, the directories, the entries,
// the entries' kinds, the names. Integers are in the writer's byte order, which
// the header's byte order field shows; a reader of the other order refuses the
// file.
//
// Header, 128 bytes at offset 0:
// | offset | size | field                                                        |
// |--------|------|--------------------------------------------------------------|
// |      0 |    8 | magic, the bytes "TRVXINDX"                                  |
// |      8 |    4 | format version, FORMAT_VERSION                               |
// |     12 |    4 | byte order: BYTE_ORDER_MARK as the writer stores it          |
// |     16 |    8 | size of the whole file in bytes                              |
// |     24 |    8 | rules: offset                                                |
// |     32 |    8 | rules: size in bytes                                         |
// |     40 |    8 | directories: offset                                          |
// |     48 |    8 | directories: count (records of DIRECTORY_RECORD_SIZE bytes)  |
// |     56 |    8 | entries: offset (records of ENTRY_RECORD_SIZE bytes)         |
// |     64 |    8 | entries: count; also the count of kinds                      |
// |     72 |    8 | kinds: offset (one byte per entry)                           |
// |     80 |    8 | names: offset                                                |
// |     88 |    8 | names: size in bytes                                         |
// |     96 |    4 | root count: the first this many directories are the roots    |
// |    100 |    4 | directories that could not be read                           |
// |    104 |    4 | entries and directories left out past a bound                |
// |    108 |   20 | reserved, zero                                               |
//
// Rules, what the index was made from (a different one makes a new index):
// | u32 hidden names indexed (0 or 1) | u32 root count | u32 excluded name count |
// then each root path and each excluded directory name as u32 length, bytes.
//
// Directory record, 40 bytes:
// | offset | size | field                                                        |
// |      0 |    8 | device                                                       |
// |      8 |    8 | inode                                                        |
// |     16 |    8 | modification time, nanoseconds since the epoch (signed)      |
// |     24 |    4 | naming entry: its entry in its parent; NO_ENTRY for a root  |
// |     28 |    4 | first entry                                                  |
// |     32 |    1 | state, a DirectoryState                                      |
// |     33 |    1 | flags: DIRECTORY_STAMP_VOUCHES, DIRECTORY_CUT_SHORT          |
// |     34 |    6 | reserved, zero                                               |
//
// Entry record, 4 bytes: the offset of its name in the names section.
// Kind, 1 byte per entry: an EntryKind.
//
// Names: each entry's name, its raw bytes (not necessarily UTF-8), then a NUL,
// in entry order with nothing between them. An entry's name runs from its name
// offset to the byte before the NUL that ends it, which is the byte before the
// next entry's name offset (or the end of the section).
//
// The order is that of a walk breadth first, which makes the rest follow from
// the records without being stored: a directory's entries are the entries
// from its first entry up to the next directory's first entry (or the last
// entry), so an entry's parent is the directory whose range holds it; the
// directories other than the roots come in the order of their naming entries,
// so a directory's subdirectories are the directories named by its entries; and
// the entries of a directory come after the entry that names it, so following
// the parents from any entry reaches a root in fewer steps than the entry's
// number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace trovex::name_index {

inline constexpr char MAGIC[8] = {'T', 'R', 'V', 'X', 'I', 'N', 'D', 'X'};
inline constexpr std::uint32_t FORMAT_VERSION = 1;
inline constexpr std::uint32_t BYTE_ORDER_MARK = 0x01020304;
inline constexpr std::size_t SECTION_ALIGNMENT = 8;

inline constexpr std::uint32_t NO_ENTRY = 0xFFFFFFFF;

// What the walk keeps at most.
inline constexpr std::uint32_t MAX_ENTRIES = 16 * 1024 * 1024;
inline constexpr std::size_t MAX_NAME_BYTES = 255;
inline constexpr std::size_t MAX_PATH_BYTES = 4096;  // PATH_MAX, its terminating NUL included
inline constexpr std::uint32_t MAX_ROOTS = 64;
inline constexpr std::uint32_t MAX_EXCLUDED_NAMES = 1024;
inline constexpr std::uint64_t MAX_NAMES_BYTES = 0xFFFFFFFF;
inline constexpr std::uint64_t MAX_RULES_BYTES = 1024 * 1024;

enum class EntryKind : std::uint8_t { Directory = 0, File = 1, Link = 2, Other = 3 };

enum class DirectoryState : std::uint8_t {
    Listed = 0,           // its entries are the ones read
    Unreadable = 1,       // it may not be read; no entries
    OtherFileSystem = 2,  // a mount point below a root: listed, not entered
    NotEntered = 3,       // past a bound (its path too long, the entries at their limit)
    Gone = 4,             // not found when it was to be read
};
inline constexpr std::uint8_t LAST_DIRECTORY_STATE = 4;

// The last change lay at least a second before the reading, so no change made
// within the stamp's own tick can have been missed.
inline constexpr std::uint8_t DIRECTORY_STAMP_VOUCHES = 1;
// Its entries stop at a bound.
inline constexpr std::uint8_t DIRECTORY_CUT_SHORT = 2;
inline constexpr std::uint8_t KNOWN_DIRECTORY_FLAGS = DIRECTORY_STAMP_VOUCHES | DIRECTORY_CUT_SHORT;

struct FileHeader {
    char magic[8];
    std::uint32_t format_version;
    std::uint32_t byte_order;
    std::uint64_t file_size;
    std::uint64_t rules_offset;
    std::uint64_t rules_size;
    std::uint64_t directories_offset;
    std::uint64_t directory_count;
    std::uint64_t entries_offset;
    std::uint64_t entry_count;
    std::uint64_t kinds_offset;
    std::uint64_t names_offset;
    std::uint64_t names_size;
    std::uint32_t root_count;
    std::uint32_t unreadable_directories;
    std::uint32_t left_out;
    std::uint8_t reserved[20];
};

struct DirectoryRecord {
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t modified_nanoseconds;
    std::uint32_t naming_entry;
    std::uint32_t first_entry;
    std::uint8_t state;
    std::uint8_t flags;
    std::uint8_t reserved[6];
};

// An entry's record: the offset of its name.
using EntryRecord = std::uint32_t;

inline constexpr std::size_t HEADER_SIZE = 128;
inline constexpr std::size_t DIRECTORY_RECORD_SIZE = 40;
inline constexpr std::size_t ENTRY_RECORD_SIZE = 4;

static_assert(std::is_trivially_copyable_v<FileHeader> && sizeof(FileHeader) == HEADER_SIZE);
static_assert(offsetof(FileHeader, file_size) == 16 && offsetof(FileHeader, kinds_offset) == 72 &&
              offsetof(FileHeader, names_size) == 88 && offsetof(FileHeader, root_count) == 96 &&
              offsetof(FileHeader, left_out) == 104);
static_assert(std::is_trivially_copyable_v<DirectoryRecord> && sizeof(DirectoryRecord) == DIRECTORY_RECORD_SIZE);
static_assert(offsetof(DirectoryRecord, naming_entry) == 24 && offsetof(DirectoryRecord, first_entry) == 28 &&
              offsetof(DirectoryRecord, state) == 32 && offsetof(DirectoryRecord, flags) == 33);
static_assert(sizeof(EntryRecord) == ENTRY_RECORD_SIZE);
inline constexpr std::uint8_t LAST_ENTRY_KIND = 3;

}  // namespace trovex::name_index
