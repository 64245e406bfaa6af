// A bound on how long `trovex` may take to choose an application. GIO reads the
// desktop's application database and the target's file system without a time
// limit, and any of them may not answer (a FIFO where a file should be, a
// stalled mount); whatever the cause, the program then ends with a clear line.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace trovex::opener_utility {

// How long the choice may take: below the plugin's own wait for the program, so
// that the user's log says what did not answer.
inline constexpr std::chrono::seconds CHOICE_TIME_LIMIT{3};

class ChoiceWatchdog {
public:
    // [main thread] Unless disarmed within `limit`, writes `line` on standard
    // error and ends the process with `exit_status`, from a thread of its own,
    // which also ends a main thread stuck in a read that no signal interrupts.
    ChoiceWatchdog(std::chrono::milliseconds limit, std::string line, int exit_status);
    // Disarms.
    ~ChoiceWatchdog();
    ChoiceWatchdog(const ChoiceWatchdog&) = delete;
    ChoiceWatchdog& operator=(const ChoiceWatchdog&) = delete;

    // [main thread] The choice is made: the process is no longer ended.
    void disarm();

private:
    std::mutex lock_;
    std::condition_variable disarmed_signal_;
    bool disarmed_ = false;
    std::thread thread_;
};

}  // namespace trovex::opener_utility
