// The requests for missing thumbnails, sent to a thumbnailer service by a
// thread of their own, so that a query never waits for the service.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "thumbnails/thumbnailer_bus.hpp"

namespace trovex::thumbnails {

// Requests waiting to be sent at most; more are dropped.
inline constexpr std::size_t MOST_WAITING_REQUESTS = 64;

class ThumbnailRequests {
public:
    // [initialisation thread] Requests to `service`; its thread starts with the first request.
    explicit ThumbnailRequests(std::unique_ptr<ThumbnailerService> service);
    // Lets the thread go after what it is sending; it is not waited for.
    ~ThumbnailRequests();
    ThumbnailRequests(const ThumbnailRequests&) = delete;
    ThumbnailRequests& operator=(const ThumbnailRequests&) = delete;

    // [query thread] Asks for a thumbnail of the file at `uri`, of `type`,
    // without waiting. Dropped past MOST_WAITING_REQUESTS, and once the service
    // could not be asked: that is logged, once, and nothing is sent again.
    void ask(std::string uri, std::string type);

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

// [any thread] The requests to the thumbnailer on the session bus, made on the
// first call and kept for the process.
std::shared_ptr<ThumbnailRequests> system_thumbnail_requests();

}  // namespace trovex::thumbnails
