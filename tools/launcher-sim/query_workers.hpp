// The queries as anyrun-provider runs them: each typed query starts a new
// thread calling get_matches, never waited for by the provider, and the newest
// query supersedes the older ones. A superseded query's vector is released on
// its own worker thread; the current one's is handed to the launcher thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "abi.hpp"
#include "value_checks.hpp"
#include "worker_thread.hpp"

namespace launcher_sim {

enum class ReleasedOn { NotYet, WorkerThread, LauncherThread };

// What became of one query's vector, for the report.
struct QueryOutcome {
    std::string text;
    bool answered;          // get_matches returned
    std::size_t results;    // the vector's length when it was released
    ReleasedOn released_on;
};

class QueryWorkers {
public:
    using GetMatches = RVec (*)(RString);

    explicit QueryWorkers(GetMatches get_matches);
    ~QueryWorkers();  // lets go of the threads not yet waited for
    QueryWorkers(const QueryWorkers&) = delete;
    QueryWorkers& operator=(const QueryWorkers&) = delete;

    // [launcher thread] Types `text`: the query before it is superseded, and a
    // new thread calls get_matches with a launcher-made string.
    void type(const std::string& text);

    // [launcher thread] The vector answered to the last query typed, once its
    // thread has it; none when no answer came within `timeout_ms` (the query is
    // then given up, and its vector released on its thread when it comes).
    std::optional<RVec> take_current_answer(int timeout_ms);

    // [launcher thread] Records that the current vector was released on this thread.
    void released_current(std::size_t results);

    // [launcher thread] Waits up to `timeout_ms` for every thread to end and
    // joins them; when some still run, they are let go and a problem is added.
    // The problems the threads found in their vectors are added too.
    void wait_for_all(int timeout_ms, Problems& problems);

    // [launcher thread] In typing order; complete once wait_for_all returned.
    std::vector<QueryOutcome> outcomes();

private:
    struct State;  // shared with the threads, which may outlive this object

    std::shared_ptr<State> state_;
    std::vector<std::unique_ptr<WorkerThread>> threads_;  // threads_[k] runs query k; null if it never started
};

}  // namespace launcher_sim
