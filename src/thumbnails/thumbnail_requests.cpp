// One lock over the waiting requests; the thread takes all that wait, sends
// them in one call, and sleeps until more come or it is let go.
#include "thumbnails/thumbnail_requests.hpp"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "logging/logging.hpp"

namespace trovex::thumbnails {

struct ThumbnailRequests::Core {
    std::unique_ptr<ThumbnailerService> service;  // used by the thread alone
    std::mutex lock;
    std::condition_variable work;
    std::vector<std::string> uris;   // waiting, with their types
    std::vector<std::string> types;
    bool started = false;
    bool unavailable = false;  // the service could not be asked: nothing more is sent
    bool let_go = false;
};

namespace {

using Core = ThumbnailRequests::Core;

// [requests thread] Sends what waits until let go, or until the service fails.
void send_requests(std::shared_ptr<Core> core) {
    std::unique_lock lock(core->lock);
    for (;;) {
        core->work.wait(lock, [&] { return core->let_go || !core->uris.empty(); });
        if (core->let_go) return;
        std::vector<std::string> uris = std::exchange(core->uris, {});
        std::vector<std::string> types = std::exchange(core->types, {});
        lock.unlock();
        const std::optional<std::string> failure = core->service->queue(uris, types);
        lock.lock();
        if (failure) {
            core->unavailable = true;
            core->uris.clear();
            core->types.clear();
            lock.unlock();
            emit_event(LogLevel::Info, "Thumbnails are not asked for: ", *failure);
            return;
        }
    }
}

}  // namespace

ThumbnailRequests::ThumbnailRequests(std::unique_ptr<ThumbnailerService> service)
    : core_(std::make_shared<Core>()) {
    core_->service = std::move(service);
}

ThumbnailRequests::~ThumbnailRequests() {
    const std::lock_guard lock(core_->lock);
    core_->let_go = true;
    core_->work.notify_all();
}

void ThumbnailRequests::ask(std::string uri, std::string type) {
    const std::lock_guard lock(core_->lock);
    if (core_->unavailable || core_->uris.size() >= MOST_WAITING_REQUESTS) return;
    core_->uris.push_back(std::move(uri));
    core_->types.push_back(std::move(type));
    if (!core_->started) {
        core_->started = true;
        try {
            // Detached: the thread holds the core, and ends when let go or when the service fails.
            std::thread(send_requests, core_).detach();
        } catch (const std::system_error&) {
            core_->unavailable = true;  // no thread to be had: the entries keep their icons
            return;
        }
    }
    core_->work.notify_one();
}

std::shared_ptr<ThumbnailRequests> system_thumbnail_requests() {
    // Kept for the process, so that a failing service is logged once, not at
    // each reset; never destroyed, as a query may still ask at the end of the process.
    static const auto* const requests =
        new std::shared_ptr<ThumbnailRequests>(std::make_shared<ThumbnailRequests>(session_bus_thumbnailer()));
    return *requests;
}

}  // namespace trovex::thumbnails
