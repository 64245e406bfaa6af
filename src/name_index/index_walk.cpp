/*
 * Builds the contents of an index by walking the roots breadth first, reusing a previous index
 * where it can. walk() drops a previous index made from other rules and has the rest checked; if
 * nothing changed it returns counts alone. Otherwise a Walk goes through the directory records in
 * order, and each directory is kept from the previous index, read from disk, or, past a bound,
 * only recorded. Keeping and reading both call start_entries() and then add_entry(), which appends
 * a record for a subdirectory so that the same loop reaches it later. Damage found on the way
 * discards the result and starts again without the previous index.
 */
#include "name_index/index_walk.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "name_index/directory_reading.hpp"
#include "name_index/stamp_check.hpp"

namespace trovex::name_index {
namespace {

// Marks a root's missing parent, and a directory that has no record in the previous index.
constexpr std::uint32_t NO_DIRECTORY = 0xFFFFFFFF;

// Skipped leaves out one entry and lets its directory go on; Full ends the directory and, through
// full_, keeps the later ones from being entered.
enum class Addition { Added, Skipped, Full };

// One walk, breadth first: the directory records are the queue, so that the
// subdirectories of each directory get consecutive records.
class Walk {
public:
    // The rules, the progress function and the result are held by reference, so they must outlive
    // the walk.
    Walk(const IndexRules& rules, const IndexView* previous, const PreviousCheck* check, const WalkSettings& settings,
         WalkResult& result)
        : rules_(rules), previous_(previous), check_(check), progress_(settings.progress),
          names_behind_(previous, settings.pages_done), contents_(result.contents),
          counts_(result.counts), excluded_(rules.exclude.begin(), rules.exclude.end()) {}

    // False when the previous index turned out damaged.
    bool run() {
        contents_.rules = encoded_rules(rules_);
        contents_.root_count = static_cast<std::uint32_t>(rules_.roots.size());
        if (previous_ != nullptr) {
            // Room for a little growth, so that no array is copied while it grows.
            const std::size_t margin = previous_->entry_count() / 16 + 1024;
            // With 160,000 previous entries the margin is 11,024: room for that many more entries,
            // 2,756 more directories and 176,384 more bytes of names.
            contents_.entries.reserve(previous_->entry_count() + margin);
            contents_.directories.reserve(previous_->directory_count() + margin / 4);
            contents_.names.reserve(previous_->names().size() + margin * 16);
            contents_.kinds.reserve(contents_.entries.capacity());
            previous_of_.reserve(contents_.directories.capacity());
            parent_directory_.reserve(contents_.directories.capacity());
        }
        // Roots take the first records, so a number below root_count means a root. walk() passes
        // on a previous index only when its rules section is equal, which is why root n here is
        // root n there.
        for (std::uint32_t root = 0; root < contents_.root_count; ++root)
            add_directory(NO_ENTRY, NO_DIRECTORY, previous_ != nullptr ? root : NO_DIRECTORY);
        // visit() appends records while this runs, so the size is read again on each turn and
        // directories are held by number: a reference could dangle when the vector grows.
        for (std::uint32_t directory = 0; directory < contents_.directories.size(); ++directory) {
            if (!visit(directory)) return false;
            if (progress_) progress_(contents_);
        }
        // Until here only counts_ holds these two numbers; the contents given to progress_ do not
        // have them yet.
        contents_.unreadable_directories = counts_.unreadable;
        contents_.left_out = counts_.left_out;
        return true;
    }

private:
    // The three vectors grow together, so one number serves for all of them. The state is a
    // placeholder until visit() reaches the record and start_entries() fills it in.
    void add_directory(std::uint32_t naming_entry, std::uint32_t parent, std::uint32_t previous_directory) {
        DirectoryRecord record{};
        record.naming_entry = naming_entry;
        record.state = static_cast<std::uint8_t>(DirectoryState::Gone);
        contents_.directories.push_back(record);
        parent_directory_.push_back(parent);
        previous_of_.push_back(previous_directory);
    }

