// The walk on a fixture tree: what it indexes and leaves out, and refreshes
// after each kind of change compared with a fresh walk of the same tree.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "index_fixture.hpp"

namespace trovex::name_index {
namespace {

using namespace testing;
using testing_support::TemporaryDirectory;

// A fixed second far in the past, so a directory stamped with it fails the test for changes within
// the last minute in settle_recent. The tree is settled at this value and the refresh test settles
// its changes 100 seconds later, so the two stamps differ.
constexpr std::int64_t LONG_AGO = 1'600'000'000;

std::int64_t now_seconds() { return static_cast<std::int64_t>(::time(nullptr)); }

// Sets the modification time of each directory below `root` (and of `root`)
// changed within the last minute to `seconds`, so that its stamp vouches.
void settle_recent(const std::string& root, std::int64_t seconds) {
    // lstat does not follow links, so a link to a directory is no directory here and its target is
    // not stamped through it. A directory settled by an earlier call has an old time and is passed
    // over, so a second call stamps just those changed in between.
    const auto settle = [&](const std::filesystem::path& path) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_mtime > now_seconds() - 60)
            set_modified(path, seconds);
    };
    // The iterator does not follow directory links by default, so the link loops cannot trap it.
    // It yields what lies below the root but not the root itself, which therefore needs the
    // separate call after it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) settle(entry.path());
    settle(root);
}

// root: Documents/ (notes.txt, report.pdf, old/ (letter.odt)), .hidden,
// .config/ (settings), node_modules/ (lodash/ (index.js)), src/ (node_modules,
// a file), links to a file and to a directory, two link loops, a name of 255
// bytes and one that is not UTF-8.
class FixtureTree : public ::testing::Test {
protected:
    FixtureTree() : root_(directory_.file("root")) { make_tree(); }

    // Builds from nothing, since the refresh test removes the whole root and calls this again for
    // each of its cases.
    void make_tree() const {
        make_directory(root_);
        // Parents stand before their children in this list and must stay so, as "Documents/old"
        // needs "Documents" to exist.
        for (const char* directory : {"Documents", "Documents/old", ".config", "node_modules", "node_modules/lodash", "src"})
            make_directory(at(directory));
        for (const char* file : {"Documents/notes.txt", "Documents/report.pdf", "Documents/old/letter.odt", ".hidden",
                                 ".config/settings", "node_modules/lodash/index.js", "src/node_modules"})
            make_file(at(file));
        // The first argument is the target text, read relative to the directory that holds the
        // link, so it resolves below the root. "loop" points at itself, while "loop-a" and
        // "loop-b" point at each other.
        make_link("Documents/notes.txt", at("notes-link"));
        make_link("Documents", at("documents-link"));
        make_link("loop", at("loop"));
        make_link("loop-b", at("loop-a"));
        make_link("loop-a", at("loop-b"));
        // 255 bytes is the longest name that common Linux file systems accept.
        make_file(at(std::string(255, 'x')));
        // A lone byte E9 followed by a full stop is not valid UTF-8. The full stop also ends the
        // hex escape, as it is no hex digit.
        make_file(at("caf\xE9.txt"));
        // This must come last: making an entry updates the time of the directory that holds it, so
        // an earlier stamp would be overwritten.
        settle_recent(root_, LONG_AGO);
    }

    std::string at(std::string_view relative) const { return root_ + "/" + std::string(relative); }

    // The fields are the roots, the excluded names and whether hidden names are indexed.
    IndexRules rules(bool hidden = false) const { return IndexRules{{root_}, {"node_modules"}, hidden}; }

    // Uses a file name of its own, because "previous-index" may still be mapped by previous_ while
    // a test compares lines.
    std::vector<std::string> lines(const IndexContents& contents) const {
        return entry_lines(contents, directory_.file("scratch-index"));
    }

    // The walk's index, written and mapped as the previous one of a refresh.
    const IndexView& index_now(const IndexRules& walk_rules) {
        // A null previous index makes the walk read everything anew.
        const WalkResult walked = walk(walk_rules, nullptr, {});
        const std::string file = directory_.file("previous-index");
        if (const auto problem = replace_index_file(file, walked.contents)) throw std::runtime_error(*problem);
        // std::get throws if opening gave anything but a mapped index, so a bad file ends the test
        // here. emplace drops the mapping of an earlier call, so a view obtained from that call
        // must no longer be used.
        previous_.emplace(std::get<MappedIndex>(MappedIndex::open(file)));
        return previous_->view();
    }

