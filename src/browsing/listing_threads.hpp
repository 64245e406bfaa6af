// The listing threads of the whole process, counted across every cache (each
// reset makes a new one) with the directory each reads, and among them the
// threads that look at found entries, each with the path it is on: a thread
// stuck in a stalled file system stays counted until its read ends, and no
// second thread is let in for the same path meanwhile.
#pragma once

#include <cstddef>
#include <string>

namespace trovex::browsing {

// Listing threads alive at once in the process, stuck ones included. Each is
// one stalled directory at most, so this many stalled directories end browsing
// until one of their reads ends.
inline constexpr std::size_t LISTING_THREADS_AT_MOST = 16;

// [query thread] Counts a thread that is to read `directory`; false when every
// allowed thread is alive or one is already reading `directory`.
bool admit_listing_thread(const std::string& directory);

// [listing thread] Counts the thread that is on `from` as being on `to`
// instead; false, and still on `from`, when another thread is on `to`.
bool move_listing_thread(const std::string& from, const std::string& to);

// [listing thread] Counts the thread admitted for `directory` as ended.
void release_listing_thread(const std::string& directory);

// [any thread]
std::size_t listing_threads_alive();

}  // namespace trovex::browsing
