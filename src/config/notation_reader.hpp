// The state of one reading of the configuration notation: the position in the
// text, the nesting budget, the enabled extension and the first failure.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "config/config.hpp"
#include "config/notation_characters.hpp"

namespace trovex::config_detail {

// How many levels of nesting a reading may use, the record's own included.
inline constexpr int NESTING_BUDGET = 128;

class NotationReader {
public:
    explicit NotationReader(std::string_view text) : text_(text) {}

    std::string_view text() const { return text_; }
    std::size_t offset() const { return offset_; }
    bool at_end() const { return offset_ >= text_.size(); }

    // The byte `ahead` places after the position, or END_OF_TEXT.
    int peek(std::size_t ahead = 0) const {
        const std::size_t at = offset_ + ahead;
        return at < text_.size() ? static_cast<unsigned char>(text_[at]) : END_OF_TEXT;
    }

    bool starts_with(std::string_view token) const { return text_.substr(offset_).starts_with(token); }

    // Whether `word` stands here without an identifier character after it.
    bool word_ahead(std::string_view word) const {
        return starts_with(word) && !is_identifier_character(peek(word.size()));
    }

    void advance(std::size_t count) { offset_ += count; }

    // Steps over `byte`, or fails with what was expected there.
    bool consume(char byte, std::string_view expected);

    bool implicit_some() const { return implicit_some_; }
    void enable_implicit_some() { implicit_some_ = true; }

    // Takes one level of the nesting budget, or fails when none is left.
    bool take_level();
    void return_level() { ++levels_left_; }

    // Each records the failure, unless one is already recorded, and returns false
    // so that a reading function can end with `return reader.fail(...)`.
    bool fail(std::string description) { return fail_at(offset_, std::move(description)); }
    bool fail_at(std::size_t offset, std::string description);
    // Fails with "expected <expected>, found <what stands here>".
    bool fail_expected(std::string_view expected);

    // The recorded failure, with its line and column.
    Malformed failure() const;

    // How the text at `offset` reads in a description: `word`, `:`, "the end of
    // the text", ...
    std::string describe_at(std::size_t offset) const;
    // "line L, column C" of `offset`, for descriptions that point back.
    std::string position_text(std::size_t offset) const;

private:
    std::string_view text_;
    std::size_t offset_ = 0;
    int levels_left_ = NESTING_BUDGET;
    bool implicit_some_ = false;
    bool failed_ = false;
    std::size_t failure_offset_ = 0;
    std::string failure_description_;
};

// The parts one after another, for the descriptions of failures.
std::string joined(std::initializer_list<std::string_view> parts);

// Reads one part of the text inside one further level of the nesting budget.
template <class ReadPart>
bool read_nested(NotationReader& reader, ReadPart read_part) {
    if (!reader.take_level()) return false;
    const bool read_well = read_part();
    reader.return_level();
    return read_well;
}

}  // namespace trovex::config_detail