    // Must be declared before root_, whose initializer asks it for a path: members are initialized
    // in the order of their declaration.
    TemporaryDirectory directory_;
    std::string root_;
    std::optional<MappedIndex> previous_;
};

// The expected lines are in byte order, so "Documents" with its capital precedes "caf". Nothing is
// listed below "documents-link", since links are not followed. The file "src/node_modules" stays
// although the directory of that name is dropped, which shows that the exclusion applies to
// directories.
TEST_F(FixtureTree, IndexesNamesNotLinkTargetsNorHiddenOrExcludedNames) {
    const WalkResult walked = walk(rules(), nullptr, {});
    EXPECT_EQ(lines(walked.contents), (std::vector<std::string>{
                                          at("Documents") + " directory",
                                          at("Documents/notes.txt") + " file",
                                          at("Documents/old") + " directory",
                                          at("Documents/old/letter.odt") + " file",
                                          at("Documents/report.pdf") + " file",
                                          at("caf\xE9.txt") + " file",
                                          at("documents-link") + " link",
                                          at("loop") + " link",
                                          at("loop-a") + " link",
                                          at("loop-b") + " link",
                                          at("notes-link") + " link",
                                          at("src") + " directory",
                                          at("src/node_modules") + " file",
                                          at(std::string(255, 'x')) + " file",
                                      }));
    // The four are the root, Documents, Documents/old and src. The hidden and the excluded
    // directory are not even read.
    EXPECT_EQ(walked.counts.read, 4u);
    EXPECT_EQ(walked.counts.left_out, 0u);
}

TEST_F(FixtureTree, IndexesHiddenNamesWhenAsked) {
    const std::vector<std::string> indexed = lines(walk(rules(true), nullptr, {}).contents);
    // The kind is part of each string, as at() merely puts the root in front. Finding
    // ".config/settings" shows that a hidden directory is entered, not just listed.
    for (const char* hidden : {".hidden file", ".config directory", ".config/settings file"})
        EXPECT_NE(std::find(indexed.begin(), indexed.end(), at(hidden)), indexed.end()) << hidden;
}

