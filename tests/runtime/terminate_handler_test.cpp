// The small terminate handler, in a test linked with the static C++ runtime as
// the plugin is.
#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <stdexcept>

namespace {

// Ends a process in four ways and compares its signal and standard error with what the terminate
// handler should leave. GoogleTest runs each ending in a child process, so the abort does not stop
// the test program. An exception that leaves a noexcept function makes the runtime call
// std::terminate, which is what this helper is for.
void throw_through_noexcept(void (*raise)()) noexcept { raise(); }

struct TerminateCase {
    const char* name;
    void (*end)();
    const char* report;  // the whole standard error, as a regular expression
};

void PrintTo(const TerminateCase& c, std::ostream* out) { *out << c.name; }

// The type names are expected in their mangled form, so a thrown int is reported as 'i'.
const TerminateCase TERMINATE_CASES[] = {
    {"WithoutException", [] { std::terminate(); }, "^trovex: terminate called without an active exception\n$"},
    {"StandardException",
     [] { throw_through_noexcept([] { throw std::runtime_error("the cause"); }); },
     "^trovex: terminate called after throwing an instance of 'St13runtime_error'\n  what\\(\\):  the cause\n$"},
    {"OtherException", [] { throw_through_noexcept([] { throw 7; }); },
     "^trovex: terminate called after throwing an instance of 'i'\n$"},
    {"DuringUnwinding",
     [] {
         struct ThrowsWhenDestroyed {
             // Destructors are noexcept by default; without noexcept(false) the throw would end in
             // std::terminate even outside unwinding.
             ~ThrowsWhenDestroyed() noexcept(false) { throw std::logic_error("second"); }
         };
         try {
             // Destroyed while "first" unwinds the block, it throws "second" out of its
             // destructor. That calls std::terminate before the handler below is reached, and the
             // report names the second exception.
             ThrowsWhenDestroyed second;
             throw std::runtime_error("first");
         } catch (...) {
         }
     },
     "^trovex: terminate called after throwing an instance of 'St11logic_error'\n  what\\(\\):  second\n$"},
};

class TerminateHandlerDeathTest : public testing::TestWithParam<TerminateCase> {};

TEST_P(TerminateHandlerDeathTest, ReportsTheFailureAndAborts) {
    EXPECT_EXIT(GetParam().end(), testing::KilledBySignal(SIGABRT), GetParam().report);
}

// GoogleTest accepts only letters, digits and underscores here, so the name of a case must keep to
// them.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminateHandlerDeathTest, testing::ValuesIn(TERMINATE_CASES),
    [](const testing::TestParamInfo<TerminateCase>& info) { return std::string(info.param.name); });

}  // namespace
