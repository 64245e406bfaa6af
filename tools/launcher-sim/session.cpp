#include "session.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "host_values.hpp"
#include "quoting.hpp"

namespace launcher_sim {
namespace {

class Session {
public:
    Session(const LoadedPlugin& plugin, const SessionOptions& options) : plugin_(plugin), options_(options) {}

    std::vector<std::string> run() {
        const auto init = operation<void (*)(RString)>(0);
        const auto info = operation<PluginInfo (*)()>(1);
        const auto get_matches = operation<std::uint64_t (*)(RString)>(2);
        const auto poll_matches = operation<PollResult (*)(std::uint64_t)>(3);
        const auto handle_selection = operation<HandleResult (*)(Match)>(4);
        if (!problems_.empty()) return problems_;

        const RString directory = make_host_string(options_.config_directory);
        init(directory);
        show_info(info());
        // A person types only once the launcher is up; the plugin lets go of the
        // directory when its initialisation step has read the configuration.
        if (!wait_for_release(directory.buffer, options_.poll_timeout_ms))
            std::printf("initialisation still running after %d ms\n", options_.poll_timeout_ms);
        std::vector<Match> shown;
        if (!options_.queries.empty()) shown = run_queries(get_matches, poll_matches);
        if (options_.selection) select(shown, *options_.selection, handle_selection);
        for (Match& match : shown) drop_match(match);
        return problems_;
    }

private:
    template <class Function>
    Function operation(unsigned index) {
        const auto found = module_operation(plugin_.module, index);
        if (const auto* error = std::get_if<LoadError>(&found)) {
            problems_.push_back(error->kind + ": " + error->detail);
            return nullptr;
        }
        return reinterpret_cast<Function>(const_cast<void*>(std::get<const void*>(found)));
    }

    // A value the plugin made must be valid before the launcher touches it.
    bool check_vector(const RVec& vector, std::size_t alignment, const char* what) {
        if (vector.buffer == nullptr) return problem(what, "has a null buffer");
        if (reinterpret_cast<std::uintptr_t>(vector.buffer) % alignment != 0) return problem(what, "is misaligned");
        if (vector.length > vector.capacity && vector.capacity != 0) return problem(what, "is longer than its capacity");
        if (vector.capacity == 0 && vector.length != 0) return problem(what, "has elements without memory");
        if (vector.vtable == nullptr || vector.vtable->destructor == nullptr)
            return problem(what, "has no operations table");
        return true;
    }

    bool check_string(const RString& text, const char* what) {
        if (!check_vector(text, 1, what)) return false;
        if (!is_utf8(view(text))) return problem(what, "is not UTF-8");
        return true;
    }

    bool problem(const char* what, const char* fault) {
        problems_.push_back(std::string(what) + " " + fault);
        return false;
    }

    static std::string_view view(const RString& text) {
        return {static_cast<const char*>(text.buffer), static_cast<std::size_t>(text.length)};
    }

    void show_info(PluginInfo description) {
        if (check_string(description.name, "the plugin's name") && check_string(description.icon, "the plugin's icon"))
            std::printf("plugin: %s, icon %s\n", display_text(view(description.name)).c_str(),
                        display_text(view(description.icon)).c_str());
        drop_string(description.name);
        drop_string(description.icon);
    }

    std::vector<Match> run_queries(std::uint64_t (*get_matches)(RString), PollResult (*poll_matches)(std::uint64_t)) {
        std::vector<std::uint64_t> ids;
        for (const std::string& query : options_.queries) {
            ids.push_back(get_matches(make_host_string(query)));
            std::printf("query %s: request %llu\n", display_text(query).c_str(), static_cast<unsigned long long>(ids.back()));
        }
        for (std::size_t k = 0; k + 1 < ids.size(); ++k) {
            PollResult superseded = poll_matches(ids[k]);
            if (superseded.tag != 2) problems_.push_back("a superseded request was not answered Cancelled");
            if (superseded.tag == 0) take_matches(superseded.matches);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.poll_timeout_ms);
        for (unsigned polls = 1;; ++polls) {
            PollResult reply = poll_matches(ids.back());
            if (reply.tag == 0) {
                std::printf("request %llu: Ready after %u poll(s)\n", static_cast<unsigned long long>(ids.back()), polls);
                return take_matches(reply.matches);
            }
            if (reply.tag == 2) {
                problems_.push_back("the current request was answered Cancelled");
                return {};
            }
            if (reply.tag != 1) {
                problems_.push_back("poll_matches answered an unknown tag " + std::to_string(reply.tag));
                return {};
            }
            if (std::chrono::steady_clock::now() > deadline) {
                problems_.push_back("the request stayed Pending");
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Moves the matches out of the plugin's vector, then lets it free the buffer.
    std::vector<Match> take_matches(RVec& vector) {
        std::vector<Match> matches;
        if (!check_vector(vector, alignof(Match), "the result vector")) return matches;
        for (std::uint64_t k = 0; k < vector.length; ++k) {
            Match match;
            std::memcpy(&match, static_cast<const char*>(vector.buffer) + k * sizeof(Match), sizeof match);
            if (check_match(match)) matches.push_back(match);
        }
        vector.length = 0;
        vector.vtable->destructor(&vector);
        std::printf("%zu result(s)\n", matches.size());
        for (std::size_t k = 0; k < matches.size(); ++k) {
            std::printf("  [%zu] title %s", k, display_text(view(matches[k].title)).c_str());
            if (matches[k].description.tag == 0)
                std::printf(", description %s", display_text(view(matches[k].description.value)).c_str());
            std::printf("\n");
        }
        return matches;
    }

    bool check_match(const Match& match) {
        const auto optional_ok = [](std::uint8_t tag) { return tag == 0 || tag == 1; };
        if (!optional_ok(match.description.tag) || !optional_ok(match.icon.tag) || !optional_ok(match.id.tag))
            return problem("a result", "has an optional tag that is neither 0 nor 1");
        if (match.use_pango > 1) return problem("a result", "has a use_pango byte that is not a boolean");
        return check_string(match.title, "a result's title") &&
               (match.description.tag == 1 || check_string(match.description.value, "a result's description")) &&
               (match.icon.tag == 1 || check_string(match.icon.value, "a result's icon"));
    }

    void select(const std::vector<Match>& shown, std::size_t index, HandleResult (*handle_selection)(Match)) {
        if (index >= shown.size()) {
            problems_.push_back("there is no result " + std::to_string(index) + " to select");
            return;
        }
        HandleResult reply = handle_selection(clone_match(shown[index]));
        static constexpr const char* TAGS[] = {"Close", "Refresh", "Copy", "Stdout"};
        if (reply.tag > 3) {
            problems_.push_back("handle_selection answered an unknown tag " + std::to_string(reply.tag));
            return;
        }
        std::printf("selected [%zu]: %s\n", index, TAGS[reply.tag]);
        if (reply.tag >= 2 && check_vector(reply.payload, 1, "the selection's bytes")) drop_string(reply.payload);
    }

    const LoadedPlugin& plugin_;
    const SessionOptions& options_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> run_session(const LoadedPlugin& plugin, const SessionOptions& options) {
    return Session(plugin, options).run();
}

}  // namespace launcher_sim
