// Reading an index in place: a sound one read back whole, and every damaged
// form refused or read as damaged, never past the end of the file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "index_fixture.hpp"
#include "name_index/index_format.hpp"

namespace trovex::name_index {
namespace {

using namespace testing;
using testing_support::read_file;
using testing_support::TemporaryDirectory;

// root: a/ (one.txt, b/ (two.txt)), three.txt, link -> a
class SmallIndex : public ::testing::Test {
protected:
    // Makes the tree on disk, walks it, writes the index and keeps the file's bytes and header.
    // Failures are thrown, because GoogleTest's fatal assertions cannot be used in a constructor.
    SmallIndex() {
        make_directory(directory_.file("root"));
        make_directory(directory_.file("root/a"));
        make_file(directory_.file("root/a/one.txt"));
        make_directory(directory_.file("root/a/b"));
        make_file(directory_.file("root/a/b/two.txt"));
        make_file(directory_.file("root/three.txt"));
        make_link("a", directory_.file("root/link"));
        root_ = directory_.file("root");
        const WalkResult walked = walk(rules_for(root_), nullptr, {});
        const std::string file = directory_.file("index");
        if (const auto problem = replace_index_file(file, walked.contents)) throw std::runtime_error(*problem);
        bytes_ = read_file(file);
        std::memcpy(&header_, bytes_.data(), sizeof header_);
    }

    // The view reads `bytes` in place, so the string must outlive it and must not be a temporary.
    // Damage found on opening is thrown, so a test that gets a view back also knows that the
    // header's checks passed.
    IndexView view_of(const std::string& bytes) const {
        auto view = IndexView::over(bytes_of(bytes));
        if (const auto* damage = std::get_if<IndexDamage>(&view)) throw std::runtime_error(std::string(damage->reason));
        return std::get<IndexView>(view);
    }

    // The entry whose name is `name`.
    std::uint32_t entry_named(const IndexView& view, std::string_view name) const {
        // Entries are dereferenced unchecked, so `view` must be one whose entries can all be read.
        // Names are unique in this tree, so the first match is the only one.
        for (std::uint32_t index = 0; index < view.entry_count(); ++index)
            if (view.entry(index)->name == name) return index;
        throw std::runtime_error("no entry " + std::string(name));
    }

    // The directory whose naming entry is `name`'s.
    std::uint32_t directory_named(const IndexView& view, std::string_view name) const {
        // The result counts directories, not entries: the two are numbered separately. The root
        // cannot be looked up this way, as its name is not among the entries.
        const std::uint32_t entry = entry_named(view, name);
        for (std::uint32_t index = 0; index < view.directory_count(); ++index)
            if (view.directory(index)->naming_entry == entry) return index;
        throw std::runtime_error("no directory " + std::string(name));
    }

    TemporaryDirectory directory_;
    std::string root_;
    // The sound file. Tests that need damage change a copy, so views over this string stay valid.
    std::string bytes_;
    // A copy of the header, from which tests take the offsets of the sections they damage.
    FileHeader header_{};
};

TEST_F(SmallIndex, ReadsEveryEntryWithItsPathAndKind) {
    const IndexView view = view_of(bytes_);
    // The root has no line of its own, and the link is listed as a link without anything below it.
    // The lines are sorted whole, and a space sorts before a slash, so "/a directory" comes before
    // "/a/b directory".
    EXPECT_EQ(entry_lines(view), (std::vector<std::string>{
                                     root_ + "/a directory",
                                     root_ + "/a/b directory",
                                     root_ + "/a/b/two.txt file",
                                     root_ + "/a/one.txt file",
                                     root_ + "/link link",
                                     root_ + "/three.txt file",
                                 }));
    const std::uint32_t two = entry_named(view, "two.txt");
    std::string below;
    // With `true` the root's path is left out, along with the slash after it.
    EXPECT_TRUE(view.append_path(two, below, true));
    EXPECT_EQ(below, "a/b/two.txt");
    const std::uint32_t b = directory_named(view, "b");
    EXPECT_EQ(view.parent(two), b);
    std::string b_path;
    EXPECT_TRUE(view.append_directory_path(b, b_path));
    EXPECT_EQ(b_path, root_ + "/a/b");
    EXPECT_EQ(view.root_path(0), root_);
    EXPECT_EQ(view.rules(), rules_for(root_));
}

TEST_F(SmallIndex, TellsEachDirectorysEntriesAndSubdirectories) {
    const IndexView view = view_of(bytes_);
    const std::uint32_t a = directory_named(view, "a");
    const IndexDirectory record = *view.directory(a);
    EXPECT_EQ(record.state, DirectoryState::Listed);
    std::vector<std::string> names;
    // A directory's entries are one unbroken run of indexes. The test does not rely on the order
    // inside the run, so the names are sorted before comparing.
    for (std::uint32_t at = 0; at < record.entries.count; ++at)
        names.emplace_back(view.entry(record.entries.first + at)->name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "one.txt"}));
    const IndexRange subdirectories = *view.subdirectories(a);
    ASSERT_EQ(subdirectories.count, 1u);
    // The range holds directory indexes, so it is compared with the directory `b` and not with the
    // entry that names it.
    EXPECT_EQ(subdirectories.first, directory_named(view, "b"));
    EXPECT_EQ(view.subdirectories(directory_named(view, "b"))->count, 0u);
}

