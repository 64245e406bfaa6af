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

import sys

from unicode_database import (EXPECTED_VERSION, data_fields, format_entries, ranges_of, read_lines, require_version,
                              run)

# The general categories that the plugin asks about, named as in the C++
# enumeration GeneralCategory: the numeric ones (name characters) and those
# that the quoted forms escape.
TRACKED_CATEGORIES = ["Nd", "Nl", "No", "Cc", "Cf", "Cs", "Co", "Zl", "Zp", "Zs", "Cn"]

LAST_CODE_POINT = 0x10FFFF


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
    for fields in data_fields(lines):
        points, name = fields[:2]
        if name != wanted:
            continue
        first, _, last = points.partition("..")
        for code_point in range(int(first, 16), int(last or first, 16) + 1):
            members.add(code_point)
    return members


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
    require_version(directory, [(prop_list, "PropList"), (core_properties, "DerivedCoreProperties")])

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


if __name__ == "__main__":
    sys.exit(run(__doc__.splitlines()[0], generate))
