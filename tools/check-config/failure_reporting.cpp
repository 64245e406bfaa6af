/*
 * Runs the check and turns an escaping exception or a failed write of the report into one line and
 * CHECK_FAILED.
 */
#include "failure_reporting.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "configuration_check.hpp"

namespace trovex::check_config {
namespace {

// Writes without allocating: memory may be what ran out.
int failed(const char* what, const char* detail) {
    std::fprintf(stderr, "trovex-check-config: %s%s%s; the check is incomplete\n", what, *detail ? ": " : "", detail);
    return CHECK_FAILED;
}

}  // namespace

int run_reporting_failures(const std::function<int()>& check) {
    int exit_status = CHECK_FAILED;
    try {
        exit_status = check();
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it.
        return failed("out of memory", "");
    } catch (const std::exception& failure) {
        return failed("the check failed", failure.what());
    } catch (...) {
        return failed("the check failed", "");
    }
    // Buffered output may reach its target only at this flush; ferror also catches a write that
    // failed earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error_number = errno;
        return failed("cannot write the report to standard output", std::strerror(error_number));
    }
    return exit_status;
}

}  // namespace trovex::check_config
