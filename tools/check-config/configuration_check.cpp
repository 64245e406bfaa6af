/*
 * Turns a configuration directory into an exit status and a report. check_configuration loads the
 * file first: an error leads to not_used_report and ends there, while a usable Config goes to
 * used_report, which collects the prefix, log, browsing, thumbnail, finding and recent-file parts
 * from helpers that each return text. Only then is the log tried, and a failure adds a second part
 * to the report and changes the status.
 */
#include "configuration_check.hpp"

#include <chrono>
#include <variant>

#include "common/common.hpp"
#include "config/config.hpp"
#include "finding_report.hpp"
#include "log_access.hpp"
#include "shown_path.hpp"
#include "common/terminal_quoting.hpp"
#include "name_index/index_status.hpp"
#include "recent/glib_bookmarks.hpp"
#include "selection/selection.hpp"
#include "thumbnails/glib_names.hpp"
#include "thumbnails/thumbnailer_bus.hpp"

namespace trovex::check_config {
namespace {

// How long the check waits for a thumbnailer, which the bus may have to start.
constexpr std::chrono::seconds THUMBNAILER_WAIT{3};

// Where thumbnails come from while browsing, and whether a thumbnailer makes missing ones.
std::string thumbnails_report(const Config& config) {
    // Thumbnails belong to browsing, so either setting alone turns them off, and neither GLib nor
    // the bus is asked.
    if (!config.browse || !config.thumbnails) return "off";
    const thumbnails::GlibNames names;
    const std::optional<std::string> folder = names.thumbnail_folder();
    // An empty folder has two causes, told apart by loaded(): GLib is there but names no
    // directory, or GLib itself is missing and failure() says why.
    if (!folder) return "not shown: " + (names.loaded() ? std::string("GLib names no cache directory") : names.failure());
    std::string report = shown_path(*folder) + "; ";
    // The result holds either a failure text or the list of flavours. The folder is already in the
    // report by now, so it is shown in both cases.
    const auto flavours = thumbnails::thumbnailer_flavours(THUMBNAILER_WAIT);
    if (const auto* failure = std::get_if<std::string>(&flavours))
        return report + "no thumbnailer answers, so missing ones stay missing: " + printable(*failure);
    report.append("a thumbnailer answers (").append(thumbnails::THUMBNAILER_SERVICE).append(", flavours");
    for (const std::string& flavour : std::get<std::vector<std::string>>(flavours))
        report.append(" ").append(printable(flavour));
    return report + ")";
}

// What the plugin makes of the desktop's recent files, read as it reads them.
std::string recent_files_report() {
    const recent::GlibBookmarks& glib = recent::system_glib_bookmarks();
    // Asked before anything else, so that the list is neither located nor read when GLib is not
    // there to interpret it.
    if (const auto& problem = glib.problem()) return "recent files: not shown, GLib cannot be loaded: " + printable(*problem) + "\n";
    const std::string path = glib.list_path();
    const recent::ListReading reading =
        recent::read_recent_list(path, [&glib](std::string_view bytes) { return glib.local_files(bytes); });
    if (reading.problem) return "recent files: " + shown_path(path) + " cannot be read: " + printable(*reading.problem) + "\n";
    // No list and no problem is an ordinary state, so it must be told apart from the read failure
    // above.
    if (!reading.list) return "recent files: none yet, no list at " + shown_path(path) + "\n";
    return "recent files: " + std::to_string(reading.list->size()) + " entries in " + shown_path(path) + "\n";
}

std::string used_report(const std::string& file, std::string_view directory, const Config& config) {
    std::string report = shown_path(file);
    report.append(": used\nprefix: ").append(quoted_in_notation(config.prefix)).append("\nlog: ");
    // The log output joins `log` to the directory the same way.
    report.append(config.log ? shown_path(join_path(directory, *config.log)) : "none").append("\n");
    report.append("browsing: ")
        .append(config.browse ? "on, at most " + std::to_string(config.browse_limit) + " entries" : "off")
        .append("\nthumbnails: ")
        .append(thumbnails_report(config))
        .append("\nfinding: ")
        .append(finding_report(config, name_index::wall_clock_nanoseconds(), home_directory()))
        .append("\n");
    // This part brings its own line feed, unlike the values above, and is left out when browsing
    // is off.
    if (config.browse) report.append(recent_files_report());
    return report;
}

// A log that cannot be opened ends the plugin's initialisation: no prefix of
// this file takes effect, so it is worth a report of its own.
std::string log_problem_report(const std::string& file, const std::string& log_path, const FileOpenFailure& failure) {
    std::string report = shown_path(file);
    report.append(": the log ").append(shown_path(log_path)).append(" cannot be opened: ").append(failure.text());
    // The advice follows the kind of failure: a system error points to the directory or the
    // setting, the other case to a path that is not a regular file.
    report.append("\nThe plugin fails to start with this file (\"Failed to open log\"): ")
        .append(failure.kind == FileOpenFailure::Kind::System ? "create the log's directory or change `log`"
                                                              : "make `log` name a regular file")
        .append(".\n");
    return report;
}

std::string not_used_report(const std::string& file, const ConfigError& error) {
    std::string report = shown_path(file);
    report.append(": ");
    error.append_to(report);
    // Takes the prefix from a default-constructed Config, so the text follows the defaults when
    // they change.
    report.append("\nThe plugin does not use this file; it takes the defaults: prefix ")
        .append(quoted_in_notation(Config{}.prefix))
        .append(", no log.\n");
    return report;
}

}  // namespace

CheckOutcome check_configuration(std::string_view directory) {
    const std::string file = join_path(directory, CONFIG_FILE_NAME);
    const std::variant<Config, ConfigError> loaded = load_config(directory);
    // Returning here leaves only the Config alternative, so the std::get below cannot throw.
    if (const auto* error = std::get_if<ConfigError>(&loaded)) return {FILE_NOT_USED, not_used_report(file, *error)};
    const Config& config = std::get<Config>(loaded);
    std::string report = used_report(file, directory, config);
    if (config.log) {
        const std::string log_path = join_path(directory, *config.log);
        // The file itself is usable in this case, so the used report stays in front and only the
        // status and the added part tell of the log.
        if (const std::optional<FileOpenFailure> failure = log_open_failure(log_path))
            return {LOG_NOT_OPENED, report + log_problem_report(file, log_path, *failure)};
    }
    return {FILE_USED, report};
}

// Takes the two variables' values as arguments, so it does not read the environment itself.
std::optional<std::string> default_configuration_directory(const char* xdg_config_home, const char* home) {
    return launcher_configuration_directory(xdg_config_home, home);
}

}  // namespace trovex::check_config
