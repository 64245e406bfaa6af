// Reading an index in place: the header checked once, in constant time, and
// every record checked again when it is read, so that no file, however damaged
// or hostile, makes a reader look outside it or go round in a loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "name_index/index_format.hpp"
#include "name_index/index_rules.hpp"

namespace trovex::name_index {

// A file that is not an index, or an index that is damaged.
struct IndexDamage {
    std::string_view reason;  // e.g. "the file is shorter than its header says"
};

// What tells one state of a directory from another.
struct DirectoryStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified_nanoseconds = 0;

    bool operator==(const DirectoryStamp&) const = default;
};

struct IndexEntry {
    std::string_view name;   // its raw bytes, never empty, without "/" or NUL
    EntryKind kind;
};

// Consecutive entries or directories.
struct IndexRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct IndexDirectory {
    DirectoryStamp stamp;
    std::uint32_t naming_entry;  // NO_ENTRY for a root
    IndexRange entries;
    DirectoryState state;
    std::uint8_t flags;
};

class IndexView {
public:
    // Checks the header of `bytes` and that every section lies inside them, in
    // constant time. The bytes must outlive the view.
    static std::variant<IndexView, IndexDamage> over(std::span<const std::byte> bytes);

    std::uint32_t entry_count() const { return entry_count_; }
    std::uint32_t directory_count() const { return directory_count_; }
    std::uint32_t root_count() const { return root_count_; }
    std::uint32_t unreadable_directories() const { return header_.unreadable_directories; }
    std::uint32_t left_out() const { return header_.left_out; }
    std::size_t file_size() const { return bytes_.size(); }

    // Root `root`'s path, as the rules hold it.
    std::string_view root_path(std::uint32_t root) const { return root < root_count_ ? roots_[root] : ""; }

    // All names, each followed by a NUL, in entry order: what a search scans.
    std::string_view names() const { return names_; }
    // Where names() begins in the file.
    std::uint64_t names_offset() const { return header_.names_offset; }

    // The rules section's bytes, to compare with another index's.
    std::string_view rules_section() const { return rules_; }

    // `size` bytes of the file from `offset`; empty when they are not all in it.
    std::string_view section(std::uint64_t offset, std::uint64_t size) const {
        if (offset > bytes_.size() || size > bytes_.size() - offset) return {};
        return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + offset, size);
    }
    std::optional<IndexRules> rules() const { return decoded_rules(rules_); }

    // Entry `index`'s name and kind; nothing when it is out of range or damaged.
    std::optional<IndexEntry> entry(std::uint32_t index) const;

    // Entry `index`'s kind alone, without a look at its name; nothing when it is
    // out of range or damaged.
    std::optional<EntryKind> kind(std::uint32_t index) const {
        if (index >= entry_count_ || static_cast<std::uint8_t>(kinds_[index]) > LAST_ENTRY_KIND) return std::nullopt;
        return static_cast<EntryKind>(kinds_[index]);
    }

    // Whether every entry is sound, checked in one sweep over the entries, their
    // kinds and the names; the parts of the file swept go to `pages_done`.
    bool all_entries_sound(const std::function<void(std::uint64_t from, std::uint64_t to)>& pages_done = {}) const;

    // The directory that holds entry `index`, found by bisection.
    std::optional<std::uint32_t> parent(std::uint32_t index) const;

    // Directory `index`; nothing when it is out of range or damaged. Going
    // through the directories in order gives every entry with its parent.
    std::optional<IndexDirectory> directory(std::uint32_t index) const;

    // The directories named by directory `index`'s entries, found by bisection.
    std::optional<IndexRange> subdirectories(std::uint32_t index) const;

    // The entry whose name (or ending NUL) holds byte `offset` of names();
    // nothing when the offset is outside. Entries are found by bisection, so the
    // answer of a damaged file is checked by entry() like any other.
    std::optional<std::uint32_t> entry_at_name_offset(std::size_t offset) const;

    // Appends entry `index`'s path: its root's path and the names down to it,
    // or with `below_root` only the names below the root ("Documents/notes.txt").
    // False, with `out` as it was, when the chain is damaged.
    bool append_path(std::uint32_t index, std::string& out, bool below_root = false) const;

    // Appends directory `index`'s path, as append_path() does.
    bool append_directory_path(std::uint32_t index, std::string& out, bool below_root = false) const;

private:
    IndexView() = default;

    std::uint32_t name_offset(std::uint32_t index) const;
    std::uint32_t first_entry(std::uint32_t directory) const;
    std::uint32_t naming_entry(std::uint32_t directory) const;
    // The first directory other than a root whose naming entry is `entry` or later.
    std::uint32_t first_directory_named_from(std::uint32_t entry) const;
    bool append_chain(std::uint32_t directory, std::string_view last_name, std::uint32_t below, std::string& out,
                      bool below_root) const;

    std::span<const std::byte> bytes_;
    FileHeader header_{};
    std::uint32_t entry_count_ = 0;
    std::uint32_t directory_count_ = 0;
    std::uint32_t root_count_ = 0;
    const std::byte* directories_ = nullptr;
    const std::byte* entries_ = nullptr;
    const std::byte* kinds_ = nullptr;
    std::string_view names_;
    std::string_view rules_;
    std::array<std::string_view, MAX_ROOTS> roots_{};
};

}  // namespace trovex::name_index
