// The handler of std::terminate in a binary that carries the C++ runtime
// statically. The runtime's own, verbose handler names the exception's type in
// readable form and so brings in the runtime's symbol demangler, a sixth of the
// plugin's size; this one gives the type's mangled name and the failure's
// message, then aborts as the runtime's does.
#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace {

constinit std::atomic<bool> TERMINATING{false};

// [any thread] Reports why the process ends, then aborts it.
[[noreturn]] void report_and_abort() noexcept {
    if (TERMINATING.exchange(true)) {
        std::fputs("trovex: terminate called recursively\n", stderr);
        std::abort();
    }
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (type == nullptr) {
        std::fputs("trovex: terminate called without an active exception\n", stderr);
        std::abort();
    }
    std::fprintf(stderr, "trovex: terminate called after throwing an instance of '%s'\n", type->name());
    try {
        throw;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "  what():  %s\n", failure.what());
    } catch (...) {
    }
    std::abort();
}

}  // namespace

// The runtime's own definition of this variable is the only member of its static
// archive that refers to the verbose handler; defined here, that member is never
// linked in.
namespace __cxxabiv1 {
std::terminate_handler __terminate_handler = report_and_abort;
}  // namespace __cxxabiv1