TEST_F(SmallIndex, FindsTheEntryOfEveryByteOfTheNames) {
    const IndexView view = view_of(bytes_);
    for (std::size_t offset = 0; offset < view.names().size(); ++offset) {
        const auto found = view.entry_at_name_offset(offset);
        ASSERT_TRUE(found) << offset;
        // The byte is in the entry's name or is the NUL that ends it.
        const IndexEntry entry = *view.entry(*found);
        // Names are views into the block of all names, so the distance between the pointers is the
        // name's offset. "one.txt" has 7 bytes, so the offsets from its start up to start + 7
        // belong to it, the last being its NUL.
        const std::size_t start = static_cast<std::size_t>(entry.name.data() - view.names().data());
        EXPECT_LE(start, offset);
        EXPECT_LE(offset, start + entry.name.size());
    }
    // One past the last byte belongs to no entry.
    EXPECT_FALSE(view.entry_at_name_offset(view.names().size()));
}

// Everything a reader can ask of `view`, for the damaged forms: none may read
// outside the bytes (the sanitizers watch) or go round for ever.
void read_everything(const IndexView& view) {
    std::string path;
    // Goes one past the last index on purpose, here and in the loops below, since an index out of
    // range must be refused too.
    for (std::uint32_t index = 0; index <= view.entry_count(); ++index) {
        (void)view.entry(index);
        (void)view.parent(index);
        path.clear();
        (void)view.append_path(index, path, index % 2 == 0);
    }
    for (std::uint32_t index = 0; index <= view.directory_count(); ++index) {
        (void)view.directory(index);
        (void)view.subdirectories(index);
        path.clear();
        (void)view.append_directory_path(index, path);
    }
    for (std::size_t offset = 0; offset <= view.names().size(); ++offset) (void)view.entry_at_name_offset(offset);
    (void)view.rules();
}

TEST_F(SmallIndex, RefusesAFileCutShortAtEverySectionBoundary) {
    // The first two sizes cannot hold a header. The others keep it whole, but the size it gives no
    // longer matches, even when a single byte is missing.
    const std::uint64_t boundaries[] = {0,
                                        HEADER_SIZE - 1,
                                        HEADER_SIZE,
                                        header_.rules_offset + header_.rules_size,
                                        header_.directories_offset,
                                        header_.entries_offset,
                                        header_.kinds_offset,
                                        header_.names_offset,
                                        header_.file_size - 1};
    for (const std::uint64_t size : boundaries) {
        const std::string cut = bytes_.substr(0, size);
        EXPECT_TRUE(std::holds_alternative<IndexDamage>(IndexView::over(bytes_of(cut)))) << size;
    }
}

