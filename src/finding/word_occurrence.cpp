#include "finding/word_occurrence.hpp"

#include <algorithm>
#include <optional>

#include "common/character_properties.hpp"
#include "common/common.hpp"
#include "finding/ascii_text.hpp"

namespace trovex::finding {
namespace {

bool is_ascii_lower(char32_t c) { return c >= 'a' && c <= 'z'; }
bool is_ascii_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }

bool is_letter_or_digit(char32_t c) {
    if (c < 0x80) return is_ascii_lower(c) || is_ascii_upper(c) || (c >= '0' && c <= '9');
    return c != '_' && unicode::is_name_character(c);
}

bool is_upper(char32_t c) {
    if (c < 0x80) return is_ascii_upper(c);
    std::string encoded;
    utf8::append_code_point(encoded, c);
    return browsing::has_upper_case(encoded);
}

bool is_lower(char32_t c) {
    if (c < 0x80) return is_ascii_lower(c);
    return is_letter_or_digit(c) && !(c >= '0' && c <= '9') && !is_upper(c);
}

// Whether a word of a name begins with `current`, after `previous`; a byte
// that is not UTF-8 is no letter (nullopt).
bool begins_word(std::optional<char32_t> previous, std::optional<char32_t> current) {
    if (!previous || !is_letter_or_digit(*previous)) return true;
    return current && is_lower(*previous) && is_upper(*current);
}

std::uint8_t ascii_occurrences(std::string_view name, std::string_view needle, bool caseless) {
    std::uint8_t flags = 0;
    if (needle.empty() || needle.size() > name.size()) return 0;
    for (std::size_t at = 0; at + needle.size() <= name.size(); ++at) {
        bool equal = true;
        for (std::size_t k = 0; k < needle.size() && equal; ++k)
            equal = (caseless ? ascii_lower(name[at + k]) : name[at + k]) == needle[k];
        if (!equal) continue;
        flags |= IN_NAME;
        if (at == 0) flags |= AT_NAME_START | AT_WORD_START;
        if (at > 0 && begins_word(static_cast<unsigned char>(name[at - 1]), static_cast<unsigned char>(name[at])))
            flags |= AT_WORD_START;
        if (flags & AT_WORD_START) break;  // nothing more to learn
    }
    return flags;
}

// The blocks of the characters whose forms may hold ASCII although they are
// not ASCII: the Latin letters, ligatures and symbols whose decomposition or
// folding gives ASCII (the word occurrence test checks every code point); each
// with where its characters' sets of ASCII bytes begin.
struct GivingBlock {
    char32_t first, end;
    std::size_t sets_at;
};
constexpr GivingBlock GIVING_BLOCKS[] = {
    {0x80, 0x380, 0}, {0x1E00, 0x2000, 0x300}, {0x2100, 0x2150, 0x500}, {0x2260, 0x2270, 0x550}, {0xFB00, 0xFB50, 0x560}};
constexpr std::size_t GIVING_CHARACTERS = 0x5B0;

// A set of ASCII bytes.
struct AsciiSet {
    std::uint64_t halves[2] = {0, 0};

    void add(unsigned char byte) { halves[byte >> 6] |= std::uint64_t{1} << (byte & 63); }
    void add(const AsciiSet& other) {
        halves[0] |= other.halves[0];
        halves[1] |= other.halves[1];
    }
    bool empty() const { return halves[0] == 0 && halves[1] == 0; }
    bool holds_all(std::string_view bytes) const {
        return std::all_of(bytes.begin(), bytes.end(), [&](char byte) {
            const auto b = static_cast<unsigned char>(byte);
            return (halves[b >> 6] >> (b & 63)) & 1;
        });
    }
};

// The ASCII bytes that a match may end at or pass in the forms of each
// character of the blocks, in exact case and without case, made once from the
// forms themselves: a byte followed by a combining character is neither, so
// the "e" of "é" is none.
class GivenAscii {
public:
    GivenAscii() {
        browsing::FormWriter writer;
        std::string encoded;
        for (const GivingBlock& block : GIVING_BLOCKS) {
            for (char32_t c = block.first; c < block.end; ++c) {
                encoded.clear();
                utf8::append_code_point(encoded, c);
                for (const bool caseless : {false, true}) {
                    AsciiSet& set = sets_[caseless][block.sets_at + (c - block.first)];
                    const std::string_view form = writer.form(encoded, caseless);
                    for (std::size_t at = 0; at < form.size(); ++at)
                        if (static_cast<unsigned char>(form[at]) < 0x80 &&
                            (at + 1 == form.size() || form[at + 1] != browsing::CONTINUING))
                            set.add(static_cast<unsigned char>(form[at]));
                }
            }
        }
    }

