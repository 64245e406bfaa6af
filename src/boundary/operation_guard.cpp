/*
 * Writes the failure's message and the guarded function's position to standard error, then ends
 * the process.
 */
#include "boundary/operation_guard.hpp"

#include <cstdio>
#include <cstdlib>

#include "boundary/plugin_name.hpp"

namespace trovex::boundary {

void end_process_after_failure(const char* failure_message, GuardSite where) noexcept {
    // The failure's own message first, then the fixed report.
    std::fprintf(stderr, "%s: %s\n", PLUGIN_NAME, failure_message);
    std::fprintf(stderr, "\nfile:%s\nline:%u\n", where.file, where.line);
    std::fputs("Attempted to panic across the ffi boundary.\n", stderr);
    std::fputs("Aborting to handle the panic...\n\n", stderr);
    std::fflush(stderr);
    // std::exit does not unwind the stack, so destructors of local objects in the calling
    // functions do not run.
    std::exit(1);
}

}  // namespace trovex::boundary
