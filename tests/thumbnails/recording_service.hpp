// A thumbnailer service that records what it is asked, answers with a failure
// when told to, and holds its answer while held.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "thumbnails/thumbnailer_bus.hpp"

namespace trovex::thumbnails_testing {

struct Recorded {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<std::string>> calls;  // the URIs of each call
    std::vector<std::string> types;               // of all calls, in order
    std::optional<std::string> failure;           // what every call answers
    bool held = false;

    // Waits, at most 10 s, until `done` holds; whether it does.
    template <class Done>
    bool wait_until(Done done) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return done(*this); });
    }

    std::vector<std::string> all_uris() {
        const std::lock_guard guard(lock);
        std::vector<std::string> uris;
        for (const auto& call : calls) uris.insert(uris.end(), call.begin(), call.end());
        return uris;
    }

    void let_go() {
        const std::lock_guard guard(lock);
        held = false;
        changed.notify_all();
    }
};

class RecordingService final : public thumbnails::ThumbnailerService {
public:
    explicit RecordingService(std::shared_ptr<Recorded> recorded) : recorded_(std::move(recorded)) {}

    std::optional<std::string> queue(const std::vector<std::string>& uris,
                                     const std::vector<std::string>& types) override {
        std::unique_lock guard(recorded_->lock);
        recorded_->calls.push_back(uris);
        recorded_->types.insert(recorded_->types.end(), types.begin(), types.end());
        recorded_->changed.notify_all();
        recorded_->changed.wait(guard, [&] { return !recorded_->held; });
        return recorded_->failure;
    }

private:
    std::shared_ptr<Recorded> recorded_;
};

}  // namespace trovex::thumbnails_testing
