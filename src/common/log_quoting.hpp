// The forms in which the log shows texts, each a part for emit_event that builds
// its text only when the event is written. Every form keeps a line one line.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace trovex {

// A text between double quotes, with control, format, separator, private-use,
// surrogate and unassigned characters, combining marks (Grapheme_Extend), the
// backslash and the double quote escaped; the single quote is left alone. Bytes
// that are not UTF-8 are written as \xNN.
struct QuotedText {
    std::string_view text;
    void append_to(std::string& out) const;
};

// A variable's value between double quotes, escaped as QuotedText but with the
// single quote escaped too; bytes that are not UTF-8 are written as \xNN.
struct QuotedLossy {
    std::string_view value;
    void append_to(std::string& out) const;
};

// A text as it is, without quotes, but with its control characters escaped as
// QuotedText escapes them and bytes that are not UTF-8 written as \xNN, so that
// the text can neither end the line nor send the terminal a sequence.
struct ControlsEscaped {
    std::string_view text;
    void append_to(std::string& out) const;
};

// A word between double quotes, byte for byte: printable ASCII unchanged, tab,
// line feed, carriage return, both quotes and the backslash as two-character
// escapes, every other byte as \xnn.
struct QuotedBytes {
    std::string_view word;
    void append_to(std::string& out) const;
};

// The words of a command, each as QuotedBytes, separated by single spaces. A word
// containing a NUL byte cannot be passed on and shows as "<string-with-nul>".
struct CommandLine {
    std::span<const std::string_view> words;
    void append_to(std::string& out) const;
};

}  // namespace trovex
