// A thumbnailer service, as the session bus offers one: the requests that make
// thumbnails, and whether a service answers.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace trovex::thumbnails {

inline constexpr char THUMBNAILER_SERVICE[] = "org.freedesktop.thumbnails.Thumbnailer1";

class ThumbnailerService {
public:
    virtual ~ThumbnailerService() = default;

    // [requests thread] Asks the service to make normal-sized thumbnails of the
    // files at `uris`, of `types` (one each); why it could not be asked when it
    // was not. May wait for the service's answer.
    virtual std::optional<std::string> queue(const std::vector<std::string>& uris,
                                             const std::vector<std::string>& types) = 0;
};

// The thumbnailer on the session bus, on a connection of its own made at the
// first request. Without a session bus named in the environment, no bus is
// started and every request fails.
std::unique_ptr<ThumbnailerService> session_bus_thumbnailer();

// [any thread] The flavours of the thumbnailer that answers on the session bus
// within `timeout`, or why none does.
std::variant<std::vector<std::string>, std::string> thumbnailer_flavours(std::chrono::milliseconds timeout);

}  // namespace trovex::thumbnails
