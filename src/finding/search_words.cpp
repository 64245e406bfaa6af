/*
 * Splits a typed text into distinct words at white space, then breaks those that hold "/" into the
 * parts to look for in names. Each part keeps its word's index in the vector given to name_parts,
 * so it has meaning only beside that vector. Past MAX_WORDS either result is emptied, not cut
 * short.
 */
#include "finding/search_words.hpp"

#include <algorithm>

#include "common/character_properties.hpp"
#include "common/common.hpp"

namespace trovex::finding {
namespace {

SearchWord word_of(std::string_view text) { return {browsing::fragment_forms(text), std::string(text)}; }

void add_once(std::vector<SearchWord>& words, std::string_view text) {
    // Compared as typed, so "Foo foo foo" keeps two words.
    const bool known = std::any_of(words.begin(), words.end(), [&](const SearchWord& word) { return word.text == text; });
    if (!known) words.push_back(word_of(text));
}

}  // namespace

std::vector<SearchWord> search_words(std::string_view text) {
    std::vector<SearchWord> words;
    std::size_t word_start = 0;
    const auto end_word = [&](std::size_t at) {
        // Nothing lies between adjacent white space, so no empty word is added.
        if (at > word_start) add_once(words, text.substr(word_start, at - word_start));
    };
    for (std::size_t position = 0; position < text.size();) {
        const utf8::Decoded decoded = utf8::decode_first(text.substr(position));
        // Bytes that are not well-formed UTF-8 stay inside the word.
        if (decoded.well_formed && unicode::is_white_space(decoded.code_point)) {
            end_word(position);
            word_start = position + decoded.length;
        }
        position += decoded.length;
    }
    end_word(text.size());
    if (words.size() > MAX_WORDS) words.clear();
    return words;
}

std::vector<NamePart> name_parts(const std::vector<SearchWord>& words) {
    std::vector<NamePart> parts;
    for (std::size_t index = 0; index < words.size(); ++index) {
        const std::string_view text = words[index].text;
        if (text.find('/') == std::string_view::npos) {
            parts.push_back({words[index], index});
            continue;
        }
        // For "a//b" start goes 0, 2, 3, 5: "a", nothing, "b", end.
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t slash = std::min(text.find('/', start), text.size());
            if (slash > start) {
                NamePart part{word_of(text.substr(start, slash - start)), index};
                // Smart case is the whole word's.
                part.word.forms.exact_only = words[index].forms.exact_only;
                parts.push_back(std::move(part));
            }
            start = slash + 1;
        }
    }
    // Repeated parts count too: 20 words like "a/b" make 40, hence none.
    if (parts.size() > MAX_WORDS) parts.clear();
    return parts;
}

}  // namespace trovex::finding
