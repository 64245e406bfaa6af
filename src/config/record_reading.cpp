// The document: extension attributes, then the one record with its fields.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config.hpp"
#include "config/notation_parts.hpp"

namespace trovex {
namespace config_detail {
namespace {

// Of the three names, only `implicit_some` changes the reader's state; read_optional_string and
// read_some_string consult it later. `start` is taken before the name is read, so an unknown name
// is reported where it begins and not where it ends.
bool read_extension_name(NotationReader& reader) {
    const std::size_t start = reader.offset();
    std::string_view name;
    if (!read_identifier(reader, name, "an extension name")) return false;
    if (name == "implicit_some") {
        reader.enable_implicit_some();
        return true;
    }
    // Accepted for files shared with other readers; neither changes how this record reads.
    if (name == "unwrap_newtypes" || name == "unwrap_variant_newtypes") return true;
    return reader.fail_at(start, joined({"unknown extension `", name,
                                         "`; the known ones are `implicit_some`, `unwrap_newtypes` and "
                                         "`unwrap_variant_newtypes`"}));
}

// "#![enable(name, ...)]", with gaps after every token.
bool read_extension_attribute(NotationReader& reader) {
    // read_document has only peeked at the `#`, so it is stepped over here.
    reader.advance(1);
    if (!read_gap(reader) ||
        !reader.consume('!',
                        "`!` after `#` (`#` opens an attribute such as `#![enable(implicit_some)]`; "
                        "comments are written `//` or `/* */`)") ||
        !read_gap(reader) || !reader.consume('[', "`[` after `#!`") || !read_gap(reader)) {
        return false;
    }
    if (!reader.word_ahead("enable")) return reader.fail_expected("`enable` in `#![...]`");
    // word_ahead only looks, so the word must be passed by hand; 6 is the length of `enable`.
    reader.advance(6);
    if (!read_gap(reader) || !reader.consume('(', "`(` after `enable`") || !read_gap(reader)) return false;
    // An empty `enable()` has to be refused before read_items, which accepts a body that closes at
    // once, as read_find_roots relies on for `[]`.
    if (reader.peek() == ')') return reader.fail_expected("an extension name");
    return read_items(reader, ')', "`,` or `)` after the extension name",
                      [&] { return read_extension_name(reader); }) &&
           read_gap(reader) && reader.consume(']', "`]` to close the attribute");
}

// The fields read so far; a field given twice is caught by these flags.
struct RecordFields {
    // Starts with the defaults of Config, so a field absent from the record keeps its default.
    // read_record hands it on only once the whole record has been accepted.
    Config config;
    // Besides catching a repeat, this flag is what read_record checks to require the field.
    bool prefix_seen = false;
    bool log_seen = false;
    bool browse_seen = false;
    bool browse_limit_seen = false;
    bool thumbnails_seen = false;
    bool find_roots_seen = false;
    bool find_exclude_seen = false;
    bool find_hidden_seen = false;
    bool find_seen = false;
    bool find_refresh_seen = false;

