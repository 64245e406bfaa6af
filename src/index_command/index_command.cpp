/*
 * Carries `trovex index` from its arguments to an exit status. Parsing comes first, then help, the
 * index path, and the listing or the status; what is left is a refresh, which needs usable rules.
 * A refresh may first move to a background process, then takes the lock, maps the previous index,
 * walks the roots against it, and replaces the file only when the contents differ. Messages go to
 * standard error and what was asked for goes to standard output.
 */
#include "index_command/index_command.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <string>
#include <variant>

#include "common/terminal_quoting.hpp"
#include "index_command/configured_rules.hpp"
#include "index_command/detaching.hpp"
#include "index_command/index_listing.hpp"
#include "index_command/index_options.hpp"
#include "index_command/progress_line.hpp"
#include "index_command/refresh_summary.hpp"
#include "name_index/index_file.hpp"
#include "name_index/index_location.hpp"
#include "name_index/index_lock.hpp"
#include "name_index/index_status.hpp"
#include "name_index/index_walk.hpp"
#include "selection/selection.hpp"

namespace trovex::index_command {
namespace {

using namespace name_index;

void print(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// Gives back the status it was handed, so that a caller can report and return in one statement.
// The problem is printed as it stands: a path in it must have gone through printable already.
int fail(int exit_status, std::string_view problem) {
    print(stderr, "trovex: index: " + std::string(problem) + "\n");
    return exit_status;
}

// One per processor, up to where more stop helping a walk of one disk.
unsigned default_threads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// For "/home/u/.cache/trovex/index" this gives "/home/u/.cache/trovex", without the last slash.
std::string directory_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The roots the walk found missing, in the user's form: in what it made, or in
// the previous index when that is current.
std::vector<std::string> missing_roots(const IndexRules& rules, const WalkResult& walked, const IndexView* previous,
                                       std::optional<std::string_view> home) {
    std::vector<std::string> missing;
    // The first directory records stand for the roots, in the order of the rules, so a root's
    // number is also the number of its record. A root for which the previous index has no record
    // is not told as missing.
    for (std::uint32_t root = 0; root < rules.roots.size(); ++root) {
        const bool gone = walked.previous_current
                              ? previous->directory(root) && previous->directory(root)->state == DirectoryState::Gone
                              : walked.contents.directories[root].state ==
                                    static_cast<std::uint8_t>(DirectoryState::Gone);
        if (gone) missing.push_back(printable(home_form(rules.roots[root], home)));
    }
    return missing;
}

// One refresh of one index. It keeps references to the path, the rules and the options, so these
// must outlive it; refresh_index builds it and runs it in one expression.
class Refresh {
public:
    Refresh(const std::string& index_path, const IndexRules& rules, const IndexOptions& options)
        : index_path_(index_path), rules_(rules), options_(options), home_(home_directory()),
          shown_path_(printable(home_form(index_path, home_))) {}

    // The directory is made before the lock is asked for. Without --wait, a refresh under way ends
    // this one with INDEX_DONE, as it is no failure. The lock stays in this frame until refresh
    // returns, so that reading the previous index, walking and replacing the file all happen under
    // it.
    int run() {
        if (const auto problem = make_private_directory(directory_of(index_path_)))
            return fail(INDEX_UNUSABLE, "cannot make the index's directory: " + printable(*problem));
        auto lock = IndexLock::take(index_path_, options_.wait);
        if (std::holds_alternative<RefreshUnderWay>(lock)) {
            if (!options_.quiet) print(stderr, "trovex: index: a refresh of " + shown_path_ + " is under way\n");
            return INDEX_DONE;
        }
        if (const auto* problem = std::get_if<std::string>(&lock)) return fail(INDEX_UNUSABLE, printable(*problem));
        return refresh(std::get<IndexLock>(lock));
    }

private:
    int refresh(const IndexLock& lock) {
        auto previous = MappedIndex::open(index_path_);
        std::string previous_damage;
        if (const auto* failure = std::get_if<IndexOpenFailure>(&previous)) {
            // Unusable ends the refresh before anything is walked or written. A damaged index only
            // leaves its reason for the summary, and like a missing one it gives the walk no
            // previous index to compare with.
            if (failure->kind == IndexOpenFailure::Kind::Unusable)
                return fail(INDEX_UNUSABLE, shown_path_ + " cannot be used as the index: " + failure->reason);
            if (failure->kind == IndexOpenFailure::Kind::Damaged) previous_damage = failure->reason;
        }
        const auto* mapped = std::get_if<MappedIndex>(&previous);
        // Shown only on a terminal, so that redirected output gets no control sequences. Its clock
        // starts here, so the seconds in the summary leave out the wait for the lock and the
        // opening of the previous index.
        ProgressLine progress(!options_.quiet && ::isatty(STDERR_FILENO));
        // The previous index's pages go once read, so that it and the new one are
        // not both held whole.
        const PagesDone let_go = [&](std::uint64_t from, std::uint64_t to) { mapped->let_go(from, to); };
        WalkSettings settings;
        settings.progress = [&](const IndexContents& contents) {
            progress.update(contents.entries.size(), contents.directories.size());
        };
        settings.pages_done = let_go;
        settings.threads = options_.threads != 0 ? options_.threads : default_threads();
        WalkResult walked = walk(rules_, mapped != nullptr ? &mapped->view() : nullptr, settings);
        // An index that opened well can still prove damaged when the walk reads its records.
        if (walked.previous_damaged) previous_damage = "a record of it is damaged";
        const IndexView* previous_view = mapped != nullptr ? &mapped->view() : nullptr;
        // Two checks spare a write. If the walk finds the previous index current, there are no new
        // contents to compare; otherwise the new contents are held against the mapped index, and
        // equal ones leave the file alone. Without a previous index the file is always written.
        const bool rewritten =
            !walked.previous_current &&
            (previous_view == nullptr || !holds_exactly(*previous_view, walked.contents, let_go));
        if (rewritten) {
            if (const auto problem = replace_index_file(index_path_, walked.contents)) {
                // The progress line is wiped first, or the message would start in the middle of
                // it.
                progress.clear();
                return fail(INDEX_UNUSABLE,
                            "cannot write " + shown_path_ + ": " + printable(*problem) + "; the previous index stays");
            }
        }
        // Reached also when the file was left as it was, but not after a failed write, which has
        // returned above.
        lock.mark_refreshed();
        progress.clear();
        if (!options_.quiet)
            print(stderr, refresh_summary(facts_of(walked, previous_view, rewritten, progress, previous_damage)));
        return INDEX_DONE;
    }

    // When the previous index is current, the sizes come from it, as the walk's own contents do
    // not describe the index then. Hence previous_current may be set only when there is a previous
    // index: `previous` is used here without a test.
    RefreshFacts facts_of(const WalkResult& walked, const IndexView* previous, bool rewritten,
                          const ProgressLine& progress, const std::string& previous_damage) const {
        RefreshFacts facts;
        facts.counts = walked.counts;
        facts.entries = walked.previous_current ? previous->entry_count() : walked.contents.entries.size();
        facts.directories =
            walked.previous_current ? previous->directory_count() : walked.contents.directories.size();
        // Read after the file has been replaced, so it covers the walk, the comparison and the
        // write.
        facts.seconds = progress.elapsed_seconds();
        facts.shown_path = shown_path_;
        facts.size = walked.previous_current ? previous->file_size() : file_size_of(walked.contents);
        facts.rewritten = rewritten;
        facts.missing_roots = missing_roots(rules_, walked, previous, home_);
        facts.previous_damage = previous_damage;
        return facts;
    }

    const std::string& index_path_;
    const IndexRules& rules_;
    const IndexOptions& options_;
    // Must stay declared before shown_path_, whose initialiser reads it: members are initialised
    // in the order of declaration.
    const std::optional<std::string> home_;
    const std::string shown_path_;
};

// The fork comes before the lock is taken, so that the process that goes on is the one that takes
// it. The caller's side returns INDEX_DONE at once, which tells only that the fork succeeded. The
// options are a copy because the detached side, whose streams are on /dev/null, turns on quiet.
int refresh_index(const std::string& index_path, const IndexRules& rules, IndexOptions options) {
    if (options.background) {
        auto side = detach();
        if (const auto* problem = std::get_if<std::string>(&side))
            return fail(INDEX_UNUSABLE, "cannot start in the background: " + *problem);
        if (std::get<DetachedSide>(side) == DetachedSide::Caller) return INDEX_DONE;
        options.quiet = true;
    }
    return Refresh(index_path, rules, options).run();
}

// A configuration that cannot be used does not stop the status: its problem goes to standard
// error, the line is made without configured rules, and the exit status is CONFIGURATION_UNUSABLE.
int show_status(const std::string& index_path, const IndexOptions& options) {
    auto rules = configured_rules(options.config_dir);
    const auto* problem = std::get_if<ConfigurationProblem>(&rules);
    if (problem != nullptr) print(stderr, problem->line);
    const std::optional<IndexRules> configured =
        problem == nullptr ? std::optional(std::get<IndexRules>(rules)) : std::nullopt;
    const std::optional<std::string> home = home_directory();
    print(stdout, index_status_line(index_path, configured, name_index::wall_clock_nanoseconds(), home));
    return problem != nullptr ? CONFIGURATION_UNUSABLE : INDEX_DONE;
}

}  // namespace

int run_index_command(std::span<const std::string_view> arguments) {
    auto parsed = parse_index_options(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        print(stderr, error->line);
        return INDEX_USAGE_ERROR;
    }
    const IndexOptions& options = std::get<IndexOptions>(parsed);
    if (options.action == IndexOptions::Action::Help) {
        print(stdout, INDEX_USAGE);
        return INDEX_DONE;
    }
    const std::optional<std::string> index_path = index_file_path();
    if (!index_path) return fail(INDEX_UNUSABLE, "neither XDG_CACHE_HOME nor HOME tells where the index goes");
    // Answered before the configuration is read, so a broken configuration file does not keep the
    // index from being listed.
    if (options.action == IndexOptions::Action::List) return list_index(*index_path, options.nul);
    if (options.action == IndexOptions::Action::Status) return show_status(*index_path, options);
    // Read before any detaching: a problem still reaches the caller's standard error and exit
    // status, and a relative --config-dir is resolved before detach changes the current directory
    // to "/".
    auto rules = configured_rules(options.config_dir);
    if (const auto* problem = std::get_if<ConfigurationProblem>(&rules)) {
        print(stderr, problem->line);
        return CONFIGURATION_UNUSABLE;
    }
    return refresh_index(*index_path, std::get<IndexRules>(rules), options);
}

}  // namespace trovex::index_command