TEST_F(FixtureTree, ListsAMountPointBelowARootWithoutEnteringIt) {
    make_directory(at("mnt"));
    // Mounting needs privileges that an ordinary test run lacks, so a refusal skips the test
    // instead of failing it.
    if (::mount("trovex-test", at("mnt").c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "): needs root in a mount namespace";
    // Made after the mount, so the file lies on the tmpfs and not in the directory beneath it.
    make_file(at("mnt/inside"));
    // The walk must run while the tmpfs is mounted. It is detached before the expectations, so
    // that a failing one cannot leave a mount in the temporary directory.
    const WalkResult walked = walk(rules(), nullptr, {});
    ::umount2(at("mnt").c_str(), MNT_DETACH);
    const std::vector<std::string> indexed = lines(walked.contents);
    EXPECT_NE(std::find(indexed.begin(), indexed.end(), at("mnt") + " directory"), indexed.end());
    EXPECT_EQ(std::find(indexed.begin(), indexed.end(), at("mnt/inside") + " file"), indexed.end());
    EXPECT_EQ(walked.counts.mount_points, 1u);
}

TEST_F(FixtureTree, SaysARootThatDoesNotExist) {
    // The missing root is given first, so its record is directories[0]. The existing root after it
    // must still be indexed, which is why the entries may not be empty.
    const WalkResult walked = walk(IndexRules{{at("nothing"), root_}, {}, false}, nullptr, {});
    EXPECT_EQ(walked.counts.missing_roots, 1u);
    EXPECT_EQ(walked.contents.directories[0].state, static_cast<std::uint8_t>(DirectoryState::Gone));
    EXPECT_FALSE(walked.contents.entries.empty());
}

TEST_F(FixtureTree, RefreshesAfterEachChangeAsAFreshWalkWouldIndex) {
    const auto rename = [this](const char* from, const char* to) {
        if (std::rename(at(from).c_str(), at(to).c_str()) != 0) throw std::runtime_error("cannot rename");
    };
    const struct {
        const char* change;
        std::function<void()> make;
        // How many directories the refresh has to read. A move touches both the source and the
        // target directory, so 2; a new directory changes its parent and must be read itself, also
        // 2; replacing "old" by a file changes Documents alone, so 1.
        std::uint32_t directories_read;
    } cases[] = {
        {"a file added", [&] { make_file(at("Documents/added.txt")); }, 1},
        {"a file deleted", [&] { std::filesystem::remove(at("Documents/notes.txt")); }, 1},
        {"a file renamed within its directory", [&] { rename("Documents/report.pdf", "Documents/report-v2.pdf"); }, 1},
        {"a file moved to another directory", [&] { rename("Documents/report.pdf", "src/report.pdf"); }, 2},
        {"a directory replaced by a file",
         [&] {
             std::filesystem::remove_all(at("Documents/old"));
             make_file(at("Documents/old"));
         },
         1},
        {"a directory added with entries",
         [&] {
             make_directory(at("src/new"));
             make_file(at("src/new/main.cpp"));
         },
         2},
    };
    for (const auto& [change, make, directories_read] : cases) {
        SCOPED_TRACE(change);
        // Each case starts from a newly built tree and index, so the changes of one case cannot
        // add to the reads counted in the next.
        std::filesystem::remove_all(root_);
        make_tree();
        const IndexView& previous = index_now(rules());
        make();
        // Only directories touched by the change are recent, so they alone move to the new stamp
        // while the others keep LONG_AGO as indexed. Settling to LONG_AGO again would give a
        // changed directory the modification time it had in the previous index.
        settle_recent(root_, LONG_AGO + 100);
        WalkSettings on_threads;
        // The refresh runs on three threads and is compared with a walk under default settings, so
        // the order in which threads finish must not show in the index.
        on_threads.threads = 3;
        const WalkResult refreshed = walk(rules(), &previous, on_threads);
        EXPECT_EQ(lines(refreshed.contents), lines(walk(rules(), nullptr, {}).contents));
        EXPECT_EQ(refreshed.counts.read, directories_read);
        EXPECT_FALSE(refreshed.previous_damaged);
    }
}

TEST_F(FixtureTree, ReadsNothingAndMakesTheSameIndexWhenNothingChanged) {
    const IndexView& previous = index_now(rules());
    const WalkResult refreshed = walk(rules(), &previous, {});
    // With nothing changed the contents come back empty, and this flag is what tells the caller
    // that the previous index still holds. Empty contents alone do not mean an empty tree.
    EXPECT_TRUE(refreshed.previous_current);
    EXPECT_EQ(refreshed.counts.read, 0u);
    EXPECT_EQ(refreshed.counts.unchanged, previous.directory_count());
    EXPECT_TRUE(refreshed.contents.entries.empty());
}

// A directory changed within the second before it was read may change again
// within the same tick of its clock, leaving the same stamp: it is read again.
TEST_F(FixtureTree, ReadsAgainADirectoryReadInTheSecondOfItsChange) {
    // Adding a file after the tree was settled gives Documents a time of now, and it is
    // deliberately not settled again before it is indexed.
    make_file(at("Documents/first.txt"));
    struct stat status {};
    ASSERT_EQ(::lstat(at("Documents").c_str(), &status), 0);
    const IndexView& previous = index_now(rules());
    make_file(at("Documents/second.txt"));
    // Puts back the time noted before indexing, to the nanosecond, so the modification time gives
    // no sign of the second file. The refresh finds it only if it distrusts a stamp that was fresh
    // when the directory was read.
    set_modified(at("Documents"), status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
    const WalkResult refreshed = walk(rules(), &previous, {});
    const std::vector<std::string> indexed = lines(refreshed.contents);
    EXPECT_NE(std::find(indexed.begin(), indexed.end(), at("Documents/second.txt") + " file"), indexed.end());
    EXPECT_EQ(indexed, lines(walk(rules(), nullptr, {}).contents));
}

TEST_F(FixtureTree, StartsAfreshFromAPreviousIndexMadeFromOtherRules) {
    // Made with hidden names included, while the refresh leaves them out. The tree itself is
    // untouched, so only the difference in rules can bring the count of unchanged directories to
    // 0.
    const IndexView& previous = index_now(rules(true));
    const WalkResult refreshed = walk(rules(), &previous, {});
    EXPECT_EQ(refreshed.counts.unchanged, 0u);
    EXPECT_EQ(lines(refreshed.contents), lines(walk(rules(), nullptr, {}).contents));
}

TEST_F(FixtureTree, StartsAfreshFromADamagedPreviousIndex) {
    const WalkResult walked = walk(rules(), nullptr, {});
    if (const auto problem = replace_index_file(directory_.file("index"), walked.contents))
        throw std::runtime_error(*problem);
    std::string bytes = testing_support::read_file(directory_.file("index"));
    FileHeader header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    // The last entry's name starts inside the one before it.
    const std::uint32_t inside = walked.contents.entries[walked.contents.entries.size() - 2] + 1;
    // Overwrites the start in the last entry record: with 14 entries that record lies 13 records
    // past entries_offset. If the entry before it starts at 40, the last now starts at 41. memcpy
    // is used because the bytes need not be aligned for the integer.
    std::memcpy(bytes.data() + header.entries_offset + (header.entry_count - 1) * ENTRY_RECORD_SIZE, &inside,
                sizeof inside);
    // std::get requires that the view still opens, so this damage must come to light during the
    // walk. The view reads from `bytes`, which has to outlive it.
    const IndexView damaged = std::get<IndexView>(IndexView::over(bytes_of(bytes)));
    const WalkResult refreshed = walk(rules(), &damaged, {});
    EXPECT_TRUE(refreshed.previous_damaged);
    EXPECT_EQ(lines(refreshed.contents), lines(walked.contents));
}

// A chain of directories below `root`, each named by `length` bytes of a letter
// of its own and holding a file "f", made and removed through descriptors, as
// its paths pass PATH_MAX.
class DeepChain {
public:
    // Each call names one component relative to the open parent, so no long path reaches the
    // system. Depth may be at most 26 for the names to stay letters.
    DeepChain(const std::string& root, int depth, std::size_t length) {
        descriptors_.push_back(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (int level = 0; level < depth; ++level) {
            names_.emplace_back(length, static_cast<char>('a' + level));
            if (::mkdirat(descriptors_.back(), names_.back().c_str(), 0755) != 0)
                throw std::runtime_error("cannot make level " + std::to_string(level));
            descriptors_.push_back(::openat(descriptors_.back(), names_.back().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            ::close(::openat(descriptors_.back(), "f", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
    }
    // A copy would close the same descriptors and remove the same directories a second time.
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;
    ~DeepChain() {
        // Goes from the deepest level up, as a directory can be removed only once it is empty. The
        // decrement inside the condition lets the unsigned index reach 0 without wrapping.
        for (std::size_t level = names_.size(); level-- > 0;) {
            ::unlinkat(descriptors_[level + 1], "f", 0);
            ::close(descriptors_[level + 1]);
            ::unlinkat(descriptors_[level], names_[level].c_str(), AT_REMOVEDIR);
        }
        ::close(descriptors_[0]);
    }

    const std::vector<std::string>& names() const { return names_; }

private:
    // Holds one more element than names_: index 0 is the root, and index level + 1 is the
    // directory called names_[level].
    std::vector<int> descriptors_;
    std::vector<std::string> names_;
};

TEST(IndexBounds, KeepsWhatLiesWithinThePathBoundAndCountsWhatIsLeftOut) {
    const TemporaryDirectory directory;
    const std::string root = directory.file("root");
    make_directory(root);
    // 24 levels of 201 bytes each, slash included, make 4824 bytes, beyond the 4096 of PATH_MAX on
    // Linux. Declared after `directory`, the chain is destroyed first and clears its long paths
    // before the temporary directory goes.
    const DeepChain chain(root, 24, 200);
    std::vector<std::string> expected;
    std::uint32_t left_out = 0;
    std::string path = root;
    for (const std::string& name : chain.names()) {
        const std::string below = path + "/" + name;
        // A directory whose path is too long counts once, and the loop ends because nothing below
        // it is reached or counted.
        if (below.size() >= MAX_PATH_BYTES) {
            ++left_out;
            break;
        }
        expected.push_back(below + " directory");
        path = below;
        // "/f" adds two bytes, so a directory can fit while its file does not: at MAX_PATH_BYTES -
        // 2 the file's path is exactly at the bound and is left out.
        if ((path + "/f").size() >= MAX_PATH_BYTES) {
            ++left_out;
        } else {
            expected.push_back(path + "/f file");
        }
    }
    // The loop adds a directory's file before its subdirectory, but "bbb..." sorts before "f", so
    // the list has to be put in order.
    std::sort(expected.begin(), expected.end());
    // Makes sure that the chain really passed the bound; otherwise the test would prove nothing
    // about what is left out.
    ASSERT_GT(left_out, 0u);

    const WalkResult walked = walk(rules_for(root), nullptr, {});
    EXPECT_EQ(entry_lines(walked.contents, directory.file("index")), expected);
    EXPECT_EQ(walked.counts.left_out, left_out);
}

}  // namespace
}  // namespace trovex::name_index
