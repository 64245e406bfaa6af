/*
 * Carries out the single exchanges with a plugin that both sessions build on, and settles for each
 * value who releases it. What the plugin returns is checked, copied or printed, then released
 * through its own table; what it receives is a fresh string or a clone, so the caller's values
 * stay valid. Failures go into the caller's Problems and the session continues.
 */
#include "session_steps.hpp"

#include <cstdio>

#include "configuration_directory.hpp"
#include "host_values.hpp"
#include "common/common.hpp"
#include "common/terminal_quoting.hpp"

namespace launcher_sim {

std::optional<InfoText> take_info(PluginInfo info, Problems& problems) {
    std::optional<InfoText> text;
    // Copies the texts into strings of their own, because the plugin's buffers are released just
    // below.
    if (check_info(info, problems)) text = InfoText{std::string(text_of(info.name)), std::string(text_of(info.icon))};
    // Runs even when the check failed, so a readable name is released although the icon is bad; a
    // part without a destructor is passed over.
    for (RString* part : {&info.name, &info.icon})
        if (part->vtable != nullptr && part->vtable->destructor != nullptr) drop_string(*part);
    return text;
}

void show_info(const InfoText& info) {
    std::printf("plugin: %s, icon %s\n", trovex::quoted_keeping_bytes(info.name).c_str(), trovex::quoted_keeping_bytes(info.icon).c_str());
}

void show_matches(const std::vector<Match>& matches) {
    std::printf("%zu result(s)\n", matches.size());
    for (std::size_t k = 0; k < matches.size(); ++k) {
        std::printf("  [%zu] title %s", k, trovex::quoted_keeping_bytes(text_of(matches[k].title)).c_str());
        // Tag 0 means the optional value is present; with another tag the value must not be read.
        if (matches[k].description.tag == 0)
            std::printf(", description %s", trovex::quoted_keeping_bytes(text_of(matches[k].description.value)).c_str());
        if (matches[k].icon.tag == 0)
            std::printf(", icon %s", trovex::quoted_keeping_bytes(text_of(matches[k].icon.value)).c_str());
        std::printf("\n");
    }
}

const void* reset_plugin(void (*init)(RString), const void* earlier_directory, const ResetStep& step,
                         const SessionOptions& options, Problems& problems) {
    // Only a step that changes files has to wait. A bare reset calls init at once, even while the
    // earlier initialisation is still running.
    if (step.config || !step.moves_first.empty()) {
        if (!wait_for_release(earlier_directory, options.answer_timeout_ms))
            problems.add("the earlier initialisation kept the configuration directory");
    }
    for (const FileMove& move : step.moves_first) {
        const std::string from = trovex::join_path(options.config_directory, move.from);
        const std::string to = trovex::join_path(options.config_directory, move.to);
        // A failed move is noted, and the remaining moves and the init still take place.
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            problems.add("launcher-sim could not move " + trovex::quoted_keeping_bytes(move.from));
        } else {
            std::printf("moved %s to %s\n", trovex::quoted_keeping_bytes(move.from).c_str(),
                        trovex::quoted_keeping_bytes(move.to).c_str());
        }
    }
    // Written after the moves, so a step can move the old configuration file away before the new
    // text takes its place.
    if (step.config && !write_configuration(options.config_directory, *step.config))
        problems.add("launcher-sim could not rewrite the configuration file");
    std::printf("reset: init called again\n");
    const RString directory = make_host_string(options.config_directory);
    init(directory);
    // The string now belongs to the plugin. The address serves only to tell wait_for_release which
    // buffer to watch, so it must not be read through.
    return directory.buffer;
}

void select(const std::vector<Match>& shown, std::size_t index, HandleResult (*handle_selection)(Match),
            Problems& problems) {
    // Also covers an empty list: index 0 with no results is refused, since 0 >= 0.
    if (index >= shown.size()) {
        problems.add("there is no result " + std::to_string(index) + " to select");
        return;
    }
    // The plugin takes the match by value and owns it, so it gets a clone and the caller can still
    // drop `shown`.
    HandleResult reply = handle_selection(clone_match(shown[index]));
    static constexpr const char* TAGS[] = {"Close", "Refresh", "Copy", "Stdout"};
    // Must come before TAGS is indexed, which has entries for tags 0 to 3 only.
    if (reply.tag > 3) {
        problems.add("handle_selection answered an unknown tag " + std::to_string(reply.tag));
        return;
    }
    std::printf("selected [%zu]: %s\n", index, TAGS[reply.tag]);
    // Only Copy (2) and Stdout (3) carry bytes. For Close and Refresh the payload is neither
    // checked nor released.
    if (reply.tag >= 2 && check_vector(reply.payload, 1, "the selection's bytes", problems)) drop_string(reply.payload);
}

}  // namespace launcher_sim