    // An entry holds only where its name starts; the name ends one byte, the NUL, before the next
    // start or the end of all names. With the names "a" and "notes" the starts are 0 and 2 and the
    // text has 8 bytes, so entry 1 has 8 - 1 - 2 = 5 bytes. The view is good only until names
    // grows.
    std::string_view name_of(std::uint32_t entry) const {
        const std::uint32_t start = contents_.entries[entry];
        const std::size_t end =
            entry + 1 < contents_.entries.size() ? contents_.entries[entry + 1] : contents_.names.size();
        return std::string_view(contents_.names).substr(start, end - 1 - start);
    }

    // Climbs from the directory to its root, then appends the names in reverse. For
    // "/home/ana/Documents/work" under the root "/home/ana", chain_ holds the entries of "work"
    // and "Documents", in that order.
    void build_path(std::uint32_t directory) {
        chain_.clear();
        std::uint32_t at = directory;
        // A parent's number is lower than its child's, so this ends, with `at` on the root's
        // number.
        for (; at >= contents_.root_count; at = parent_directory_[at])
            chain_.push_back(contents_.directories[at].naming_entry);
        path_ = rules_.roots[at];
        for (auto entry = chain_.rbegin(); entry != chain_.rend(); ++entry) {
            // The root "/" already ends in a slash and must not get a second one.
            if (path_.back() != '/') path_.push_back('/');
            path_.append(name_of(*entry));
        }
    }

    // False means damage in the previous index and nothing else; trouble with the directory itself
    // becomes its state. The path is built first because add_entry() and read() both use it.
    bool visit(std::uint32_t directory) {
        build_path(directory);
        const bool is_root = directory < contents_.root_count;
        const std::optional<std::uint64_t> device =
            is_root ? std::nullopt : std::optional(contents_.directories[parent_directory_[directory]].device);
        if (full_) {
            // The entry naming this directory is already in the contents, so its record stays,
            // without entries. The stamp check never takes NotEntered as unchanged, so a later
            // walk does not keep it as it is.
            start_entries(directory, {}, DirectoryState::NotEntered, false);
            ++counts_.left_out;
            return true;
        }
        const std::uint32_t previous = previous_of_[directory];
        if (previous != NO_DIRECTORY && check_ != nullptr && previous < check_->unchanged.size() &&
            check_->unchanged[previous] != 0) {
            const std::optional<IndexDirectory> recorded = previous_->directory(previous);
            if (!recorded) return false;
            // Only a listed directory has entries to copy; for the other states the record alone
            // is enough.
            if (recorded->state == DirectoryState::Listed) return keep(directory, previous, *recorded);
            keep_state(directory, *recorded, is_root);
            return true;
        }
        return read(directory, is_root, device, previous);
    }

    // Takes the record of a directory without entries as it was.
    void keep_state(std::uint32_t directory, const IndexDirectory& recorded, bool is_root) {
        start_entries(directory, recorded.stamp, recorded.state, recorded.flags & DIRECTORY_STAMP_VOUCHES);
        ++counts_.unchanged;
        count_state(recorded.state, is_root);
    }

    // Gone counts for a root only: a subdirectory may vanish between the listing of its parent and
    // its own visit.
    void count_state(DirectoryState state, bool is_root) {
        if (state == DirectoryState::Unreadable) ++counts_.unreadable;
        if (state == DirectoryState::OtherFileSystem) ++counts_.mount_points;
        if (state == DirectoryState::Gone && is_root) ++counts_.missing_roots;
    }

    // Must run before the directory's first add_entry(): first_entry is the number of entries so
    // far, and the flags set here would wipe out a DIRECTORY_CUT_SHORT.
    void start_entries(std::uint32_t directory, const DirectoryStamp& stamp, DirectoryState state, bool vouches) {
        DirectoryRecord& record = contents_.directories[directory];
        record.device = stamp.device;
        record.inode = stamp.inode;
        record.modified_nanoseconds = stamp.modified_nanoseconds;
        record.state = static_cast<std::uint8_t>(state);
        record.flags = vouches ? DIRECTORY_STAMP_VOUCHES : 0;
        record.first_entry = static_cast<std::uint32_t>(contents_.entries.size());
    }

