// A pass over an index's names, each ended by a NUL, for the ones that may hold
// a word: those that hold its ASCII form (without case, or in exact case),
// and, where asked, those that hold a byte outside ASCII, which only their
// forms can tell about. A block of bytes is looked at a time, for the
// needle's first byte and its rarest later one at their distance; only the
// names that it lets through are looked at closely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace trovex::finding {

// How rare the bytes of `needle` are in file names, summed: higher for rarer.
unsigned needle_rarity(std::string_view needle);

class NameScan {
public:
    // A scan of `names` for `needle`, ASCII bytes, compared without case when
    // `caseless`, and for the names outside ASCII as well when `outside_ascii`;
    // an empty needle lets through only the names outside ASCII.
    NameScan(std::string_view names, std::string_view needle, bool caseless, bool outside_ascii = false);

    // From now on, of the names that hold the needle, only those that begin
    // with it are let through.
    void only_name_starts();

    // A name let through: its number among the names (counted by their NULs),
    // the offset of a byte inside it, and that of its NUL (or of the end).
    struct Candidate {
        std::uint32_t number;
        std::size_t inside;
        std::size_t end;
    };

    // The next name let through, after which the scan goes on with the name
    // after it; nothing at the end.
    std::optional<Candidate> next();

    // How far the scan has come: the number of the next name it looks at.
    std::uint32_t names_passed() const { return number_; }

    // What the scan lets through.
    enum class Through : std::uint8_t {
        OutsideAscii,
        Needle,
        NeedleAtStart,
        NeedleOrOutsideAscii,
        NeedleAtStartOrOutsideAscii,
    };

private:
    bool lets_through(std::size_t at) const;
    std::optional<Candidate> candidate_at(std::size_t at, std::uint32_t number);

    std::string_view names_;
    Through through_ = Through::OutsideAscii;
    unsigned char first_ = 0;
    unsigned char rare_ = 0;         // the needle's rarest byte after its first
    unsigned char first_case_ = 0;   // 0x20 where the byte is a letter compared without case
    unsigned char rare_case_ = 0;
    std::size_t rare_at_ = 0;        // how far the rare byte lies after the first; 0 without one
    std::size_t at_ = 0;             // where the scan goes on
    std::uint32_t number_ = 0;       // the number of the name that holds at_
};

}  // namespace trovex::finding
