/*
 * Runs get_matches for each query on a thread of its own and uses the query's fate to settle which
 * thread releases the vector. A worker that has its vector blocks until the launcher thread
 * decides: a superseded vector is released by the worker, the current one is handed over through
 * the query's answer. State holds the queries, one mutex and one condition variable, and each
 * worker shares its ownership, so a detached thread still finds it alive. The expected order is
 * type, take_current_answer, released_current once that vector is gone, wait_for_all, then
 * outcomes.
 */
#include "query_workers.hpp"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "host_values.hpp"

namespace launcher_sim {
namespace {

// Undecided holds the worker back. A newer query or wait_for_all turns it into Superseded,
// take_current_answer into Current, and a Current query whose answer is late falls back to
// Superseded.
enum class Fate { Undecided, Superseded, Current };

// Read and written under State's lock once its thread exists. It lives behind a unique_ptr because
// the worker keeps a reference to it while the list of queries may grow and move its elements.
struct Query {
    QueryOutcome outcome;
    Fate fate = Fate::Undecided;
    std::optional<RVec> answer;  // handed over to the launcher thread
    bool finished = false;       // its thread is done with it
};

// [worker thread] A vector nobody will show: checked like any other, then
// released whole, its matches with it.
bool release_unshown(RVec& vector, Problems& problems) {
    // A vector that fails the check is not passed to its destructor, and its query stays at
    // NotYet.
    if (!check_vector(vector, alignof(Match), "a superseded query's vector", problems)) return false;
    for (std::uint64_t k = 0; k < vector.length; ++k) {
        Match match;
        // A bytewise copy for checking only: the vector still owns the match, so dropping the copy
        // as well would release its strings twice.
        std::memcpy(&match, static_cast<const char*>(vector.buffer) + k * sizeof(Match), sizeof match);
        check_match(match, problems);
    }
    vector.vtable->destructor(&vector);
    return true;
}

}  // namespace

struct QueryWorkers::State {
    GetMatches get_matches;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Query>> queries;  // in typing order
    Problems problems;                             // found on the worker threads

    // [worker thread] What the provider's thread for one query does.
    void answer(Query& query, RString input) {
        // Called without the lock, so queries can overlap and a slow one does not block the
        // launcher thread in type.
        RVec vector = get_matches(input);
        std::unique_lock hold(lock);
        query.outcome.answered = true;
        query.outcome.results = vector.length;
        // The predicate also covers a fate set before get_matches returned, when the notification
        // has already passed.
        changed.wait(hold, [&] { return query.fate != Fate::Undecided; });
        if (query.fate == Fate::Current) {
            // Copies the vector's header, not its matches. From here the launcher thread has to
            // release it, and this thread must not touch it again.
            query.answer = vector;
        } else {
            // The plugin's destructor runs without the lock, so the launcher thread and other
            // workers can go on meanwhile.
            hold.unlock();
            const bool released = release_unshown(vector, problems);
            hold.lock();
            if (released) query.outcome.released_on = ReleasedOn::WorkerThread;
        }
        // Set last, after any release is recorded, so whoever sees it under the lock also sees the
        // final released_on.
        query.finished = true;
        changed.notify_all();
    }
};

QueryWorkers::QueryWorkers(GetMatches get_matches) : state_(std::make_shared<State>()) {
    state_->get_matches = get_matches;
}

// Decides no fate: a worker whose query is still Undecided would go on waiting, so wait_for_all
// has to come first.
QueryWorkers::~QueryWorkers() {
    for (const auto& thread : threads_)
        if (thread) thread->detach();
}

void QueryWorkers::type(const std::string& text) {
    Query* query = nullptr;
    {
        std::lock_guard hold(state_->lock);
        // Only the last query can be undecided, since each call settles the one before. A query
        // already taken as Current keeps its fate.
        if (!state_->queries.empty() && state_->queries.back()->fate == Fate::Undecided)
            state_->queries.back()->fate = Fate::Superseded;
        state_->queries.push_back(std::make_unique<Query>(
                Query{{text, false, 0, ReleasedOn::NotYet}, Fate::Undecided, std::nullopt, false}));
        query = state_->queries.back().get();
    }
    state_->changed.notify_all();
    const RString input = make_host_string(text);
    // The lambda copies the shared_ptr, which keeps State, and with it the query, alive after this
    // object is gone. A null result is stored too, so that threads_[k] still belongs to
    // queries[k].
    threads_.push_back(WorkerThread::start([state = state_, query, input] { state->answer(*query, input); }));
    if (threads_.back()) return;
    state_->problems.add("launcher-sim could not start a thread for a query");
    // No thread took the string over, so it is released here.
    drop_string(const_cast<RString&>(input));
    std::lock_guard hold(state_->lock);
    // Without this, take_current_answer and wait_for_all would sit out their whole timeout for a
    // query that has no thread.
    query->finished = true;
}

std::optional<RVec> QueryWorkers::take_current_answer(int timeout_ms) {
    std::unique_lock hold(state_->lock);
    if (state_->queries.empty()) return std::nullopt;
    Query& current = *state_->queries.back();
    current.fate = Fate::Current;
    state_->changed.notify_all();
    // The second condition ends the wait for a query whose thread never started; the answer
    // returned below is then empty.
    if (!state_->changed.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                                  [&] { return current.answer.has_value() || current.finished; })) {
        current.fate = Fate::Superseded;  // given up: its thread releases the vector when it comes
        state_->changed.notify_all();
        return std::nullopt;
    }
    // Taken out under the lock, so a vector is handed over once; a second call finds no answer and
    // returns none.
    std::optional<RVec> answer = current.answer;
    current.answer.reset();
    return answer;
}

