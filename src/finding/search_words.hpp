// The words of a typed text, each in the forms that names are matched by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/entry_search.hpp"

namespace trovex::finding {

// More words than this find nothing: a word is a bit of a mask.
inline constexpr std::size_t MAX_WORDS = 32;

struct SearchWord {
    browsing::FragmentForms forms;  // smart case: exact only when it has an upper-case letter
    std::string text;               // as typed
};

// The words of `text`, split at white space, each taken once, in the order
// typed; none when there are more than MAX_WORDS.
std::vector<SearchWord> search_words(std::string_view text);

// Where a word is looked for in the names: the word itself, or, for one that
// holds "/" and so spans directories, each of its parts between slashes. Each
// names the word it stands for.
struct NamePart {
    SearchWord word;
    std::size_t of_word;
};

// The parts looked for in names; none when they would be more than MAX_WORDS.
std::vector<NamePart> name_parts(const std::vector<SearchWord>& words);

}  // namespace trovex::finding