TEST_F(SmallIndex, RefusesADamagedHeader) {
    // Each case changes one field and names the reason expected for it. The huge directory count
    // would overflow 64 bits once multiplied by the record size, so it has to be refused as a
    // count before any section's end is worked out. A name takes at least one byte and its NUL, so
    // the tree's six entries need 12 bytes of names and 11 are refused.
    const struct {
        const char* what;
        std::function<void(FileHeader&)> damage;
        std::string_view reason;
    } cases[] = {
        {"magic", [](FileHeader& h) { h.magic[0] = 'X'; }, "not an index file"},
        {"version", [](FileHeader& h) { ++h.format_version; }, "made in another format version"},
        {"byte order", [](FileHeader& h) { h.byte_order = 0x04030201; }, "made on a machine of the other byte order"},
        {"file size", [](FileHeader& h) { h.file_size += 8; }, "its size is not the size its header gives"},
        {"names past the end", [](FileHeader& h) { h.names_size += 8; }, "a section lies outside the file"},
        {"entries past the end", [](FileHeader& h) { h.entry_count += 1000; }, "a section lies outside the file"},
        {"a huge count", [](FileHeader& h) { h.directory_count = ~std::uint64_t{0} / 4; },
         "a count in its header is past its bound"},
        {"a misaligned section", [](FileHeader& h) { h.entries_offset += 4; }, "a section lies outside the file"},
        {"overlapping sections", [](FileHeader& h) { h.kinds_offset = h.entries_offset; },
         "a section lies outside the file"},
        {"more roots than directories", [](FileHeader& h) { h.root_count = static_cast<std::uint32_t>(h.directory_count + 1); },
         "a count in its header is past its bound"},
        {"fewer roots than the rules", [](FileHeader& h) { h.root_count = 0; }, "its roots are damaged"},
        {"names too short for the entries", [](FileHeader& h) { h.names_size = 2 * h.entry_count - 1; },
         "its names do not fit its entries"},
    };
    for (const auto& [what, damage, reason] : cases) {
        // Starts again from the sound header, so that the damage of one case does not carry over
        // to the next.
        FileHeader header = header_;
        damage(header);
        std::string bytes = bytes_;
        std::memcpy(bytes.data(), &header, sizeof header);
        const auto view = IndexView::over(bytes_of(bytes));
        ASSERT_TRUE(std::holds_alternative<IndexDamage>(view)) << what;
        // Comparing the reason shows that the intended check refused the file and not another one.
        EXPECT_EQ(std::get<IndexDamage>(view).reason, reason) << what;
    }
}

// Damage inside the records passes the header's checks: each record read is
// then found damaged, and nothing else.
TEST_F(SmallIndex, ReadsDamagedRecordsAsDamaged) {
    // Indexes are looked up here while everything is readable; the damaged copies below could not
    // be searched by name.
    const IndexView sound = view_of(bytes_);
    const std::uint32_t one = entry_named(sound, "one.txt");
    const std::uint32_t two = entry_named(sound, "two.txt");
    const std::uint32_t a = directory_named(sound, "a");
    const std::uint32_t b = directory_named(sound, "b");
    // Position in the file of one field of a directory's record: the section's start, plus the
    // records before it, plus the field's offset in the record.
    const auto directory_field = [&](std::uint32_t directory, std::size_t field) {
        return header_.directories_offset + std::size_t{directory} * DIRECTORY_RECORD_SIZE + field;
    };
    // An entry's record is nothing but the offset of its name, so the record's start is the field.
    const auto name_offset_field = [&](std::uint32_t entry) {
        return header_.entries_offset + std::size_t{entry} * ENTRY_RECORD_SIZE;
    };
    // In the loop, two.txt lies in b, b is named by an entry in a, and a is now named by two.txt,
    // which leads back to the start. The three cases that damage a directory's record leave the
    // entries' own records intact, so the sweep over the entries does not see them.
    const struct {
        const char* what;
        std::size_t at;      // where a 32-bit value is put
        std::uint32_t value;
        std::uint32_t damaged_entry;
        bool in_the_entries;  // the sweep over the entries finds it
    } cases[] = {
        // b's naming entry is its own entry two.txt: the entry is its own parent's name.
        {"an entry whose parent is itself", directory_field(b, offsetof(DirectoryRecord, naming_entry)), two, two,
         false},
        // a is named by an entry below it: its path would never end.
        {"a loop of parents", directory_field(a, offsetof(DirectoryRecord, naming_entry)), two, two, false},
        {"an offset into the middle of a name", name_offset_field(one),
         static_cast<std::uint32_t>(sound.entry(one)->name.data() - sound.names().data()) - 2, one, true},
        {"an offset past the names", name_offset_field(one), 0x7FFFFFFF, one, true},
        {"a directory's first entry past the end", directory_field(b, offsetof(DirectoryRecord, first_entry)),
         0xFFFFFF, two, false},
    };
    EXPECT_TRUE(sound.all_entries_sound());
    for (const auto& [what, at, value, damaged_entry, in_the_entries] : cases) {
        std::string bytes = bytes_;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        // Does not throw, which shows that the header's checks let this damage through.
        const IndexView view = view_of(bytes);
        std::string path;
        // Either answer will do: the entry itself is refused, or it reads but no path can be made
        // for it.
        EXPECT_FALSE(view.entry(damaged_entry) && view.append_path(damaged_entry, path)) << what << ": " << path;
        EXPECT_EQ(view.all_entries_sound(), !in_the_entries) << what;
        // Must come to an end for the loops of parents too.
        read_everything(view);
    }
}

