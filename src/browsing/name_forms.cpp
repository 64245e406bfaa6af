#include "browsing/name_forms.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#include "browsing/matching_tables.hpp"
#include "common/common.hpp"

namespace trovex::browsing {
namespace {

// A byte that is not UTF-8 is carried as this plus the byte.
constexpr char32_t NOT_UTF8_BASE = 0x110000;

// The Hangul syllables and the jamo they decompose into, by arithmetic.
constexpr char32_t SYLLABLE_FIRST = 0xAC00;
constexpr char32_t LEADING_FIRST = 0x1100;
constexpr char32_t VOWEL_FIRST = 0x1161;
constexpr char32_t TRAILING_FIRST = 0x11A7;
constexpr char32_t VOWELS = 21;
constexpr char32_t TRAILINGS = 28;
constexpr char32_t SYLLABLES = 19 * VOWELS * TRAILINGS;

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

char ascii_lower(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte; }

// The last row of a sorted table whose first code point is at most `code_point`.
template <class Row>
const Row* row_at_or_before(std::span<const Row> rows, char32_t code_point, char32_t Row::*first) {
    const auto after = std::upper_bound(rows.begin(), rows.end(), code_point,
                                        [first](char32_t value, const Row& row) { return value < row.*first; });
    return after == rows.begin() ? nullptr : &*(after - 1);
}

const unicode::Expansion* expansion_of(std::span<const unicode::Expansion> table, char32_t code_point) {
    const unicode::Expansion* row = row_at_or_before(table, code_point, &unicode::Expansion::code_point);
    return row != nullptr && row->code_point == code_point ? row : nullptr;
}

std::uint8_t combining_class(char32_t code_point) {
    if (code_point < 0x300) return 0;
    const unicode::CombiningClassRun* run =
        row_at_or_before(unicode::COMBINING_CLASSES, code_point, &unicode::CombiningClassRun::first);
    return run != nullptr && code_point <= run->last ? run->combining_class : 0;
}

// What `code_point` folds to when it folds to one code point; itself otherwise.
char32_t single_folding(char32_t code_point) {
    if (code_point < 0x80) return static_cast<char32_t>(ascii_lower(static_cast<char>(code_point)));
    const unicode::FoldingRun* run = row_at_or_before(unicode::SINGLE_FOLDING, code_point, &unicode::FoldingRun::first);
    if (run == nullptr || code_point > run->last || (code_point - run->first) % run->stride != 0) return code_point;
    return static_cast<char32_t>(static_cast<std::int32_t>(code_point) + run->offset);
}

bool folding_changes(char32_t code_point) {
    return single_folding(code_point) != code_point || expansion_of(unicode::EXPANDING_FOLDING, code_point) != nullptr;
}

bool is_lower_case_that_folds(char32_t code_point) {
    const unicode::CaseRange* range =
        row_at_or_before(unicode::LOWER_CASE_FOLDING, code_point, &unicode::CaseRange::first);
    return range != nullptr && code_point <= range->last;
}

// Calls `each` with each code point of `text`, which is valid UTF-8.
template <class Each>
void for_each_code_point(std::string_view text, Each each) {
    while (!text.empty()) {
        const utf8::Decoded decoded = utf8::decode_first(text);
        text.remove_prefix(decoded.length);
        each(decoded.code_point);
    }
}

// Calls `each` with each code point of the full canonical decomposition of `code_point`.
template <class Each>
void for_each_decomposed(char32_t code_point, Each each) {
    if (code_point >= SYLLABLE_FIRST && code_point < SYLLABLE_FIRST + SYLLABLES) {
        const char32_t index = code_point - SYLLABLE_FIRST;
        each(LEADING_FIRST + index / (VOWELS * TRAILINGS));
        each(VOWEL_FIRST + index % (VOWELS * TRAILINGS) / TRAILINGS);
        if (index % TRAILINGS != 0) each(TRAILING_FIRST + index % TRAILINGS);
        return;
    }
    const unicode::Expansion* decomposition =
        code_point < 0xC0 ? nullptr : expansion_of(unicode::CANONICAL_DECOMPOSITION, code_point);
    if (decomposition == nullptr) {
        each(code_point);
        return;
    }
    for_each_code_point(unicode::CANONICAL_DECOMPOSITION_TEXT.substr(decomposition->offset, decomposition->length),
                        each);
}

}  // namespace

// Puts each run of characters that go on a combining sequence in the order of
// their classes, keeping the order of those of one class.
void FormWriter::order_canonically(std::vector<Character>& characters) {
    for (std::size_t at = 1; at < characters.size(); ++at) {
        const Character moving = characters[at];
        if (moving.combining_class == 0) continue;
        std::size_t to = at;
        for (; to > 0 && characters[to - 1].combining_class > moving.combining_class; --to)
            characters[to] = characters[to - 1];
        characters[to] = moving;
    }
}

void FormWriter::decompose(std::string_view text) {
    characters_.clear();
    while (!text.empty()) {
        const utf8::Decoded decoded = utf8::decode_first(text);
        if (decoded.well_formed) {
            for_each_decomposed(decoded.code_point, [this](char32_t part) {
                characters_.push_back({part, combining_class(part)});
            });
        } else {
            for (const char byte : text.substr(0, decoded.length))
                characters_.push_back({NOT_UTF8_BASE + static_cast<unsigned char>(byte), 0});
        }
        text.remove_prefix(decoded.length);
    }
    order_canonically(characters_);
}

void FormWriter::fold() {
    folded_.clear();
    for (const Character& character : characters_) {
        const char32_t code_point = character.code_point;
        const unicode::Expansion* expansion =
            code_point < 0x80 || code_point >= NOT_UTF8_BASE ? nullptr
                                                             : expansion_of(unicode::EXPANDING_FOLDING, code_point);
        if (expansion != nullptr) {
            for_each_code_point(unicode::EXPANDING_FOLDING_TEXT.substr(expansion->offset, expansion->length),
                                [this](char32_t part) { folded_.push_back({part, combining_class(part)}); });
            continue;
        }
        const char32_t folded = code_point >= NOT_UTF8_BASE ? code_point : single_folding(code_point);
        folded_.push_back({folded, folded == code_point ? character.combining_class : combining_class(folded)});
    }
    // Folding can end a combining sequence (the ypogegrammeni becomes an iota)
    // and so change which characters are reordered.
    order_canonically(folded_);
    characters_.swap(folded_);
}

std::string_view FormWriter::form(std::string_view text, bool caseless) {
    // Most names are ASCII: their own decomposition, and folded a byte at a time.
    if (is_ascii(text)) {
        if (!caseless) return text;
        bytes_.resize(text.size());
        std::transform(text.begin(), text.end(), bytes_.begin(), ascii_lower);
        return bytes_;
    }
    decompose(text);
    if (caseless) fold();
    bytes_.clear();
    for (const Character& character : characters_) {
        if (character.code_point >= NOT_UTF8_BASE) {
            bytes_.push_back(NOT_UTF8);
            bytes_.push_back(static_cast<char>(character.code_point - NOT_UTF8_BASE));
            continue;
        }
        if (character.combining_class != 0) bytes_.push_back(CONTINUING);
        utf8::append_code_point(bytes_, character.code_point);
    }
    return bytes_;
}

bool begins_with(std::string_view form, std::string_view prefix) {
    return form.starts_with(prefix) &&
           (prefix.empty() || form.size() == prefix.size() || form[prefix.size()] != CONTINUING);
}

namespace {

// Eight bytes read as a big-endian number, so that numbers compare as the bytes.
std::uint64_t big_endian(const unsigned char* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return __builtin_bswap64(value);
}

// The ASCII capitals among eight bytes turned to small letters, all at once.
std::uint64_t ascii_lower_all(std::uint64_t bytes) {
    constexpr std::uint64_t ONES = 0x0101010101010101;
    const std::uint64_t above_at = bytes + ONES * (0x80 - 'A');       // high bit set from 'A' on
    const std::uint64_t above_z = bytes + ONES * (0x80 - ('Z' + 1));  // high bit set from '[' on
    const std::uint64_t capitals = (above_at & ~above_z) & (ONES * 0x80);
    return bytes | (capitals >> 2);  // 0x20, the difference between the cases
}

}  // namespace

FormKey caseless_key(std::string_view name, FormWriter& writer) {
    // A name whose first 16 bytes are ASCII begins its form with them, folded:
    // what comes after them cannot reach back.
    unsigned char start[FORM_KEY_BYTES] = {};
    const std::size_t taken = std::min(name.size(), FORM_KEY_BYTES);
    std::memcpy(start, name.data(), taken);
    std::uint64_t high = big_endian(start);
    std::uint64_t low = big_endian(start + 8);
    if (((high | low) & 0x8080808080808080) == 0) return {ascii_lower_all(high), ascii_lower_all(low)};

    const std::string_view form = writer.form(name, true);
    std::memset(start, 0, sizeof start);
    std::memcpy(start, form.data(), std::min(form.size(), FORM_KEY_BYTES));
    return {big_endian(start), big_endian(start + 8)};
}

bool has_upper_case(std::string_view text) {
    bool found = false;
    while (!text.empty() && !found) {
        const utf8::Decoded decoded = utf8::decode_first(text);
        text.remove_prefix(decoded.length);
        if (!decoded.well_formed) continue;
        // A capital with an accent is its letter and the accent.
        for_each_decomposed(decoded.code_point, [&found](char32_t part) {
            found = found || (folding_changes(part) && !is_lower_case_that_folds(part));
        });
    }
    return found;
}

}  // namespace trovex::browsing
