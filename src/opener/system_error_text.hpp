// The log's text of a system error.
#pragma once

#include <string>

namespace trovex {

// The C library's description of an error number, then " (os error N)", e.g.
// "No such file or directory (os error 2)"; a part for emit_event.
struct SystemErrorText {
    int error_number;
    void append_to(std::string& out) const;
};

}  // namespace trovex
