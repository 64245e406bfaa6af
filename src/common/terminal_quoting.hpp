// The forms in which the programs beside the plugin (the opener utility, the
// configuration check, the launcher stand-in) print texts that come from outside,
// so that every line they print stays one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// `text` between double quotes, with the double quote, the backslash and control
// characters escaped (\", \\, \t, \n, \r, and \u{...} for the others, the NUL
// included) and bytes that are not UTF-8 written as \xnn.
std::string terminal_quoted(std::string_view text);

// `text` unchanged when it is UTF-8 without control characters, else terminal_quoted().
std::string printable(std::string_view text);

// `text` as one word of a POSIX shell command line: bare when it needs no
// quoting, else between single quotes, else (control characters, bytes that are
// not UTF-8) in the $'...' form with \xnn escapes.
std::string shell_word(std::string_view text);

// The words as shell words, separated by single spaces.
std::string shell_command(const std::vector<std::string>& words);

// `text` as a quoted string of the configuration notation: between double
// quotes, with \", \\, \n, \r, \t, \0 and \u{...} for the other ASCII control
// characters; every other byte as it is.
std::string quoted_in_notation(std::string_view text);

// `text` between double quotes, with \" and \\ for the double quote and the
// backslash and \xnn for each ASCII control character; every other byte as it is.
std::string quoted_keeping_bytes(std::string_view text);

}  // namespace trovex