    Addition add_entry(std::uint32_t directory, std::string_view name, EntryKind kind, std::uint32_t previous) {
        // Both bounds are tested before anything is appended, so a refused entry leaves no half of
        // itself behind. The 1 is for the NUL.
        if (contents_.entries.size() >= MAX_ENTRIES || contents_.names.size() + name.size() + 1 > MAX_NAMES_BYTES) {
            full_ = true;
            contents_.directories[directory].flags |= DIRECTORY_CUT_SHORT;
            ++counts_.left_out;
            return Addition::Full;
        }
        // path_ must be the path of `directory`. "/home/ana" and "notes.txt" make 9 + 1 + 9 = 19
        // bytes, while "/" and "notes.txt" make 10.
        const std::size_t path_size = path_.size() + (path_.back() == '/' ? 0 : 1) + name.size();
        if (name.size() > MAX_NAME_BYTES || path_size >= MAX_PATH_BYTES) {
            // The stamp check wants the vouching flag alone, so a directory marked here is read
            // again by the next walk even if its stamp is the same.
            contents_.directories[directory].flags |= DIRECTORY_CUT_SHORT;
            ++counts_.left_out;
            return Addition::Skipped;
        }
        const auto entry = static_cast<std::uint32_t>(contents_.entries.size());
        contents_.entries.push_back(static_cast<std::uint32_t>(contents_.names.size()));
        contents_.kinds.push_back(kind);
        contents_.names.append(name);
        contents_.names.push_back('\0');
        // Added at once, so that subdirectory records come in the order of their naming entries;
        // check_previous() relies on that order.
        if (kind == EntryKind::Directory) add_directory(entry, directory, previous);
        return Addition::Added;
    }

    // Takes the entries of `directory` from its unchanged record in the
    // previous index, each checked as it is read.
    bool keep(std::uint32_t directory, std::uint32_t previous, const IndexDirectory& recorded) {
        // The stamp may vouch again, as is_as_recorded() passes a listed directory only if its
        // stamp did.
        start_entries(directory, recorded.stamp, DirectoryState::Listed, true);
        ++counts_.unchanged;
        std::uint32_t next_subdirectory = check_->first_subdirectory[previous];
        const std::uint32_t subdirectories_end = check_->first_subdirectory[previous + 1];
        for (std::uint32_t at = 0; at < recorded.entries.count; ++at) {
            const std::uint32_t index = recorded.entries.first + at;
            const std::optional<IndexEntry> entry = previous_->entry(index);
            if (!entry) return false;
            std::uint32_t previous_subdirectory = NO_DIRECTORY;
            if (entry->kind == EntryKind::Directory) {
                // Each entry that is a directory takes the next record of the range, and that
                // record must name this very entry; anything else is damage.
                if (next_subdirectory == subdirectories_end) return false;
                previous_subdirectory = next_subdirectory++;
                const std::optional<IndexDirectory> below = previous_->directory(previous_subdirectory);
                if (!below || below->naming_entry != index) return false;
            }
            // Reaching a bound is not damage, so this returns before the test that all
            // subdirectories were used.
            if (add_entry(directory, entry->name, entry->kind, previous_subdirectory) == Addition::Full) return true;
            // Reported only after add_entry() has copied the name, since pages_done is told of
            // parts read for the last time.
            names_behind_.passed(static_cast<std::uint64_t>(entry->name.data() - previous_->names().data()));
        }
        return next_subdirectory == subdirectories_end;
    }

    // The previous index's subdirectories of `previous`, by name.
    bool map_previous_subdirectories(std::uint32_t previous) {
        // The keys are views of the previous index's names. Without a previous record the map
        // stays empty, and every subdirectory counts as new.
        previous_subdirectories_.clear();
        if (previous == NO_DIRECTORY || check_ == nullptr) return true;
        for (std::uint32_t subdirectory = check_->first_subdirectory[previous];
             subdirectory < check_->first_subdirectory[previous + 1]; ++subdirectory) {
            const std::optional<IndexDirectory> below = previous_->directory(subdirectory);
            const std::optional<IndexEntry> entry = below ? previous_->entry(below->naming_entry) : std::nullopt;
            if (!entry) return false;
            previous_subdirectories_.emplace(entry->name, subdirectory);
        }
        return true;
    }

