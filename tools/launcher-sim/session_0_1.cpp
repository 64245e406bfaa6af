// The launcher before 25.8 (interface 0.1.0): everything on its one thread,
// queries answered through requests that it polls every millisecond, the
// matches moved out of each vector before the vector is released.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "abi_0_1.hpp"
#include "host_values.hpp"
#include "common/common.hpp"
#include "common/terminal_quoting.hpp"
#include "session_steps.hpp"

namespace launcher_sim {
namespace {

using abi_0_1::EntryTable;
using abi_0_1::PollResult;

// One run on one thread. It keeps references to the plugin and the options, so both must outlive
// it, and gathers problems from each step until run hands them back.
class Session {
public:
    Session(const LoadedPlugin& plugin, const SessionOptions& options) : plugin_(plugin), options_(options) {}

    std::vector<std::string> run() {
        // The numbers are positions in the entry table. All five are looked up before the test
        // below, so one run reports each missing operation.
        const auto init = find_operation<decltype(EntryTable::init)>(plugin_, 0, problems_);
        const auto info = find_operation<decltype(EntryTable::info)>(plugin_, 1, problems_);
        const auto get_matches = find_operation<decltype(EntryTable::get_matches)>(plugin_, 2, problems_);
        const auto poll_matches = find_operation<decltype(EntryTable::poll_matches)>(plugin_, 3, problems_);
        const auto handle_selection = find_operation<decltype(EntryTable::handle_selection)>(plugin_, 4, problems_);
        if (!init || !info || !get_matches || !poll_matches || !handle_selection) return problems_.taken();

        const RString directory = make_host_string(options_.config_directory);
        init(directory);
        if (const auto description = take_info(info(), problems_)) show_info(*description);
        // A person types only once the launcher is up; the plugin lets go of the
        // directory when its initialisation step has read the configuration.
        wait_for_initialisation(directory.buffer);
        // Follows the buffer of the directory handed over last, since the next reset has to wait
        // for that one and not for the first.
        const void* latest = directory.buffer;
        for (const ResetStep& step : options_.resets) {
            latest = reset_plugin(init, latest, step, options_, problems_);
            wait_for_initialisation(latest);
        }
        std::vector<Match> shown;
        if (!options_.queries.empty()) shown = run_queries(get_matches, poll_matches);
        // Without queries `shown` is empty, so a selection is then reported as a problem instead
        // of reaching the plugin.
        if (options_.selection) select(shown, *options_.selection, handle_selection, problems_);
        // These matches were moved out of the plugin's vector, so the launcher owns them. The
        // selection got a clone, which leaves the originals to be dropped here.
        for (Match& match : shown) drop_match(match);
        return problems_.taken();
    }

private:
    void wait_for_initialisation(const void* directory) {
        // A timeout is only printed, not counted as a problem, and the session goes on.
        if (!wait_for_release(directory, options_.answer_timeout_ms))
            std::printf("initialisation still running after %d ms\n", options_.answer_timeout_ms);
    }

    // Sends off all queries before polling any, so the earlier ones are superseded by the time
    // they are asked about. The list must not be empty, because ids.back() is the current request.
    std::vector<Match> run_queries(std::uint64_t (*get_matches)(RString), PollResult (*poll_matches)(std::uint64_t)) {
        std::vector<std::uint64_t> ids;
        for (const std::string& query : options_.queries) {
            ids.push_back(get_matches(make_host_string(query)));
            std::printf("query %s: request %llu\n", trovex::quoted_keeping_bytes(query).c_str(), static_cast<unsigned long long>(ids.back()));
        }
        // Polls all but the last request, once each: with three queries, ids[0] and ids[1].
        // Writing k + 1 avoids the wrap that size() - 1 would give for an empty list.
        for (std::size_t k = 0; k + 1 < ids.size(); ++k) {
            PollResult superseded = poll_matches(ids[k]);
            if (superseded.tag != 2) problems_.add("a superseded request was not answered Cancelled");
            if (superseded.tag == 0) take_matches(superseded.matches);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.answer_timeout_ms);
        // Tag 0 is Ready and ends the loop with the matches, 1 is Pending and polls again, 2 is
        // Cancelled. Counting from 1 makes an answer to the first poll print as "1 poll(s)".
        for (unsigned polls = 1;; ++polls) {
            PollResult reply = poll_matches(ids.back());
            if (reply.tag == 0) {
                std::printf("request %llu: Ready after %u poll(s)\n", static_cast<unsigned long long>(ids.back()), polls);
                return take_matches(reply.matches);
            }
            if (reply.tag == 2) {
                problems_.add("the current request was answered Cancelled");
                return {};
            }
            if (reply.tag != 1) {
                problems_.add("poll_matches answered an unknown tag " + std::to_string(reply.tag));
                return {};
            }
            // Tested after the poll, so even a timeout of 0 ms asks the plugin once.
            if (std::chrono::steady_clock::now() > deadline) {
                problems_.add("the request stayed Pending");
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Moves the matches out of the plugin's vector, then lets it free the buffer.
    std::vector<Match> take_matches(RVec& vector) {
        std::vector<Match> matches;
        // On failure the vector is left as it is: neither its buffer nor its destructor can be
        // relied on.
        if (!check_vector(vector, alignof(Match), "the result vector", problems_)) return matches;
        for (std::uint64_t k = 0; k < vector.length; ++k) {
            Match match;
            std::memcpy(&match, static_cast<const char*>(vector.buffer) + k * sizeof(Match), sizeof match);
            // Only matches that pass are kept, so a selection index counts these and may differ
            // from the position in the plugin's vector.
            if (check_match(match, problems_)) matches.push_back(match);
        }
        // With length 0 the destructor finds no elements to release and frees only the buffer.
        // Otherwise it would also free the strings that `matches` now holds.
        vector.length = 0;
        vector.vtable->destructor(&vector);
        show_matches(matches);
        return matches;
    }

    const LoadedPlugin& plugin_;
    const SessionOptions& options_;
    Problems problems_;
};

}  // namespace

std::vector<std::string> run_session_0_1(const LoadedPlugin& plugin, const SessionOptions& options) {
    return Session(plugin, options).run();
}

}  // namespace launcher_sim
