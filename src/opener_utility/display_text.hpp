// How `trovex` shows texts that come from outside (targets, paths, desktop entry
// values), so that every line it prints stays one line and shows every byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trovex::opener_utility {

// `text` between double quotes, with the double quote, the backslash and control
// characters escaped (\", \\, \t, \n, \r, \u{7f}) and bytes that are not UTF-8
// written as \xNN.
std::string quoted(std::string_view text);

// `text` unchanged when it is UTF-8 without control characters, else quoted().
std::string printable(std::string_view text);

// `text` as one word of a POSIX shell command line: bare when it needs no
// quoting, else between single quotes, else (control characters, bytes that are
// not UTF-8) in the $'...' form with \xNN escapes.
std::string shell_word(std::string_view text);

// The words as shell words, separated by single spaces.
std::string shell_command(const std::vector<std::string>& words);

}  // namespace trovex::opener_utility