    // Marks `name` as read; false when it was read before.
    bool first_time(std::string_view name) {
        // The names here must match those in read_field_value. A field handled there but absent
        // here could be given twice, and the second value would replace the first.
        bool* seen = name == "prefix" ? &prefix_seen : name == "log" ? &log_seen : name == "browse" ? &browse_seen
                   : name == "browse_limit" ? &browse_limit_seen : name == "thumbnails" ? &thumbnails_seen
                   : name == "find_roots" ? &find_roots_seen : name == "find_exclude" ? &find_exclude_seen
                   : name == "find_hidden" ? &find_hidden_seen : name == "find" ? &find_seen
                   : name == "find_refresh" ? &find_refresh_seen : nullptr;
        // An unknown name has no flag and counts as new each time, so fields that will be skipped
        // may repeat.
        if (seen == nullptr) return true;
        const bool first = !*seen;
        *seen = true;
        return first;
    }
};

// Only the first byte is examined, so a word such as `red` passes too; under `implicit_some`,
// read_string then looks further and fails on it.
bool string_ahead(const NotationReader& reader) { return reader.peek() == '"' || reader.peek() == 'r'; }

// After "Some" and its gap: "(" string ")", or with implicit_some a bare string.
bool read_some_string(NotationReader& reader, std::string& value) {
    // With `implicit_some` on, both `Some("a")` and `Some "a"` give the string a; with it off, the
    // parenthesis is required.
    if (reader.peek() != '(') {
        if (!reader.implicit_some()) return reader.fail_expected("`(` after `Some`");
        return read_nested(reader, [&] { return read_string(reader, &value, "`(` or a string after `Some`"); });
    }
    reader.advance(1);
    if (!read_gap(reader) ||
        !read_nested(reader, [&] { return read_string(reader, &value, "a string in `Some(...)` for `log`"); }) ||
        !read_gap(reader)) {
        return false;
    }
    // One trailing comma is allowed, as in `Some("a",)`; a second one fails at the closing
    // parenthesis.
    if (reader.peek() == ',') {
        reader.advance(1);
        if (!read_gap(reader)) return false;
    }
    return reader.consume(')', "`)` to close `Some(`");
}

// The forms accepted depend on `implicit_some`, which is settled by now because the attributes
// come before the record. The string is built in a local and moved into `log` only after the whole
// form has been read, so a failure leaves `log` as it was. The last three branches differ only in
// which forms their message offers.
bool read_optional_string(NotationReader& reader, std::optional<std::string>& log) {
    if (reader.starts_with("None")) {
        reader.advance(4);
        // None is an explicit value, so it must clear whatever `log` held before.
        log.reset();
        return true;
    }
    std::string value;
    if (reader.starts_with("Some")) {
        reader.advance(4);
        if (!read_gap(reader) || !read_some_string(reader, value)) return false;
    } else if (reader.implicit_some() && string_ahead(reader)) {
        if (!read_string(reader, &value, "a string, `None` or `Some(\"...\")` for `log`")) return false;
    } else if (reader.implicit_some()) {
        return reader.fail_expected("a string, `None` or `Some(\"...\")` for `log`");
    } else if (string_ahead(reader)) {
        return reader.fail(
            joined({"expected `None` or `Some(\"...\")` for `log`, found ", reader.describe_at(reader.offset()),
                    "; a string alone needs `#![enable(implicit_some)]` at the top of the file"}));
    } else {
        return reader.fail_expected("`None` or `Some(\"...\")` for `log`");
    }
    log = std::move(value);
    return true;
}

// `value` is written only when one of the two words is found; otherwise it keeps what it had.
bool read_boolean(NotationReader& reader, std::string_view name, bool& value) {
    for (const bool candidate : {true, false}) {
        const std::string_view word = candidate ? "true" : "false";
        if (reader.word_ahead(word)) {
            reader.advance(word.size());
            value = candidate;
            return true;
        }
    }
    return reader.fail_expected(joined({"`true` or `false` for `", name, "`"}));
}

// A decimal integer from `lowest` to `highest`, "_" allowed among its digits.
bool read_bounded_integer(NotationReader& reader, std::string_view name, std::size_t lowest, std::size_t highest,
                          std::size_t& result) {
    // Kept so that the digits can be cut out of the text after read_number has moved past them,
    // and so that errors point at the first digit.
    const std::size_t start = reader.offset();
    const std::string bounds = joined({"from ", std::to_string(lowest), " to ", std::to_string(highest)});
    const std::string expected = joined({"an integer ", bounds, " for `", name, "`"});
    // Turns away a sign or a leading point, which read_number would otherwise take, as it does for
    // skipped values.
    if (!is_decimal_digit(reader.peek())) return reader.fail_expected(expected);
    if (!read_number(reader)) return false;
    const std::string_view written = reader.text().substr(start, reader.offset() - start);
    std::size_t value = 0;
    for (const char character : written) {
        if (character == '_') continue;
        // read_number checks the notation of numbers in general, so its text may hold more than
        // digits and `_`, a decimal point for example. Such a number is refused whole instead of
        // being cut short.
        if (!is_decimal_digit(static_cast<unsigned char>(character))) {
            return reader.fail_at(start, joined({"expected ", expected, ", found `", written, "`"}));
        }
        // Capping at one past `highest` keeps a long run of digits from wrapping round to a small,
        // acceptable value. With `highest` 50, `1_234` goes 1, 12, then 123 capped to 51, then 514
        // capped to 51, which is still too large. Once the cap is reached the value stays there.
        // `highest` must be small enough that ten times the cap plus 9 fits in std::size_t.
        value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(character - '0'), highest + 1);
    }
    // Both bounds are inclusive: 0 passes for `find_refresh`, whose lowest is 0, but not for
    // `browse_limit`, whose lowest is 1.
    if (value < lowest || value > highest)
        return reader.fail_at(start, joined({"`", name, "` is `", written, "`; it must be ", bounds}));
    result = value;
    return true;
}

// Why `path` cannot be one of `find_roots`, or nothing when it can.
std::optional<std::string> root_problem(std::string_view path) {
    if (path.empty()) return "`find_roots` holds an empty path";
    // The `\0` escape can put a NUL into a string, and system calls that take C strings would end
    // the path there.
    if (path.find('\0') != std::string_view::npos) return "`find_roots` holds a path with a NUL character";
    return std::nullopt;
}

// Why `name` cannot be one of `find_exclude`, or nothing when it can.
std::optional<std::string> excluded_name_problem(std::string_view name) {
    // An entry has to be a single path component: `/` would make it several, while `.` and `..`
    // stand for the directory itself and its parent.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return joined({"`find_exclude` holds `", name, "`; each must be a directory name, without `/`"});
    return std::nullopt;
}

// "[" strings "]", at most `limit` of them, each passing `problem_of`.
template <class ProblemOf>
bool read_string_list(NotationReader& reader, std::vector<std::string>& list, std::string_view field,
                      std::size_t limit, ProblemOf problem_of) {
    // `problem_of` returns the message for an unacceptable string, or nothing. The list may be
    // empty as far as this function is concerned; a caller that needs an element checks for
    // itself.
    if (!reader.consume('[', joined({"`[` to open the list of strings for `", field, "`"})) ||
        !read_gap(reader))
        return false;
    // The strings given replace the default list instead of adding to it. A later failure can
    // leave the list half filled, which does no harm because read_record then drops all its
    // fields.
    list.clear();
    const std::string expected = joined({"a string in the list for `", field, "`"});
    return read_items(reader, ']', "`,` or `]` after the string", [&] {
        // Taken before the string, so that the errors below point at its opening quote or `r` and
        // not past its end.
        const std::size_t start = reader.offset();
        std::string value;
        if (!read_nested(reader, [&] { return read_string(reader, &value, expected); })) return false;
        // Checked before the string is added, so exactly `limit` strings pass. With a limit of 2,
        // the third string is read, finds two in the list and is refused.
        if (list.size() == limit)
            return reader.fail_at(start, joined({"`", field, "` holds more than ", std::to_string(limit), " strings"}));
        if (const std::optional<std::string> problem = problem_of(value)) return reader.fail_at(start, *problem);
        list.push_back(std::move(value));
        return true;
    });
}

// `find_roots: []` is refused here, at its opening bracket, whereas `find_exclude: []` is accepted
// and leaves nothing excluded by name.
bool read_find_roots(NotationReader& reader, std::vector<std::string>& roots) {
    const std::size_t start = reader.offset();
    if (!read_string_list(reader, roots, "find_roots", FIND_ROOTS_MAX, root_problem)) return false;
    if (roots.empty()) return reader.fail_at(start, "`find_roots` is empty; it needs at least one root");
    return true;
}

// Each value is stored directly into fields.config, so the name must already have passed
// first_time.
bool read_field_value(NotationReader& reader, std::string_view name, RecordFields& fields) {
    if (name == "browse") return read_boolean(reader, name, fields.config.browse);
    if (name == "thumbnails") return read_boolean(reader, name, fields.config.thumbnails);
    if (name == "find_hidden") return read_boolean(reader, name, fields.config.find_hidden);
    if (name == "find_roots") return read_find_roots(reader, fields.config.find_roots);
    if (name == "find_exclude")
        return read_string_list(reader, fields.config.find_exclude, name, FIND_EXCLUDE_MAX, excluded_name_problem);
    if (name == "browse_limit")
        return read_bounded_integer(reader, name, 1, BROWSE_LIMIT_MAX, fields.config.browse_limit);
    if (name == "find") return read_boolean(reader, name, fields.config.find);
    if (name == "find_refresh")
        return read_bounded_integer(reader, name, 0, FIND_REFRESH_MAX, fields.config.find_refresh_seconds);
    if (name == "prefix") {
        // read_string appends, so a default prefix would otherwise stay in front of the one given.
        fields.config.prefix.clear();
        return read_string(reader, &fields.config.prefix, "a string for `prefix`");
    }
    if (name == "log") {
        return read_optional_string(reader, fields.config.log);
    }
    // The value of an unknown field is still read in full, so a mistake in its notation fails the
    // document even though the value is discarded.
    return skip_value(reader);
}

bool read_field(NotationReader& reader, RecordFields& fields) {
    std::string_view name;
    if (!read_nested(reader, [&] { return read_identifier(reader, name, "a field name"); })) return false;
    // Checked before the value is read, so a repeated field never overwrites the first.
    if (!fields.first_time(name)) return reader.fail(joined({"the field `", name, "` is given twice"}));
    return read_gap(reader) && reader.consume(':', "`:` after the field name") && read_gap(reader) &&
           read_nested(reader, [&] { return read_field_value(reader, name, fields); });
}

// An identifier where the record begins must be its name, `Config`.
bool read_record_name(NotationReader& reader) {
    // The name is optional: `(prefix: "a")` and `Config(prefix: "a")` read alike. Without a name
    // nothing is consumed, and read_record goes on to look for the parenthesis.
    if (!is_identifier_character(reader.peek())) return true;
    const std::size_t start = reader.offset();
    std::string_view name;
    if (!read_identifier(reader, name, "the record name `Config` or `(`")) return false;
    if (name == "Config") return true;
    return reader.fail_at(start, joined({"expected the record name `Config` or `(`, found `", name, "`"}));
}

bool read_record(NotationReader& reader, Config& config) {
    if (!read_record_name(reader) || !read_gap(reader) || !reader.consume('(', "`(` to open the record")) {
        return false;
    }
    // Collected apart from `config`, which is assigned only after every check has passed, so a
    // failed read leaves the caller's object unchanged.
    RecordFields fields;
    const bool fields_read = read_nested(reader, [&] {
        return read_gap(reader) &&
               read_items(reader, ')', "`,` or `)` after the field", [&] { return read_field(reader, fields); });
    });
    if (!fields_read) return false;
    // read_items has just consumed the closing parenthesis, so it lies one byte back. A missing
    // field has no place of its own, and the error points there.
    const std::size_t closing = reader.offset() - 1;
    if (!fields.prefix_seen) return reader.fail_at(closing, "the record has no `prefix` field, which is required");
    config = std::move(fields.config);
    return true;
}

bool read_document(NotationReader& reader, Config& config) {
    if (!read_gap(reader)) return false;
    // Any number of attributes may come first, each followed by a gap. They must precede the
    // record, since `implicit_some` affects how its fields are read.
    while (reader.peek() == '#') {
        if (!read_extension_attribute(reader) || !read_gap(reader)) return false;
    }
    if (!read_record(reader, config) || !read_gap(reader)) return false;
    // Without this check, text left over after a complete record, such as a second record, would
    // go unnoticed.
    if (!reader.at_end()) return reader.fail_expected("the end of the text after the record");
    return true;
}

}  // namespace
}  // namespace config_detail

// The reading functions pass false up through their `&&` chains and stop at the first failure. The
// reader keeps that failure, so failure() is asked for only after read_document has returned
// false.
std::variant<Config, Malformed> parse_config(std::string_view text) {
    config_detail::NotationReader reader(text);
    Config config;
    if (config_detail::read_document(reader, config)) return config;
    return reader.failure();
}

}  // namespace trovex
