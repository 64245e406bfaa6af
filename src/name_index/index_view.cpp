/*
 * Reads an index in place, from bytes that the caller keeps alive for as long as the view and the
 * names it gives out. IndexView::over checks the header, the section bounds and the root paths
 * once, and the other methods rely on that. Single records are checked when they are asked for, so
 * damage in one shows up as an empty result or false there. Parents, subdirectories and names by
 * offset are not stored but found by bisection over the ascending numbers in the records. Paths
 * are put together by climbing from an entry through its parents to a root.
 */
#include "name_index/index_view.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace trovex::name_index {
namespace {

// Copies instead of casting the pointer, so neither alignment nor object lifetime in the raw bytes
// matters. Value must be trivially copyable.
template <class Value>
Value load(const std::byte* at) {
    Value value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Turns 0x01020304 into 0x04030201, which is how the mark of a writer of the other byte order
// reads here.
std::uint32_t byte_swapped(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

// Checks one section: aligned, after the previous one, inside the file.
bool section_fits(std::uint64_t offset, std::uint64_t size, std::uint64_t& previous_end, std::uint64_t file_size) {
    // The size is compared with the room left, not added to the offset, so a huge size cannot wrap
    // round. In a file of 200 bytes, a section at 128 has room for 72, and a size of 80 is
    // refused.
    if (offset % SECTION_ALIGNMENT != 0 || offset < previous_end || offset > file_size || size > file_size - offset)
        return false;
    previous_end = offset + size;
    return true;
}

// The order of the tests matters: the byte order comes before the version and the counts, because
// those numbers mean nothing when read in the wrong order.
std::optional<IndexDamage> header_damage(const FileHeader& header, std::size_t file_size) {
    if (std::memcmp(header.magic, MAGIC, sizeof MAGIC) != 0) return IndexDamage{"not an index file"};
    if (header.byte_order == byte_swapped(BYTE_ORDER_MARK))
        return IndexDamage{"made on a machine of the other byte order"};
    if (header.byte_order != BYTE_ORDER_MARK) return IndexDamage{"its byte order mark is damaged"};
    if (header.format_version != FORMAT_VERSION) return IndexDamage{"made in another format version"};
    if (header.file_size != file_size) return IndexDamage{"its size is not the size its header gives"};
    // These bounds come before the arithmetic that needs them. At most 16,777,280 directories of
    // 40 bytes make 671,091,200 bytes, so the products below cannot overflow, and over can narrow
    // both counts to 32 bits without loss.
    if (header.entry_count > MAX_ENTRIES || header.directory_count > std::uint64_t{MAX_ENTRIES} + MAX_ROOTS ||
        header.root_count > MAX_ROOTS || header.root_count > header.directory_count ||
        header.rules_size > MAX_RULES_BYTES || header.names_size > MAX_NAMES_BYTES)
        return IndexDamage{"a count in its header is past its bound"};
    // Starts at the end of the header, so no section can overlap it; each call then moves it to
    // the end of the section just checked.
    std::uint64_t end = HEADER_SIZE;
    if (!section_fits(header.rules_offset, header.rules_size, end, file_size) ||
        !section_fits(header.directories_offset, header.directory_count * DIRECTORY_RECORD_SIZE, end, file_size) ||
        !section_fits(header.entries_offset, header.entry_count * ENTRY_RECORD_SIZE, end, file_size) ||
        !section_fits(header.kinds_offset, header.entry_count, end, file_size) ||
        !section_fits(header.names_offset, header.names_size, end, file_size))
        return IndexDamage{"a section lies outside the file"};
    // Every name holds at least one byte and its NUL.
    if (header.names_size < 2 * header.entry_count || (header.entry_count == 0 && header.names_size != 0))
        return IndexDamage{"its names do not fit its entries"};
    return std::nullopt;
}

// The root paths at the start of the rules section, each checked.
bool read_roots(std::string_view rules, std::uint32_t root_count, std::array<std::string_view, MAX_ROOTS>& roots) {
    // The three counts at the front: the hidden flag is skipped here, the second is the root
    // count, and the excluded names are left to decoded_rules.
    constexpr std::size_t COUNTS = 3 * sizeof(std::uint32_t);
    if (rules.size() < COUNTS) return false;
    std::uint32_t declared = 0;
    std::memcpy(&declared, rules.data() + sizeof(std::uint32_t), sizeof declared);
    // The header's root count decides which directories are roots, so each of them must have its
    // path here.
    if (declared != root_count) return false;
    std::size_t at = COUNTS;
    for (std::uint32_t root = 0; root < root_count; ++root) {
        std::uint32_t length = 0;
        if (rules.size() - at < sizeof length) return false;
        std::memcpy(&length, rules.data() + at, sizeof length);
        at += sizeof length;
        // An empty root is refused because append_chain looks at the last byte of the root path.
        if (length == 0 || length > rules.size() - at || rules[at] != '/') return false;
        roots[root] = rules.substr(at, length);
        at += length;
    }
    return true;
}

bool holds_separator(std::string_view name) {
    return std::memchr(name.data(), '\0', name.size()) != nullptr ||
           std::memchr(name.data(), '/', name.size()) != nullptr;
}

}  // namespace

std::variant<IndexView, IndexDamage> IndexView::over(std::span<const std::byte> bytes) {
    if (bytes.size() < HEADER_SIZE) return IndexDamage{"the file is shorter than an index header"};
    IndexView view;
    view.bytes_ = bytes;
    // The header is copied, so the counts and offsets in use are the ones that were checked.
    view.header_ = load<FileHeader>(bytes.data());
    const FileHeader& header = view.header_;
    if (const auto damage = header_damage(header, bytes.size())) return *damage;
    view.entry_count_ = static_cast<std::uint32_t>(header.entry_count);
    view.directory_count_ = static_cast<std::uint32_t>(header.directory_count);
    view.root_count_ = header.root_count;
    view.directories_ = bytes.data() + header.directories_offset;
    view.entries_ = bytes.data() + header.entries_offset;
    view.kinds_ = bytes.data() + header.kinds_offset;
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    view.names_ = std::string_view(text + header.names_offset, header.names_size);
    view.rules_ = std::string_view(text + header.rules_offset, header.rules_size);
    // names_ is not empty here, as the header check asks for two bytes per entry. The zero first
    // offset is what the bisection in entry_at_name_offset starts from.
    if (view.entry_count_ > 0 && (view.names_.back() != '\0' || view.name_offset(0) != 0))
        return IndexDamage{"its names do not fit its entries"};
    // parent starts its bisection from this zero; otherwise the first entries could belong to no
    // directory.
    if (view.directory_count_ > 0 && view.first_entry(0) != 0) return IndexDamage{"its first directory is damaged"};
    if (!read_roots(view.rules_, view.root_count_, view.roots_)) return IndexDamage{"its roots are damaged"};
    return view;
}

// Does not check the index; callers must stay below the entry count.
std::uint32_t IndexView::name_offset(std::uint32_t index) const {
    return load<std::uint32_t>(entries_ + std::size_t{index} * ENTRY_RECORD_SIZE);
}

std::uint32_t IndexView::first_entry(std::uint32_t directory) const {
    // One past the last directory gives the entry count, so the last directory's range ends there
    // without a special case.
    if (directory >= directory_count_) return entry_count_;
    return load<std::uint32_t>(directories_ + std::size_t{directory} * DIRECTORY_RECORD_SIZE +
                               offsetof(DirectoryRecord, first_entry));
}

std::uint32_t IndexView::naming_entry(std::uint32_t directory) const {
    return load<std::uint32_t>(directories_ + std::size_t{directory} * DIRECTORY_RECORD_SIZE +
                               offsetof(DirectoryRecord, naming_entry));
}

// The name's end is the next entry's start, so a damaged neighbour can make this entry fail too.
// With offsets 0 and 4 over "abc" and its NUL, start is 0, end is 4 and the name is the 3 bytes
// before the NUL. The name returned points into the index bytes.
std::optional<IndexEntry> IndexView::entry(std::uint32_t index) const {
    if (index >= entry_count_) return std::nullopt;
    const std::uint32_t start = name_offset(index);
    const std::uint64_t end = index + 1 < entry_count_ ? name_offset(index + 1) : names_.size();
    // Room for one to MAX_NAME_BYTES bytes and the NUL, which must be there.
    if (start >= end || end > names_.size() || end - start < 2 || end - start - 1 > MAX_NAME_BYTES ||
        names_[end - 1] != '\0')
        return std::nullopt;
    const std::string_view name = names_.substr(start, end - 1 - start);
    const auto kind = static_cast<std::uint8_t>(kinds_[index]);
    if (kind > LAST_ENTRY_KIND || holds_separator(name)) return std::nullopt;
    return IndexEntry{name, static_cast<EntryKind>(kind)};
}

// Applies the rules of entry to every entry, but looks for separators in bulk over the whole names
// section instead of name by name. Directory records are not looked at here.
bool IndexView::all_entries_sound(const std::function<void(std::uint64_t, std::uint64_t)>& pages_done) const {
    for (std::uint32_t index = 0; index < entry_count_; ++index) {
        const std::uint32_t start = name_offset(index);
        const std::uint64_t end = index + 1 < entry_count_ ? name_offset(index + 1) : names_.size();
        if (start >= end || end > names_.size() || end - start < 2 || end - start - 1 > MAX_NAME_BYTES ||
            names_[end - 1] != '\0' ||
            static_cast<std::uint8_t>(kinds_[index]) > LAST_ENTRY_KIND)
            return false;
    }
    // Each name ends with the NUL before the next one's start: no other NUL may
    // be among them, nor any "/".
    constexpr std::size_t PART = 4 * 1024 * 1024;
    std::size_t nuls = 0;
    for (std::size_t at = 0; at < names_.size(); at += PART) {
        const std::string_view part = names_.substr(at, PART);
        if (part.find('/') != std::string_view::npos) return false;
        nuls += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\0'));
        // Reports the file offsets of the part just scanned, from its start up to but not
        // including its end; the callback may be empty.
        if (pages_done) pages_done(header_.names_offset + at, header_.names_offset + at + part.size());
    }
    // The loop above found one NUL at the end of each name, all at different places, so an equal
    // count leaves none inside a name.
    return nuls == entry_count_;
}

// Finds the last directory whose first entry is not past the index, which steps over empty
// directories. With first entries 0, 3, 3, 5 and index 3, directory 2 is tried and kept, then 3 is
// rejected as 5 > 3; the answer is 2, not the empty directory 1.
std::optional<std::uint32_t> IndexView::parent(std::uint32_t index) const {
    if (index >= entry_count_ || directory_count_ == 0) return std::nullopt;
    std::uint32_t low = 0;  // first_entry(low) <= index holds, as the first directory's is 0
    std::uint32_t high = directory_count_;
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (first_entry(middle) <= index) {
            low = middle;
        } else {
            high = middle;
        }
    }
    // A damaged order could have led the bisection astray.
    if (index >= first_entry(low + 1)) return std::nullopt;
    return low;
}

std::optional<IndexDirectory> IndexView::directory(std::uint32_t index) const {
    if (index >= directory_count_) return std::nullopt;
    const auto record = load<DirectoryRecord>(directories_ + std::size_t{index} * DIRECTORY_RECORD_SIZE);
    const std::uint32_t end = first_entry(index + 1);
    const bool is_root = index < root_count_;
    // Only roots may lack a naming entry, and all roots must. A directory with entries must be
    // named by an entry before them, which keeps the climb to a root from going round. The flags
    // and the state are checked before the state is cast to its enum.
    if (record.state > LAST_DIRECTORY_STATE || (record.flags & ~KNOWN_DIRECTORY_FLAGS) != 0 ||
        record.first_entry > end || end > entry_count_ || is_root != (record.naming_entry == NO_ENTRY) ||
        (!is_root && record.naming_entry >= record.first_entry && record.first_entry < end) ||
        (!is_root && record.naming_entry >= entry_count_))
        return std::nullopt;
    return IndexDirectory{{record.device, record.inode, record.modified_nanoseconds},
                          record.naming_entry,
                          {record.first_entry, end - record.first_entry},
                          static_cast<DirectoryState>(record.state),
                          record.flags};
}

// A lower bound over the directories after the roots, whose NO_ENTRY would break the ascending
// order. With two roots and directories 2, 3, 4 named by entries 1, 4, 6, entry 4 gives 3 and
// entry 5 gives 4. When none is left it gives the directory count.
std::uint32_t IndexView::first_directory_named_from(std::uint32_t entry) const {
    std::uint32_t low = root_count_;
    std::uint32_t high = directory_count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (naming_entry(middle) < entry) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// Both ends are found by the same search, so a directory without entries or without subdirectories
// gives an empty range. With the directories above, entries 0 to 3 give first 2 and end 3: one
// subdirectory.
std::optional<IndexRange> IndexView::subdirectories(std::uint32_t index) const {
    const std::optional<IndexDirectory> record = directory(index);
    if (!record) return std::nullopt;
    const std::uint32_t first = first_directory_named_from(record->entries.first);
    const std::uint32_t end = first_directory_named_from(record->entries.first + record->entries.count);
    // Naming entries out of order could put the end before the start, and the unsigned difference
    // would wrap.
    if (first > end) return std::nullopt;
    return IndexRange{first, end - first};
}

std::optional<std::uint32_t> IndexView::entry_at_name_offset(std::size_t offset) const {
    // This also turns away an index without entries, whose names section must be empty, so entry 0
    // exists below.
    if (offset >= names_.size()) return std::nullopt;
    std::uint32_t low = 0;  // name_offset(low) <= offset holds, as entry 0's name starts at 0
    std::uint32_t high = entry_count_;
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (name_offset(middle) <= offset) {
            low = middle;
        } else {
            high = middle;
        }
    }
    // An offset anywhere in a name, its NUL included, gives that entry: with names at 0, 4 and 9,
    // offset 5 gives entry 1.
    return low;
}

// Two passes over the chain of parents from `directory` up to a root: the first
// checks every link and adds up the length, the second writes the names from
// the end backwards, checking again what it reads. `below` is the entry the
// chain starts under: each naming entry must come before the one under it, so
// the chain ends.
bool IndexView::append_chain(std::uint32_t directory, std::string_view last_name, std::uint32_t below,
                             std::string& out, bool below_root) const {
    // Counts the part below the root: the last name, plus each directory name with its "/".
    std::size_t length = last_name.size();
    std::uint32_t root = 0;
    for (std::uint32_t at = directory, under = below;;) {
        const auto record = this->directory(at);
        if (!record) return false;
        if (at < root_count_) {
            root = at;
            break;
        }
        // A naming entry not below the previous one ends the climb as damage, so the loop cannot
        // run for ever.
        const auto named = record->naming_entry < under ? entry(record->naming_entry) : std::nullopt;
        const auto above = named ? parent(record->naming_entry) : std::nullopt;
        if (!above || named->kind != EntryKind::Directory) return false;
        length += named->name.size() + 1;
        if (length >= MAX_PATH_BYTES) return false;
        under = record->naming_entry;
        at = *above;
    }
    const std::string_view root_path = roots_[root];
    // The root "/" already ends in the separator: "/" and "etc" make "/etc", but "/srv" and "a"
    // need one put between them.
    const bool slash_after_root = root_path.back() != '/';
    const std::size_t root_part = root_path.size() + (slash_after_root ? 1 : 0);
    // The limit includes a terminating NUL, hence >= and not >. The root counts even when
    // below_root leaves it out of the text. For "/srv" and "a/b", 5 + 3 = 8 bytes.
    if (root_part + length >= MAX_PATH_BYTES) return false;
    const std::size_t prefix = below_root ? 0 : root_part;

    const std::size_t start = out.size();
    out.resize(start + prefix + length);
    char* const first = out.data() + start;
    char* end = out.data() + out.size();
    // Writes just before what is already there and refuses a part that does not fit, so a second
    // pass that reads other names than the first stays within the space made for them.
    const auto put = [&](std::string_view part) {
        if (static_cast<std::size_t>(end - first) < part.size()) return false;
        end -= part.size();
        std::memcpy(end, part.data(), part.size());
        return true;
    };
    bool written = put(last_name);
    // Each round uses at least one byte of the room for its "/", so this loop ends even without
    // the first pass's order test.
    for (std::uint32_t at = directory; written && at >= root_count_;) {
        const auto record = this->directory(at);
        const auto named = record ? entry(record->naming_entry) : std::nullopt;
        const auto above = named ? parent(record->naming_entry) : std::nullopt;
        written = above && put("/") && put(named->name);
        if (above) at = *above;
    }
    if (written && !below_root) written = (!slash_after_root || put("/")) && put(root_path);
    // The space must be filled exactly; otherwise out is cut back to what it held before the call.
    if (written && end == first) return true;
    out.resize(start);
    return false;
}

// The entry's own index is the starting bound, so the directory holding it must be named by an
// earlier entry.
bool IndexView::append_path(std::uint32_t index, std::string& out, bool below_root) const {
    const auto named = entry(index);
    const auto above = named ? parent(index) : std::nullopt;
    return above && append_chain(*above, named->name, index, out, below_root);
}

bool IndexView::append_directory_path(std::uint32_t index, std::string& out, bool below_root) const {
    if (index >= directory_count_) return false;
    if (index < root_count_) {
        // A root has no naming entry to climb from, so its path comes from the rules; its record
        // must still be sound. With below_root nothing is appended and the call succeeds.
        if (!directory(index)) return false;
        if (!below_root) out.append(roots_[index]);
        return true;
    }
    // Any other directory has the path of the entry that names it.
    const auto record = directory(index);
    return record && append_path(record->naming_entry, out, below_root);
}

}  // namespace trovex::name_index
