// The polled request machinery: one worker thread per result request, request
// ids, polling and cancellation. What a worker computes is given to it.
#pragma once

#include <cstdint>

#include "boundary/records.hpp"

namespace trovex::boundary {

// [worker thread] The results for `query`, whose ownership it takes; never fails.
using Answer = FfiVector (*)(FfiString query) noexcept;

// [launcher thread] Starts a worker that computes `answer` for `query`; the new
// request replaces the current one. Returns its id at once.
std::uint64_t start_request(FfiString query, Answer answer);

// [launcher thread] Ready with the results once the worker of the current request
// `id` has finished, Cancelled for any other id, Pending otherwise. Never waits.
PollReply poll_request(std::uint64_t id);

}  // namespace trovex::boundary