TEST_F(SmallIndex, ReadsAnUnknownKindOrStateAsDamaged) {
    const IndexView sound = view_of(bytes_);
    std::string bytes = bytes_;
    // Kinds take one byte for each entry, so the entry's index is the offset within the section.
    bytes[header_.kinds_offset + entry_named(sound, "one.txt")] = 7;
    // No record offset is added, so this is the state of directory 0.
    bytes[header_.directories_offset + offsetof(DirectoryRecord, state)] = 9;
    const IndexView view = view_of(bytes);
    // The index comes from `sound`, because `entry_named` dereferences entries that may be
    // unreadable in `view`.
    EXPECT_FALSE(view.entry(entry_named(sound, "one.txt")));
    EXPECT_FALSE(view.all_entries_sound());
    EXPECT_FALSE(view.directory(0));
    read_everything(view);
}

// A reader that holds the index keeps it whole while a new one takes its place,
// and one stat tells that a new one is there.
TEST_F(SmallIndex, AReplacedIndexStaysWholeForItsReader) {
    const std::string file = directory_.file("index");
    auto held = MappedIndex::open(file);
    ASSERT_TRUE(std::holds_alternative<MappedIndex>(held));
    const MappedIndex& old_index = std::get<MappedIndex>(held);
    EXPECT_EQ(file_identity(file), old_index.identity());
    // Copied out as strings, so the comparisons below do not depend on the mapping.
    const std::vector<std::string> before = entry_lines(old_index.view());

    // Makes the new index differ from the old one by one entry.
    make_file(directory_.file("root/a/b/added.txt"));
    if (const auto problem = replace_index_file(file, walk(rules_for(root_), nullptr, {}).contents))
        throw std::runtime_error(*problem);
    // The path now leads to another file, while the mapping keeps the identity of the one it was
    // opened from.
    EXPECT_NE(file_identity(file), old_index.identity());
    EXPECT_EQ(entry_lines(old_index.view()), before);
    old_index.let_go(0, old_index.view().file_size());  // read again from the old file, which is still there
    // The second comparison matters because the pages may have to come from disk again. This works
    // only because the index was replaced by a new file: a mapped file keeps its content after its
    // name is gone, but writing over it would show through the mapping.
    EXPECT_EQ(entry_lines(old_index.view()), before);
    const auto replaced = MappedIndex::open(file);
    EXPECT_EQ(std::get<MappedIndex>(replaced).view().entry_count(), before.size() + 1);
}

