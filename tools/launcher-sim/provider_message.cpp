#include "provider_message.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "value_checks.hpp"

namespace launcher_sim {
namespace {

// A JSON string: the quote and the backslash after a backslash, the control
// characters as \b, \f, \n, \r, \t or \u00XX, every other byte as it is.
void append_json_string(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char character : text) {
        switch (character) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            default:
                if (static_cast<unsigned char>(character) < 0x20) {
                    char escape[7];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(character));
                    out.append(escape);
                } else {
                    out.push_back(character);
                }
        }
    }
    out.push_back('"');
}

void append_optional_string(std::string& out, const ROption<RString>& text) {
    if (text.tag == 0)
        append_json_string(out, text_of(text.value));
    else
        out.append("null");
}

void append_match(std::string& out, const Match& match) {
    out.append("{\"title\":");
    append_json_string(out, text_of(match.title));
    out.append(",\"description\":");
    append_optional_string(out, match.description);
    out.append(match.use_pango != 0 ? ",\"use_pango\":true,\"icon\":" : ",\"use_pango\":false,\"icon\":");
    append_optional_string(out, match.icon);
    out.append(",\"id\":");
    out.append(match.id.tag == 0 ? std::to_string(match.id.value) : "null");
    out.push_back('}');
}

}  // namespace

std::string matches_message(std::string_view name, std::string_view icon, const std::vector<Match>& matches) {
    std::string message = "{\"Matches\":{\"plugin\":{\"name\":";
    append_json_string(message, name);
    message.append(",\"icon\":");
    append_json_string(message, icon);
    message.append("},\"matches\":[");
    for (std::size_t k = 0; k < matches.size(); ++k) {
        if (k > 0) message.push_back(',');
        append_match(message, matches[k]);
    }
    message.append("]}}\n");
    return message;
}

std::optional<bool> socket_takes_at_once(std::string_view message) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
    bool taken = true;
    while (!message.empty()) {
        const ssize_t written = send(ends[0], message.data(), message.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            taken = false;
            break;
        }
        message.remove_prefix(static_cast<std::size_t>(written));
    }
    close(ends[0]);
    close(ends[1]);
    return taken;
}

}  // namespace launcher_sim
