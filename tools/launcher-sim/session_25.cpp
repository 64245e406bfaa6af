// anyrun-provider (interface 25): init and info on its main thread, each query
// on a new thread of its own calling get_matches, the newest query superseding
// the older ones. A vector is released whole, its matches with it: a superseded
// one on its worker thread, the current one on the main thread once its matches
// have been copied for the launcher's window, and the answer must fit the
// provider's socket at once. info is asked again for every response and
// selection, and must answer the same each time.
#include <cstdio>
#include <cstring>

#include "abi_25.hpp"
#include "host_values.hpp"
#include "provider_message.hpp"
#include "query_workers.hpp"
#include "common/common.hpp"
#include "common/terminal_quoting.hpp"
#include "session_steps.hpp"

namespace launcher_sim {
namespace {

using abi_25::EntryTable;

class Session {
public:
    Session(const LoadedPlugin& plugin, const SessionOptions& options) : plugin_(plugin), options_(options) {}

    std::vector<std::string> run() {
        const auto init = find_operation<decltype(EntryTable::init)>(plugin_, 0, problems_);
        info_ = find_operation<decltype(EntryTable::info)>(plugin_, 1, problems_);
        const auto get_matches = find_operation<decltype(EntryTable::get_matches)>(plugin_, 2, problems_);
        const auto handle_selection = find_operation<decltype(EntryTable::handle_selection)>(plugin_, 3, problems_);
        if (!init || !info_ || !get_matches || !handle_selection) return problems_.taken();

        // The provider starts answering as soon as init returns: no waiting here.
        const RString directory = make_host_string(options_.config_directory);
        init(directory);
        first_info_ = take_info(info_(), problems_);
        if (first_info_) show_info(*first_info_);
        const void* latest = directory.buffer;
        for (const ResetStep& step : options_.resets) latest = reset_plugin(init, latest, step, options_, problems_);

        QueryWorkers workers(get_matches);
        std::vector<Match> shown;
        if (!options_.queries.empty()) {
            for (const std::string& query : options_.queries) workers.type(query);
            if (const auto answer = workers.take_current_answer(options_.answer_timeout_ms)) {
                compare_info("a response");
                shown = show_and_release(*answer, workers);
            } else {
                problems_.add("get_matches did not answer the current query within " +
                              std::to_string(options_.answer_timeout_ms) + " ms");
            }
        }
        if (options_.selection) {
            compare_info("a selection");
            select(shown, *options_.selection, handle_selection, problems_);
        }
        for (Match& match : shown) drop_match(match);
        workers.wait_for_all(options_.answer_timeout_ms, problems_);
        report(workers.outcomes());
        return problems_.taken();
    }

private:
    // The window keeps its own copies (the provider sends the matches as text);
    // the plugin's vector is released whole, with its length untouched.
    std::vector<Match> show_and_release(RVec vector, QueryWorkers& workers) {
        std::vector<Match> copies;
        if (!check_vector(vector, alignof(Match), "the result vector", problems_)) return copies;
        std::vector<Match> matches;
        for (std::uint64_t k = 0; k < vector.length; ++k) {
            Match match;
            std::memcpy(&match, static_cast<const char*>(vector.buffer) + k * sizeof(Match), sizeof match);
            if (check_match(match, problems_)) matches.push_back(match);
        }
        show_matches(matches);
        check_message_size(matches);
        for (const Match& match : matches) copies.push_back(clone_match(match));
        const std::size_t results = vector.length;
        vector.vtable->destructor(&vector);
        workers.released_current(results);
        return copies;
    }

    // The provider writes the answer to the launcher without waiting.
    void check_message_size(const std::vector<Match>& matches) {
        const InfoText info = first_info_.value_or(InfoText{});
        const std::string message = matches_message(info.name, info.icon, matches);
        const std::optional<bool> taken = socket_takes_at_once(message);
        if (!taken)
            problems_.add("launcher-sim could not make a socket to send the answer through");
        else if (!*taken)
            problems_.add("the answer is " + std::to_string(message.size()) +
                          " bytes as the provider sends it, more than its socket takes at once: the provider fails "
                          "writing it (\"Resource temporarily unavailable (os error 11)\") and closes the "
                          "launcher's connection");
    }

    void compare_info(const char* occasion) {
        const auto again = take_info(info_(), problems_);
        if (first_info_ && again && *again != *first_info_)
            problems_.add("info answered " + trovex::quoted_keeping_bytes(again->name) + ", icon " + trovex::quoted_keeping_bytes(again->icon) +
                          " for " + occasion + ", not what it answered first");
    }

    static void report(const std::vector<QueryOutcome>& outcomes) {
        for (std::size_t k = 0; k < outcomes.size(); ++k) {
            const QueryOutcome& outcome = outcomes[k];
            const bool current = k + 1 == outcomes.size();
            std::printf("query %s: ", trovex::quoted_keeping_bytes(outcome.text).c_str());
            if (!current) std::printf("superseded, ");
            if (!outcome.answered) {
                std::printf("get_matches still running\n");
            } else if (outcome.released_on == ReleasedOn::NotYet) {
                std::printf("%zu result(s) not released\n", outcome.results);
            } else {
                std::printf("%zu result(s) released on %s\n", outcome.results,
                            outcome.released_on == ReleasedOn::WorkerThread ? "its worker thread" : "the main thread");
            }
        }
    }

    const LoadedPlugin& plugin_;
    const SessionOptions& options_;
    Problems problems_;
    PluginInfo (*info_)() = nullptr;
    std::optional<InfoText> first_info_;
};

}  // namespace

std::vector<std::string> run_session_25(const LoadedPlugin& plugin, const SessionOptions& options) {
    return Session(plugin, options).run();
}

}  // namespace launcher_sim
