#!/usr/bin/env python3
"""Writes src/common/unicode_tables.cpp from the Unicode Character Database.

The plugin trims, recognises variable names and escapes quoted texts by
Unicode 15.0 character data. This script turns the database files into sorted
tables of code point ranges, so that the plugin carries only what it asks.

    python3 tools/unicode/generate_tables.py > src/common/unicode_tables.cpp
    python3 tools/unicode/generate_tables.py --check src/common/unicode_tables.cpp

With --check it compares the committed file with what it would write now and
exits 0 when they agree, 1 when they differ, and 77 (skip) when the database
is not installed or is not version 15.0.0.
"""

import argparse
import os
import sys

EXPECTED_VERSION = "15.0.0"
SKIP = 77

# The general categories that the plugin asks about, named as in the C++
# enumeration GeneralCategory: the numeric ones (name characters) and those
# that the quoted forms escape.
TRACKED_CATEGORIES = ["Nd", "Nl", "No", "Cc", "Cf", "Cs", "Co", "Zl", "Zp", "Zs", "Cn"]

LAST_CODE_POINT = 0x10FFFF


class DataMissing(Exception):
    pass


def read_lines(directory, name):
    path = os.path.join(directory, name)
    if not os.path.isfile(path):
        raise DataMissing(f"{path} is missing")
    with open(path, encoding="utf-8") as data:
        return data.read().splitlines()


def file_version(lines, stem):
    """The version that a property file's first line names, e.g. '15.0.0'."""
    first = lines[0] if lines else ""
    prefix = f"# {stem}-"
    if not first.startswith(prefix) or not first.endswith(".txt"):
        return None
    return first[len(prefix):-len(".txt")]


def general_categories(lines):
    """Maps every assigned code point to its general category.

    Ranges such as the CJK ideographs appear as a pair of lines whose names end
    in ', First>' and ', Last>'; every code point between them shares the
    category.
    """
    categories = {}
    range_start = None
    for line in lines:
        if not line.strip():
            continue
        fields = line.split(";")
        code_point = int(fields[0], 16)
        name, category = fields[1], fields[2]
        if name.endswith(", First>"):
            range_start = code_point
            continue
        if name.endswith(", Last>"):
            for inside in range(range_start, code_point + 1):
                categories[inside] = category
            range_start = None
            continue
        categories[code_point] = category
    return categories


def binary_property(lines, wanted):
    """The code points that a property file lists under the property `wanted`."""
    members = set()
    for line in lines:
        content = line.split("#", 1)[0].strip()
        if not content:
            continue
        points, name = (part.strip() for part in content.split(";")[:2])
        if name != wanted:
            continue
        first, _, last = points.partition("..")
        for code_point in range(int(first, 16), int(last or first, 16) + 1):
            members.add(code_point)
    return members


def ranges_of(members):
    """Sorted, merged (first, last) pairs covering exactly `members`."""
    ranges = []
    for code_point in sorted(members):
        if ranges and ranges[-1][1] + 1 == code_point:
            ranges[-1][1] = code_point
        else:
            ranges.append([code_point, code_point])
    return ranges


def category_ranges(categories):
    """Sorted (first, last, category) triples for the tracked categories,
    unassigned code points (Cn) included."""
    ranges = []
    for code_point in range(LAST_CODE_POINT + 1):
        category = categories.get(code_point, "Cn")
        if category not in TRACKED_CATEGORIES:
            continue
        if ranges and ranges[-1][1] + 1 == code_point and ranges[-1][2] == category:
            ranges[-1][1] = code_point
        else:
            ranges.append([code_point, code_point, category])
    return ranges


def format_entries(entries, per_line):
    lines = []
    for start in range(0, len(entries), per_line):
        lines.append("    " + " ".join(entries[start:start + per_line]))
    return "\n".join(lines)


def range_table(name, ranges):
    entries = [f"{{0x{first:X}, 0x{last:X}}}," for first, last in ranges]
    return (f"static constexpr CodePointRange {name}_DATA[] = {{\n{format_entries(entries, 4)}\n}};\n"
            f"const std::span<const CodePointRange> {name}{{{name}_DATA}};\n")


def category_table(ranges):
    entries = [f"{{0x{first:X}, 0x{last:X}, {category}}}," for first, last, category in ranges]
    return ("static constexpr CategoryRange GENERAL_CATEGORY_DATA[] = {\n"
            f"{format_entries(entries, 3)}\n}};\n"
            "const std::span<const CategoryRange> GENERAL_CATEGORY{GENERAL_CATEGORY_DATA};\n")


def generate(directory):
    unicode_data = read_lines(directory, "UnicodeData.txt")
    prop_list = read_lines(directory, "PropList.txt")
    core_properties = read_lines(directory, "DerivedCoreProperties.txt")
    versions = {file_version(prop_list, "PropList"), file_version(core_properties, "DerivedCoreProperties")}
    if versions != {EXPECTED_VERSION}:
        raise DataMissing(f"the database in {directory} is version {', '.join(sorted(map(str, versions)))}, "
                          f"not {EXPECTED_VERSION}")

    tables = [
        range_table("WHITE_SPACE", ranges_of(binary_property(prop_list, "White_Space"))),
        range_table("ALPHABETIC", ranges_of(binary_property(core_properties, "Alphabetic"))),
        range_table("GRAPHEME_EXTEND", ranges_of(binary_property(core_properties, "Grapheme_Extend"))),
        category_table(category_ranges(general_categories(unicode_data))),
    ]
    return (
        "// GENERATED FILE: do not edit by hand.\n"
        f"// Made by tools/unicode/generate_tables.py from the Unicode Character Database {EXPECTED_VERSION}\n"
        "// (UnicodeData.txt, PropList.txt and DerivedCoreProperties.txt, as installed in\n"
        "// /usr/share/unicode by Debian's unicode-data 15.0.0). To remake it:\n"
        "//   python3 tools/unicode/generate_tables.py > src/common/unicode_tables.cpp\n"
        '#include "common/unicode_tables.hpp"\n\n'
        "namespace trovex::unicode {\n\n"
        "using enum GeneralCategory;\n\n"
        + "\n".join(tables)
        + "\n}  // namespace trovex::unicode\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default="/usr/share/unicode", help="the database directory")
    parser.add_argument("--check", metavar="FILE", help="compare FILE with the tables instead of printing them")
    arguments = parser.parse_args()
    try:
        tables = generate(arguments.data)
    except DataMissing as missing:
        print(f"skipped: {missing}", file=sys.stderr)
        return SKIP if arguments.check else 1
    if not arguments.check:
        sys.stdout.write(tables)
        return 0
    with open(arguments.check, encoding="utf-8") as committed:
        if committed.read() == tables:
            return 0
    print(f"{arguments.check} differs from the tables made from {arguments.data}; remake it", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
