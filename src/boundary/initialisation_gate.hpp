// The count of initialisations begun and not yet ended, so that a query that
// arrives in between can wait for the one on its way.
#pragma once

#include <pthread.h>

#include <chrono>

namespace trovex::boundary {

// Constant-initialised and trivially destructible, so that a process-wide gate
// is never torn down while a thread still waits at it.
class InitialisationGate {
public:
    // [launcher thread] One more initialisation is on its way.
    void begin() noexcept;

    // [initialisation thread] One initialisation has ended, whether it stored a value or not.
    void end() noexcept;

    // [query thread] Waits until no initialisation is on its way, at most until
    // `deadline`; whether none is.
    bool wait_until_idle(std::chrono::steady_clock::time_point deadline) noexcept;

private:
    pthread_mutex_t lock_ = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t ended_ = PTHREAD_COND_INITIALIZER;
    unsigned pending_ = 0;
};

}  // namespace trovex::boundary
