// Which recent files a typed text asks for: every one for nothing typed, else
// those whose names hold each typed word, each word in smart case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::recent {

struct TypedWord {
    std::string text;  // as typed when `exact`, else folded
    bool exact;        // the word has an upper-case letter: names must hold it as typed
};

// [query thread] The words of `typed`, the query after the prefix, split at
// white space; nothing when it names a path to browse.
std::optional<std::vector<TypedWord>> typed_words(std::string_view typed);

// Whether `name` holds every word; `folded_name` is the name folded, needed only
// when a word is not exact.
bool holds_every_word(std::string_view name, std::string_view folded_name, const std::vector<TypedWord>& words);

// Whether holds_every_word needs the folded name.
bool needs_folded_name(const std::vector<TypedWord>& words);

}  // namespace trovex::recent
