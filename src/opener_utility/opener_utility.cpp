#include "opener_utility.hpp"

#include <variant>

#include "association_files.hpp"
#include "command_line.hpp"
#include "desktop.hpp"
#include "exec_line.hpp"
#include "exit_status.hpp"
#include "file_system.hpp"
#include "query_report.hpp"
#include "target.hpp"

namespace trovex::opener_utility {
namespace {

Outcome failed(const Failure& failure, std::string output = {}) {
    return {failure.exit_status, std::move(output), failure.line};
}

// The first associations file that cannot be read, with GLib's reason.
std::optional<Failure> unreadable_associations(std::string_view target) {
    for (const std::string& file : association_files(base_directories_from_environment())) {
        if (const auto problem = association_file_problem(file))
            return target_failure(NO_APPLICATION, target, association_file_reason(file, *problem));
    }
    return std::nullopt;
}

ApplicationReport report_of(const Application& application, const std::variant<LocalFile, Address>& target) {
    ExecValues values{std::nullopt, {}, application.name, application.icon, application.desktop_file};
    if (const auto* file = std::get_if<LocalFile>(&target)) values.path = file->path;
    else values.uri = std::get<Address>(target).uri;
    const auto command = expand_exec(application.exec, values);
    return {application.id, application.name, application.desktop_file, command.value_or(std::vector<std::string>{}),
            application.in_terminal};
}

Outcome serve(const Request& request) {
    const Target classified = classify_target(request.target, current_directory());
    if (const auto* problem = std::get_if<TargetProblem>(&classified))
        return failed(target_failure(problem->exit_status, request.target, problem->reason));

    std::variant<LocalFile, Address> target = std::get_if<Address>(&classified) != nullptr
                                                  ? std::variant<LocalFile, Address>(std::get<Address>(classified))
                                                  : std::variant<LocalFile, Address>(std::get<LocalFile>(classified));
    std::string type;
    std::string shown;
    if (auto* file = std::get_if<LocalFile>(&target)) {
        file->path = canonical_path(file->path);
        if (const auto error = lookup_error(file->path))
            return failed(target_failure(TARGET_MISSING, request.target, unreachable_file_reason(*error)));
        type = content_type(file->path);
        shown = file->path;
    } else {
        const Address& address = std::get<Address>(target);
        type = "x-scheme-handler/" + address.scheme;
        shown = address.uri;
    }

    const bool querying = request.subcommand == Subcommand::Query;
    std::string output = querying ? target_report(shown, type) : std::string();
    if (const auto failure = unreadable_associations(request.target)) return failed(*failure, std::move(output));
    const auto application = default_application(type);
    if (!application) {
        const auto* address = std::get_if<Address>(&target);
        const std::string reason = address != nullptr ? no_scheme_handler_reason(address->scheme)
                                                      : no_application_reason(type);
        return failed(target_failure(NO_APPLICATION, request.target, reason), std::move(output));
    }
    if (querying) return {STARTED, output + application_report(report_of(*application, target)), {}};
    if (const auto problem = launch(*application, target))
        return failed(target_failure(START_FAILED, request.target,
                                     start_failure_reason(application->name, application->id, *problem)));
    return {STARTED, {}, {}};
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
