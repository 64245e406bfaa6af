/*
 * Makes launcher-owned strings and records in one process-wide ledger what becomes of their
 * buffers. make_host_string enters a buffer, and the destructor in the string's operations table
 * marks it released, whichever side calls it. The ledger's mutex guards the map and the counts
 * together, since releases can arrive on plugin threads. The waiting functions poll the ledger and
 * hold the mutex only for each look, so that a release can get in between.
 */
#include "host_values.hpp"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace launcher_sim {
namespace {

struct Ledger {
    std::mutex lock;
    // Entries stay after a release; without them a second release could not be told from that of a
    // foreign buffer.
    std::unordered_map<void*, bool> released;  // every buffer made, and whether it went back
    LedgerReport counts{0, 0, 0, 0};
};

Ledger& ledger() {
    static Ledger* instance = new Ledger;  // outlives every plugin thread
    return *instance;
}

// Only the address matters, as an identity for this executable.
const char HOST_IDENTITY = 0;

UTypeId host_type_id() {
    UTypeId id{&HOST_IDENTITY, {}};
    // Fifteen characters and the closing NUL fill the 16 bytes exactly.
    std::memcpy(id.type_id, "launcher-sim-u8", 16);
    return id;
}

// Called by the plugin, possibly on its own threads.
void host_destructor(RVec* vector) {
    Ledger& book = ledger();
    std::lock_guard lock(book.lock);
    const auto entry = book.released.find(vector->buffer);
    // A buffer that is not in the ledger is counted but not freed, as it may come from another
    // allocator.
    if (entry == book.released.end()) {
        ++book.counts.foreign_releases;
        return;
    }
    if (entry->second) {
        ++book.counts.double_releases;
        return;
    }
    // Marked and freed under the same lock, so of two threads releasing one buffer only the first
    // reaches free.
    entry->second = true;
    --book.counts.outstanding;
    std::free(vector->buffer);
}

void host_grow(RVec*, std::uint64_t, std::uint32_t) { std::abort(); }  // the plugin never grows our values
void host_shrink(RVec*) { std::abort(); }

// 0xF has one bit for each of the four operations in the table.
const RVecVTable HOST_BYTE_VTABLE{0xF, nullptr, host_type_id, host_destructor, host_grow, host_shrink};

}  // namespace

RString make_host_string(std::string_view text) {
    // An empty text still gets one byte, because malloc(0) may return null, which could not
    // identify the value in the ledger.
    const std::size_t capacity = text.empty() ? 1 : text.size();
    void* buffer = std::malloc(capacity);
    if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
    Ledger& book = ledger();
    std::lock_guard lock(book.lock);
    // malloc can hand out an address that was released earlier, so this also resets an old entry
    // to unreleased.
    book.released[buffer] = false;
    ++book.counts.handed_over;
    ++book.counts.outstanding;
    return RString{buffer, text.size(), capacity, &HOST_BYTE_VTABLE};
}

// The view borrows the string's buffer and must not outlive it.
static std::string_view text_of(const RString& text) {
    return {static_cast<const char*>(text.buffer), static_cast<std::size_t>(text.length)};
}

// The plain copy takes over the tags, the flag and the id; the strings that are present then get
// buffers of their own, so original and copy are released separately.
Match clone_match(const Match& match) {
    Match copy = match;
    copy.title = make_host_string(text_of(match.title));
    if (match.description.tag == 0) copy.description.value = make_host_string(text_of(match.description.value));
    if (match.icon.tag == 0) copy.icon.value = make_host_string(text_of(match.icon.value));
    return copy;
}

// The string's own table is used because a buffer has to go back to the allocator that made it.
void drop_string(RString& text) { text.vtable->destructor(&text); }

// With a tag other than 0 the option holds no string, and its value must not be touched.
void drop_match(Match& match) {
    drop_string(match.title);
    if (match.description.tag == 0) drop_string(match.description.value);
    if (match.icon.tag == 0) drop_string(match.icon.value);
}

LedgerReport ledger_report() {
    Ledger& book = ledger();
    std::lock_guard lock(book.lock);
    return book.counts;
}

// A buffer the ledger does not know counts as not released, so the wait then runs its full time
// and returns false.
bool wait_for_release(const void* buffer, int milliseconds) {
    const auto released = [buffer] {
        Ledger& book = ledger();
        std::lock_guard lock(book.lock);
        const auto entry = book.released.find(const_cast<void*>(buffer));
        return entry != book.released.end() && entry->second;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The ledger is looked at before the clock, so a wait of 0 milliseconds still checks once.
    while (!released()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Returns the last report even when time runs out; the caller has to look at `outstanding` to tell
// the two outcomes apart.
LedgerReport wait_for_releases(int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    LedgerReport report = ledger_report();
    while (report.outstanding != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        report = ledger_report();
    }
    return report;
}

}  // namespace launcher_sim