// Needs at least one typed query, and is meant for the vector that take_current_answer returned,
// with the length it had before its release.
void QueryWorkers::released_current(std::size_t results) {
    std::lock_guard hold(state_->lock);
    state_->queries.back()->outcome.results = results;
    state_->queries.back()->outcome.released_on = ReleasedOn::LauncherThread;
}

void QueryWorkers::wait_for_all(int timeout_ms, Problems& problems) {
    std::unique_lock hold(state_->lock);
    // A query still undecided can only be the last one, if nobody asked for its answer.
    if (!state_->queries.empty() && state_->queries.back()->fate == Fate::Undecided) {
        state_->queries.back()->fate = Fate::Superseded;
        state_->changed.notify_all();
    }
    const auto all_finished = [&] {
        for (const auto& query : state_->queries)
            if (!query->finished) return false;
        return true;
    };
    // Gives the predicate's value at the end, so threads that finish right at the timeout still
    // count as finished.
    const bool finished = state_->changed.wait_for(hold, std::chrono::milliseconds(timeout_ms), all_finished);
    std::size_t running = 0;
    for (std::size_t k = 0; k < threads_.size(); ++k) {
        if (!threads_[k]) continue;
        if (state_->queries[k]->finished) {
            // Joining can block, so the lock is free for the other workers meanwhile.
            hold.unlock();
            threads_[k]->join();
            hold.lock();
        } else {
            threads_[k]->detach();
            ++running;
        }
        // Leaves null behind, so the destructor does not detach a thread that was already joined
        // or let go.
        threads_[k].reset();
    }
    hold.unlock();
    if (!finished)
        problems.add(std::to_string(running) + " get_matches call(s) still running after " +
                     std::to_string(timeout_ms) + " ms");
    // Comes after the joins, so what the finished workers found is included.
    for (std::string& found : state_->problems.taken()) problems.add(std::move(found));
}

std::vector<QueryOutcome> QueryWorkers::outcomes() {
    std::lock_guard hold(state_->lock);
    std::vector<QueryOutcome> outcomes;
    for (const auto& query : state_->queries) outcomes.push_back(query->outcome);
    return outcomes;
}

}  // namespace launcher_sim
