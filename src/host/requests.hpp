// The request machinery: the initialisation thread, one worker thread per
// result request, request ids, polling and cancellation.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/config.hpp"
#include "host/records.hpp"

namespace trovex::host {

using InitialisationStep = State (*)(std::string_view directory);
using Matching = FfiVector (*)(std::string_view query, const State& state);

// [launcher thread] Starts a detached thread that owns `directory`, builds the
// State with `step` under the write lock and stores it. Returns at once.
void start_initialisation(FfiString directory, InitialisationStep step);

// [launcher thread] Starts a worker that owns `query` and runs `matching` under
// the read lock; the new request replaces the current one. Returns its id.
std::uint64_t start_request(FfiString query, Matching matching);

// [launcher thread] Ready with the results once the worker of the current request
// `id` has finished, Cancelled for any other id, Pending otherwise. Never waits.
PollReply poll_request(std::uint64_t id);

}  // namespace trovex::host