    bool read(std::uint32_t directory, bool is_root, std::optional<std::uint64_t> device, std::uint32_t previous) {
        const DirectoryReading reading = read_directory(path_.c_str(), is_root, device, listing_);
        start_entries(directory, reading.stamp, reading.state, reading.stamp_vouches);
        ++counts_.read;
        count_state(reading.state, is_root);
        if (reading.state != DirectoryState::Listed) return true;
        if (!map_previous_subdirectories(previous)) return false;
        for (const DirectoryListing::Entry& listed : listing_.entries) {
            const std::string_view name = listing_.name(listed);
            // The hidden rule covers entries of any kind, the exclusions below only directories: a
            // file with an excluded name is still added.
            if (name.front() == '.' && !rules_.hidden) continue;
            std::uint32_t previous_subdirectory = NO_DIRECTORY;
            if (listed.kind == EntryKind::Directory) {
                if (excluded_.contains(name)) continue;
                // This link lets an unchanged subdirectory keep its entries although its parent
                // had to be read again.
                if (const auto found = previous_subdirectories_.find(name); found != previous_subdirectories_.end())
                    previous_subdirectory = found->second;
            }
            if (add_entry(directory, name, listed.kind, previous_subdirectory) == Addition::Full) break;
        }
        return true;
    }

    const IndexRules& rules_;
    const IndexView* previous_;
    const PreviousCheck* check_;  // of the previous index, when there is one
    const WalkProgress& progress_;
    NamesBehind names_behind_;
    IndexContents& contents_;
    WalkCounts& counts_;
    const std::unordered_set<std::string_view> excluded_;
    std::vector<std::uint32_t> previous_of_;  // each directory's record in the previous index, or NO_DIRECTORY
    std::vector<std::uint32_t> parent_directory_;  // each directory's parent, NO_DIRECTORY for a root
    std::vector<std::uint32_t> chain_;
    // The path of the directory being visited, set by build_path().
    std::string path_;
    DirectoryListing listing_;
    std::unordered_map<std::string_view, std::uint32_t> previous_subdirectories_;
    bool full_ = false;
};

// The counts of a walk that would keep every directory of `previous`.
WalkCounts counts_of(const IndexView& previous) {
    WalkCounts counts;
    // `read` stays 0, as no directory was read again.
    counts.unchanged = previous.directory_count();
    counts.left_out = previous.left_out();
    for (std::uint32_t directory = 0; directory < previous.directory_count(); ++directory) {
        const std::optional<IndexDirectory> recorded = previous.directory(directory);
        if (!recorded) continue;
        if (recorded->state == DirectoryState::Unreadable) ++counts.unreadable;
        if (recorded->state == DirectoryState::OtherFileSystem) ++counts.mount_points;
        if (recorded->state == DirectoryState::Gone && directory < previous.root_count()) ++counts.missing_roots;
    }
    return counts;
}

}  // namespace

WalkResult walk(const IndexRules& rules, const IndexView* previous, const WalkSettings& settings) {
    if (previous != nullptr && previous->rules_section() != encoded_rules(rules)) previous = nullptr;
    WalkResult result;
    if (previous != nullptr) {
        const std::optional<PreviousCheck> check = check_previous(*previous, settings.pages_done, settings.threads);
        if (check && check->all_unchanged) {
            result.previous_current = true;
            result.counts = counts_of(*previous);
            return result;
        }
        if (check && Walk(rules, previous, &*check, settings, result).run()) return result;
        // Drops what a failed walk had already put into the contents and counts.
        result = WalkResult{};
        result.previous_damaged = true;
    }
    // The result of run() can be ignored: without a previous index nothing makes it false.
    Walk(rules, nullptr, nullptr, settings, result).run();
    return result;
}

}  // namespace trovex::name_index
