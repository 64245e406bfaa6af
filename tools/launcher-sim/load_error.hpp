// How the stand-in's loader refuses a library: with the real loader's error kind.
#pragma once

#include <string>

namespace launcher_sim {

struct LoadError {
    std::string kind;    // the loader's error kind, e.g. "InvalidAbiHeader"
    std::string detail;
};

}  // namespace launcher_sim
