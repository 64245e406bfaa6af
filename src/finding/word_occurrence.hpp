// Where a word occurs in a name: anywhere, at its start, at the start of one of
// its words; by canonical caseless matching and in exact case.
#pragma once

#include <cstdint>
#include <string_view>

#include "browsing/name_forms.hpp"
#include "finding/search_words.hpp"

namespace trovex::finding {

enum OccurrenceFlags : std::uint8_t {
    IN_NAME = 1,
    AT_NAME_START = 2,
    AT_WORD_START = 4,  // after a character that is not a letter or digit, or at a change from lower to upper case
};

struct Occurrence {
    std::uint8_t matching = 0;  // as the word's smart case asks: without case for a word in lower case
    std::uint8_t exact = 0;     // in exact case (canonical equivalence still counts)
};

// Makes the forms of names, keeping its memory from one name to the next.
class OccurrenceFinder {
public:
    // Where `word` occurs in `name`.
    Occurrence find(std::string_view name, const browsing::FragmentForms& word);

    // Whether `word` may occur in `name`, told from its bytes alone: false only
    // where find() finds it nowhere.
    static bool may_occur(std::string_view name, const browsing::FragmentForms& word);

private:
    std::uint8_t in_forms(std::string_view name, std::string_view form, std::string_view needle, bool caseless);

    browsing::FormWriter writer_;
    browsing::FormWriter suffix_writer_;
};

// [initialisation thread] Makes, once for the process, what finding looks up
// about names outside ASCII, which the first search would make otherwise.
void prepare_occurrences();

// Whether the forms of `code_point`, which is not ASCII, may hold ASCII bytes
// that a match ends at or passes.
bool may_give_ascii_form(char32_t code_point);

// Whether the forms of `name` may hold an ASCII word where its bytes do not:
// only through a character outside ASCII whose forms give such bytes, as the
// Kelvin sign, the ligatures and the sharp s do. The bytes of any other name
// hold every ASCII word its forms hold, in the same places.
bool gives_ascii_beyond_bytes(std::string_view name);

// Whether `needle`, a form, occurs in `form` where matching may begin and end:
// not inside a combining sequence, not inside a byte that is not UTF-8.
bool form_holds(std::string_view form, std::string_view needle);

}  // namespace trovex::finding
