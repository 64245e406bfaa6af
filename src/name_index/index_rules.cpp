/*
 * Turns the rules of an index into the bytes of the file's rules section and back. Encoding writes
 * three counts, then each text behind its length; decoding reads them in the same order through
 * one reader, whose position moves forward with each successful read. Both sides must change
 * together, since nothing in the bytes names a field.
 */
#include "name_index/index_rules.hpp"

#include <cstdint>
#include <cstring>

#include "name_index/index_format.hpp"

namespace trovex::name_index {
namespace {

void append_number(std::string& out, std::uint32_t number) {
    char bytes[4];
    // The bytes keep this machine's order, which the header's byte order mark covers.
    std::memcpy(bytes, &number, sizeof bytes);
    out.append(bytes, sizeof bytes);
}

void append_text(std::string& out, std::string_view text) {
    append_number(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Reads the section front to back, every length checked against what is left.
class SectionReader {
public:
    explicit SectionReader(std::string_view section) : rest_(section) {}

    bool number(std::uint32_t& out) {
        if (rest_.size() < sizeof out) return false;
        std::memcpy(&out, rest_.data(), sizeof out);
        rest_.remove_prefix(sizeof out);
        return true;
    }

    bool text(std::string& out) {
        std::uint32_t length = 0;
        // After a failed read the length may already be consumed, so the reader is of no further
        // use and the caller gives up.
        if (!number(length) || length > rest_.size()) return false;
        out.assign(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return true;
    }

    bool at_end() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

}  // namespace

// Lists are written in the order given, so the same roots in another order encode differently. One
// root "/a" with nothing excluded takes 12 + 4 + 2 = 18 bytes.
std::string encoded_rules(const IndexRules& rules) {
    std::string out;
    append_number(out, rules.hidden ? 1 : 0);
    append_number(out, static_cast<std::uint32_t>(rules.roots.size()));
    append_number(out, static_cast<std::uint32_t>(rules.exclude.size()));
    for (const std::string& root : rules.roots) append_text(out, root);
    for (const std::string& name : rules.exclude) append_text(out, name);
    return out;
}

std::optional<IndexRules> decoded_rules(std::string_view section) {
    SectionReader reader(section);
    std::uint32_t hidden = 0;
    std::uint32_t root_count = 0;
    std::uint32_t exclude_count = 0;
    if (!reader.number(hidden) || !reader.number(root_count) || !reader.number(exclude_count)) return std::nullopt;
    // Checked before the resizes below, so a damaged count cannot ask for a huge allocation.
    if (hidden > 1 || root_count > MAX_ROOTS || exclude_count > MAX_EXCLUDED_NAMES) return std::nullopt;
    IndexRules rules;
    rules.hidden = hidden == 1;
    rules.roots.resize(root_count);
    rules.exclude.resize(exclude_count);
    for (std::string& root : rules.roots)
        if (!reader.text(root)) return std::nullopt;
    for (std::string& name : rules.exclude)
        if (!reader.text(name)) return std::nullopt;
    // Bytes left over mean that the counts and the contents disagree.
    if (!reader.at_end()) return std::nullopt;
    return rules;
}

}  // namespace trovex::name_index
