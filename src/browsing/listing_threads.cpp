/*
 * Keeps one process-wide list of the paths that admitted threads are on, under a single lock. A
 * path enters by admit_listing_thread, may be exchanged by move_listing_thread, and leaves by
 * release_listing_thread, so the list's length is the count of threads alive.
 */
#include "browsing/listing_threads.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace trovex::browsing {
namespace {

struct AdmittedThreads {
    std::mutex lock;
    std::vector<std::string> directories;  // one per thread alive: a few, looked through in turn
};

// Never destroyed: a listing thread may end while the process exits.
AdmittedThreads& admitted() {
    static AdmittedThreads& threads = *new AdmittedThreads;
    return threads;
}

}  // namespace

bool admit_listing_thread(const std::string& directory) {
    AdmittedThreads& threads = admitted();
    // Held from the checks through the push, so two callers cannot both take the last place or the
    // same directory.
    const std::lock_guard lock(threads.lock);
    if (threads.directories.size() >= LISTING_THREADS_AT_MOST) return false;
    if (std::find(threads.directories.begin(), threads.directories.end(), directory) != threads.directories.end())
        return false;
    threads.directories.push_back(directory);
    return true;
}

bool move_listing_thread(const std::string& from, const std::string& to) {
    AdmittedThreads& threads = admitted();
    const std::lock_guard lock(threads.lock);
    // Moving to the path the thread is already on also gives false, because its own entry is found
    // here.
    if (std::find(threads.directories.begin(), threads.directories.end(), to) != threads.directories.end())
        return false;
    const auto at = std::find(threads.directories.begin(), threads.directories.end(), from);
    if (at != threads.directories.end()) *at = to;
    return true;
}

void release_listing_thread(const std::string& directory) {
    AdmittedThreads& threads = admitted();
    const std::lock_guard lock(threads.lock);
    const auto at = std::find(threads.directories.begin(), threads.directories.end(), directory);
    // A directory that is not in the list is passed over, so releasing it again changes nothing
    // unless it has been admitted anew.
    if (at != threads.directories.end()) threads.directories.erase(at);
}

std::size_t listing_threads_alive() {
    AdmittedThreads& threads = admitted();
    const std::lock_guard lock(threads.lock);
    return threads.directories.size();
}

}  // namespace trovex::browsing
