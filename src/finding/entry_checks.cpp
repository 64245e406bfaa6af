#include "finding/entry_checks.hpp"

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "browsing/listing_threads.hpp"

namespace trovex::finding {
namespace {

// What a query and its check thread share; the thread may outlive the query.
struct Checks {
    std::vector<std::string> paths;
    PathLook look;

    std::mutex lock;
    std::condition_variable changed;
    std::vector<EntryStatus> statuses;  // one per path
    bool given_up = false;              // the query has gone: look no further
    bool finished = false;
};

// How often a path that another thread is on is asked for again.
constexpr std::chrono::milliseconds ASKED_AGAIN_EVERY{1};

// [check thread] Looks at the paths from `first` on, each while counted as on
// it; one that another thread is on (for another query, or stuck) is looked at
// once that thread has left it, while the query still waits.
void check_in_turn(std::shared_ptr<Checks> checks, std::size_t first) {
    std::size_t held = first;
    std::vector<std::size_t> waiting;
    for (std::size_t at = 0; at < first; ++at) waiting.push_back(at);
    // False once the query has gone.
    const auto look_at = [&](std::size_t at) {
        if (at != held) {
            {
                const std::lock_guard lock(checks->lock);
                if (checks->given_up) return false;
            }
            if (!browsing::move_listing_thread(checks->paths[held], checks->paths[at])) {
                waiting.push_back(at);
                return true;
            }
            held = at;
        }
        EntryStatus status;
        try {
            status = checks->look(checks->paths[at]);
        } catch (const std::exception&) {
            // Out of memory, for one: the entry stays unchecked.
        }
        // The query reads the statuses when the thread has finished or its deadline has come.
        const std::lock_guard lock(checks->lock);
        checks->statuses[at] = std::move(status);
        return true;
    };
    bool going_on = true;
    for (std::size_t at = first; at < checks->paths.size() && going_on; ++at) going_on = look_at(at);
    while (going_on && !waiting.empty()) {
        {
            std::unique_lock lock(checks->lock);
            if (checks->changed.wait_for(lock, ASKED_AGAIN_EVERY, [&] { return checks->given_up; })) break;
        }
        const std::vector<std::size_t> again = std::exchange(waiting, {});
        for (const std::size_t at : again)
            if (going_on) going_on = look_at(at);
    }
    browsing::release_listing_thread(checks->paths[held]);
    const std::lock_guard lock(checks->lock);
    checks->finished = true;
    checks->changed.notify_all();
}

// [query thread] Starts a check thread at the first of `checks`' paths that no
// thread is on; false when none can be had.
bool start_checks(const std::shared_ptr<Checks>& checks) {
    for (std::size_t first = 0; first < checks->paths.size(); ++first) {
        if (!browsing::admit_listing_thread(checks->paths[first])) continue;
        try {
            std::thread(check_in_turn, checks, first).detach();
        } catch (const std::exception&) {  // out of memory or of threads
            browsing::release_listing_thread(checks->paths[first]);
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace

EntryStatus look_at_path(const std::string& path) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {EntryStatus::Known::Gone, std::nullopt};
        return {EntryStatus::Known::Present, std::nullopt};
    }
    if (S_ISLNK(found.st_mode)) {
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0) return {EntryStatus::Known::Present, std::nullopt};
        found = target;
    }
    return {EntryStatus::Known::Present, found};
}

std::vector<EntryStatus> check_entries(std::vector<std::string> paths, const PathLook& look,
                                       std::chrono::steady_clock::time_point deadline) {
    const auto checks = std::make_shared<Checks>();
    checks->statuses.resize(paths.size());
    checks->paths = std::move(paths);
    checks->look = look;
    if (!start_checks(checks)) return std::move(checks->statuses);
    std::unique_lock lock(checks->lock);
    checks->changed.wait_until(lock, deadline, [&] { return checks->finished; });
    checks->given_up = true;
    checks->changed.notify_all();
    return checks->statuses;
}

}  // namespace trovex::finding
