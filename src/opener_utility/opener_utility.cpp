#include "opener_utility.hpp"

#include <variant>

#include "association_files.hpp"
#include "choice_watchdog.hpp"
#include "command_line.hpp"
#include "common/file_reading.hpp"
#include "desktop.hpp"
#include "exec_line.hpp"
#include "exit_status.hpp"
#include "file_system.hpp"
#include "query_report.hpp"
#include "recent_recording.hpp"
#include "target.hpp"

namespace trovex::opener_utility {
namespace {

using OpenTarget = std::variant<LocalFile, Address>;

Outcome failed(const Failure& failure, std::string output = {}) {
    return {failure.exit_status, std::move(output), failure.line};
}

// Far above any real associations file, low enough that no file can exhaust memory.
constexpr std::size_t ASSOCIATION_FILE_LIMIT = 16 * 1024 * 1024;

// Why the associations file at `path` cannot be read, or nothing when it can or
// when there is none.
std::optional<std::string> association_file_problem(const std::string& path) {
    const auto read = read_regular_file_within(path, ASSOCIATION_FILE_LIMIT);
    if (const auto* unreadable = std::get_if<UnreadableFile>(&read)) return unreadable->reason;
    if (const auto* content = std::get_if<FileContent>(&read)) return association_content_problem(content->bytes);
    return std::nullopt;
}

// The first associations file that cannot be read, with the reason.
std::optional<Failure> unreadable_associations(std::string_view target) {
    for (const std::string& file : association_files(base_directories_of_this_process())) {
        if (const auto problem = association_file_problem(file))
            return target_failure(NO_APPLICATION, target, association_file_reason(file, *problem));
    }
    return std::nullopt;
}

// The address GIO hands over for the target.
std::string address_of(const OpenTarget& target) {
    if (const auto* file = std::get_if<LocalFile>(&target)) return address_of_path(file->path);
    return std::get<Address>(target).uri;
}

ApplicationReport report_of(const Application& application, const OpenTarget& target) {
    ExecValues values;
    values.uri = address_of(target);
    values.path = path_of_address(values.uri);
    values.passes_addresses = application.passes_addresses;
    values.name = application.name_value;
    values.icon = application.icon;
    values.desktop_file = application.desktop_file;
    const auto command = expand_exec(application.exec, values);
    return {application.id, application.name, application.desktop_file, command.value_or(std::vector<std::string>{}),
            application.in_terminal};
}

// The target as applications get it: a local file by its canonical path.
OpenTarget open_target_of(const Target& classified) {
    if (const auto* address = std::get_if<Address>(&classified)) return *address;
    return LocalFile{canonical_path(std::get<LocalFile>(classified).path)};
}

// What the target shows as in the query report.
std::string shown(const OpenTarget& target) {
    if (const auto* file = std::get_if<LocalFile>(&target)) return file->path;
    return std::get<Address>(target).uri;
}

// The type that chooses the application: a file's MIME type, or the scheme's.
std::variant<std::string, Failure> type_of(std::string_view given, const OpenTarget& target) {
    if (const auto* address = std::get_if<Address>(&target)) return "x-scheme-handler/" + address->scheme;
    const std::string& path = std::get<LocalFile>(target).path;
    if (const auto error = lookup_error(path))
        return target_failure(TARGET_MISSING, given, unreachable_file_reason(*error));
    return content_type(path);
}

std::variant<Application, Failure> application_for(std::string_view given, const OpenTarget& target,
                                                    const std::string& type) {
    if (auto failure = unreadable_associations(given)) return std::move(*failure);
    if (auto application = default_application(type)) return std::move(*application);
    const auto* address = std::get_if<Address>(&target);
    return target_failure(NO_APPLICATION, given,
                          address != nullptr ? no_scheme_handler_reason(address->scheme) : no_application_reason(type));
}

// Adds the opened target to the desktop's recent files; the line for standard
// error when the list was left as it was.
std::string record_opening(const Application& application, const OpenTarget& target, const std::string& type) {
    // Without reading an address, its type is not known: GTK's recent manager then says the same.
    const bool local = std::holds_alternative<LocalFile>(target);
    return record_recent_use({address_of(target), local ? type : "application/octet-stream", application.name,
                              application.exec});
}

Outcome serve(const Request& request) {
    ChoiceWatchdog watchdog(CHOICE_TIME_LIMIT,
                            target_failure(NO_ANSWER, request.target, no_answer_reason(CHOICE_TIME_LIMIT.count())).line,
                            NO_ANSWER);
    const Target classified = classify_target(request.target, current_directory());
    if (const auto* problem = std::get_if<TargetProblem>(&classified))
        return failed(target_failure(problem->exit_status, request.target, problem->reason));
    const OpenTarget target = open_target_of(classified);
    const auto type = type_of(request.target, target);
    if (const auto* failure = std::get_if<Failure>(&type)) return failed(*failure);

    const bool querying = request.subcommand == Subcommand::Query;
    std::string output = querying ? target_report(shown(target), std::get<std::string>(type)) : std::string();
    const auto chosen = application_for(request.target, target, std::get<std::string>(type));
    if (const auto* failure = std::get_if<Failure>(&chosen)) return failed(*failure, std::move(output));
    const Application& application = std::get<Application>(chosen);
    if (querying) return {STARTED, output + application_report(report_of(application, target)), {}};
    watchdog.disarm();  // once started, an application is never reported as not chosen
    if (const auto problem = launch(application, address_of(target)))
        return failed(target_failure(START_FAILED, request.target,
                                     start_failure_reason(application.name, application.id, *problem)));
    return {STARTED, {}, request.records_recent ? record_opening(application, target, std::get<std::string>(type)) : ""};
}

}  // namespace

Outcome run_opener_utility(std::span<const std::string_view> arguments) {
    const Command command = parse_command_line(arguments);
    if (std::holds_alternative<ShowHelp>(command)) return {STARTED, std::string(USAGE), {}};
    if (std::holds_alternative<ShowVersion>(command)) return {STARTED, "trovex " TROVEX_VERSION "\n", {}};
    if (const auto* failure = std::get_if<Failure>(&command)) return failed(*failure);
    return serve(std::get<Request>(command));
}

}  // namespace trovex::opener_utility
