// The texts of the reasons why a configuration file is not used.
#include <string>
#include <variant>

#include "config/config.hpp"

namespace trovex {

void Malformed::append_to(std::string& out) const {
    out.append(std::to_string(line)).append(":").append(std::to_string(column)).append(": ").append(description);
}

std::string Malformed::text() const {
    std::string out;
    append_to(out);
    return out;
}

void ConfigError::append_to(std::string& out) const {
    if (const auto* unreadable = std::get_if<Unreadable>(&reason)) {
        out.append(unreadable->cause);
    } else {
        std::get<Malformed>(reason).append_to(out);
    }
}

std::string ConfigError::text() const {
    std::string out;
    append_to(out);
    return out;
}

}  // namespace trovex
