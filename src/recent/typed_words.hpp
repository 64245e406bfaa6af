// Which recent files a typed text asks for: every one for nothing typed, else
// those whose names hold each typed word, each word in smart case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/name_forms.hpp"

namespace trovex::recent {

struct TypedWord {
    std::string form;  // its canonical decomposition when `exact`, else its canonical caseless form
    bool exact;        // the word has an upper-case letter: names must hold it in that case
};

// [query thread] The words of `typed`, the query after the prefix, split at
// white space; nothing when it names a path to browse.
std::optional<std::vector<TypedWord>> typed_words(std::string_view typed);

// Whether `name` holds every word, each as whole characters; `caseless_form` is
// the name's canonical caseless form, needed only when a word is not exact, and
// `writer` makes its other form when one is.
bool holds_every_word(std::string_view name, std::string_view caseless_form, const std::vector<TypedWord>& words,
                      browsing::FormWriter& writer);

// Whether holds_every_word needs the caseless form.
bool needs_caseless_form(const std::vector<TypedWord>& words);

}  // namespace trovex::recent