// An index of one chain of directories below the root "/", each named by one
// of `names`, the last of which names a file.
IndexContents chain_below_slash(const std::vector<std::string>& names) {
    IndexContents contents;
    contents.rules = encoded_rules(rules_for("/"));
    contents.root_count = 1;
    // Directory `at` holds just entry `at`, and that entry names directory `at` + 1. For the names
    // "a", "b", "f", directory 0 is the root, entry 0 names directory 1, and entry 2 is the file,
    // with name offsets 0, 2 and 4.
    for (std::uint32_t at = 0; at < names.size(); ++at) {
        DirectoryRecord directory{};
        // The root is named by no entry, which is where the way up from an entry ends.
        directory.naming_entry = at == 0 ? NO_ENTRY : at - 1;
        directory.first_entry = at;
        directory.state = static_cast<std::uint8_t>(DirectoryState::Listed);
        contents.directories.push_back(directory);
        // Has to be taken before the name is appended, while the size of the names is still the
        // offset at which this one will start.
        contents.entries.push_back(static_cast<EntryRecord>(contents.names.size()));
        contents.kinds.push_back(at + 1 < names.size() ? EntryKind::Directory : EntryKind::File);
        contents.names.append(names[at]).push_back('\0');
    }
    return contents;
}

// Below "/" no slash is added after the root: a path of PATH_MAX less one byte
// is whole, one byte more is past the bound.
TEST(IndexPaths, ReadsAPathBelowTheRootSlashUpToTheBound) {
    const TemporaryDirectory directory;
    std::vector<std::string> names;
    for (char letter = 'a'; letter < 'a' + 15; ++letter) names.emplace_back(MAX_NAME_BYTES, letter);
    for (const std::size_t path_size : {MAX_PATH_BYTES - 1, MAX_PATH_BYTES}) {
        // Each of the 15 long names takes its own length and a slash, and the last name gets what
        // remains after its slash. With Linux's limits of 4096 and 255 bytes that is 4095 - 1 - 15
        // * 256 = 254 bytes, then 255, so the last name stays within the bound for names in both
        // rounds.
        names.emplace_back(path_size - 1 - 15 * (MAX_NAME_BYTES + 1), 'z');
        std::string path;
        for (const std::string& name : names) path.append("/").append(name);
        // Confirms the arithmetic above before anything is concluded from the length.
        ASSERT_EQ(path.size(), path_size);
        const std::vector<std::string> lines = entry_lines(chain_below_slash(names), directory.file("index"));
        // Takes off the last name, so that the next round adds its own to the same 15.
        names.pop_back();
        const bool whole = std::find(lines.begin(), lines.end(), path + " file") != lines.end();
        EXPECT_EQ(whole, path_size < MAX_PATH_BYTES) << path_size;
        // Only the file's path reaches the bound. The directories above it are shorter and stay
        // readable, so at most one line is damaged.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "damaged"), whole ? 0 : 1) << path_size;
    }
}

TEST(IndexFile, AnEmptyFileOrAFifoIsRefusedWithoutWaiting) {
    const TemporaryDirectory directory;
    // A mapping of zero bytes is an error in itself, yet the empty file has to be reported as a
    // damaged index.
    directory.write("empty", "");
    auto empty = MappedIndex::open(directory.file("empty"));
    ASSERT_TRUE(std::holds_alternative<IndexOpenFailure>(empty));
    EXPECT_EQ(std::get<IndexOpenFailure>(empty).kind, IndexOpenFailure::Kind::Damaged);
    // Opening a FIFO to read normally blocks until something opens it to write. Nothing does here,
    // so an open that waited would hang the test.
    ASSERT_EQ(::mkfifo(directory.file("fifo").c_str(), 0600), 0);
    auto fifo = MappedIndex::open(directory.file("fifo"));
    ASSERT_TRUE(std::holds_alternative<IndexOpenFailure>(fifo));
    EXPECT_EQ(std::get<IndexOpenFailure>(fifo).kind, IndexOpenFailure::Kind::Unusable);
    EXPECT_EQ(std::get<IndexOpenFailure>(fifo).reason, "not a regular file but a FIFO");
    auto missing = MappedIndex::open(directory.file("none"));
    // A missing index has a kind of its own, apart from one that is there but cannot be used.
    EXPECT_EQ(std::get<IndexOpenFailure>(missing).kind, IndexOpenFailure::Kind::Missing);
    // Writing is refused as well: an index does not take the place of a FIFO.
    EXPECT_TRUE(replace_index_file(directory.file("fifo"), IndexContents{}).has_value());
}

}  // namespace
}  // namespace trovex::name_index