    // The set of `c`, which is not ASCII; nothing when it gives no ASCII.
    const AsciiSet* of(char32_t c, bool caseless) const {
        for (const GivingBlock& block : GIVING_BLOCKS) {
            if (c < block.first || c >= block.end) continue;
            const AsciiSet& set = sets_[caseless][block.sets_at + (c - block.first)];
            return set.empty() ? nullptr : &set;
        }
        return nullptr;
    }

private:
    AsciiSet sets_[2][GIVING_CHARACTERS];
};

const GivenAscii& given_ascii() {
    static const GivenAscii* const given = new GivenAscii;
    return *given;
}

// The ASCII bytes that the form of `name` may hold, and whether its characters
// outside ASCII give any.
struct AsciiReach {
    AsciiSet bytes;
    bool beyond_written = false;
};

AsciiReach ascii_reach(std::string_view name, bool caseless) {
    AsciiReach reach;
    const GivenAscii& given = given_ascii();
    while (!name.empty()) {
        const utf8::Decoded decoded = utf8::decode_first(name);
        if (decoded.length == 1 && static_cast<unsigned char>(name[0]) < 0x80) {
            reach.bytes.add(static_cast<unsigned char>(caseless ? ascii_lower(name[0]) : name[0]));
        } else if (decoded.well_formed) {
            if (const AsciiSet* set = given.of(decoded.code_point, caseless)) {
                reach.bytes.add(*set);
                reach.beyond_written = true;
            }
        }
        name.remove_prefix(decoded.length);
    }
    return reach;
}

// Whether `word` may occur in `name`, which is not ASCII. Most such names
// cannot hold an ASCII word: their forms lack one of its bytes, or hold ASCII
// only where their bytes do.
bool may_occur_outside_ascii(std::string_view name, const browsing::FragmentForms& word) {
    const std::string_view needle = word.exact_only ? word.exact : word.caseless;
    if (!is_ascii(needle)) return true;
    const AsciiReach reach = ascii_reach(name, !word.exact_only);
    if (!reach.bytes.holds_all(needle)) return false;
    return reach.beyond_written || ascii_occurrences(name, needle, !word.exact_only) != 0;
}

}  // namespace

bool OccurrenceFinder::may_occur(std::string_view name, const browsing::FragmentForms& word) {
    if (!is_ascii(name)) return may_occur_outside_ascii(name, word);
    // The forms of an ASCII name are its bytes, in lower case without case.
    const std::string_view needle = word.exact_only ? word.exact : word.caseless;
    return is_ascii(needle) && ascii_occurrences(name, needle, !word.exact_only) != 0;
}

bool may_give_ascii_form(char32_t code_point) {
    const GivenAscii& given = given_ascii();
    return given.of(code_point, false) != nullptr || given.of(code_point, true) != nullptr;
}

bool gives_ascii_beyond_bytes(std::string_view name) {
    const GivenAscii& given = given_ascii();
    while (!name.empty()) {
        const utf8::Decoded decoded = utf8::decode_first(name);
        if (decoded.well_formed && decoded.code_point >= 0x80 &&
            (given.of(decoded.code_point, false) != nullptr || given.of(decoded.code_point, true) != nullptr))
            return true;
        name.remove_prefix(decoded.length);
    }
    return false;
}

void prepare_occurrences() { given_ascii(); }

bool form_holds(std::string_view form, std::string_view needle) {
    if (needle.empty()) return true;
    for (std::size_t at = form.find(needle); at != std::string_view::npos; at = form.find(needle, at + 1)) {
        const std::size_t end = at + needle.size();
        if ((end == form.size() || form[end] != browsing::CONTINUING) && (at == 0 || form[at - 1] != browsing::NOT_UTF8))
            return true;
    }
    return false;
}

std::uint8_t OccurrenceFinder::in_forms(std::string_view name, std::string_view form, std::string_view needle,
                                        bool caseless) {
    if (!form_holds(form, needle)) return 0;
    std::uint8_t flags = IN_NAME;
    if (browsing::begins_with(form, needle)) return flags | AT_NAME_START | AT_WORD_START;
    // A word can begin only at a character that begins a combining sequence,
    // whose form is the end of the name's.
    std::optional<char32_t> previous;
    for (std::size_t at = 0; at < name.size();) {
        const utf8::Decoded decoded = utf8::decode_first(name.substr(at));
        const std::optional<char32_t> current =
            decoded.well_formed ? std::optional<char32_t>(decoded.code_point) : std::nullopt;
        if (at > 0 && begins_word(previous, current) &&
            browsing::begins_with(suffix_writer_.form(name.substr(at), caseless), needle))
            return flags | AT_WORD_START;
        previous = current;
        at += decoded.length;
    }
    return flags;
}

Occurrence OccurrenceFinder::find(std::string_view name, const browsing::FragmentForms& word) {
    Occurrence occurrence;
    if (is_ascii(name)) {
        // The forms of an ASCII name are its bytes, in lower case without case.
        occurrence.exact = is_ascii(word.exact) ? ascii_occurrences(name, word.exact, false) : 0;
        if (word.exact_only) {
            occurrence.matching = occurrence.exact;
        } else {
            occurrence.matching = is_ascii(word.caseless) ? ascii_occurrences(name, word.caseless, true) : 0;
        }
        return occurrence;
    }
    if (!may_occur_outside_ascii(name, word)) return occurrence;
    // An exact occurrence is one without case too.
    if (!word.exact_only) {
        occurrence.matching = in_forms(name, writer_.form(name, true), word.caseless, true);
        if (occurrence.matching == 0) return occurrence;
    }
    occurrence.exact = in_forms(name, writer_.form(name, false), word.exact, false);
    if (word.exact_only) occurrence.matching = occurrence.exact;
    return occurrence;
}

}  // namespace trovex::finding
