#!/usr/bin/env python3
"""Writes src/browsing/case_tables.cpp from the Unicode Character Database.

Browsing matches entry names regardless of case, unless the typed fragment has
an upper-case letter: one that case folding changes, unless it is a lower-case
letter all the same (the final sigma, the micro sign, the small Cherokee
letters). This script turns the simple case folding (statuses C and S of
CaseFolding.txt) into runs of code points that fold by one offset, and those
lower-case letters (the derived Lowercase property) into sorted ranges.

    python3 tools/unicode/generate_case_tables.py > src/browsing/case_tables.cpp
    python3 tools/unicode/generate_case_tables.py --check src/browsing/case_tables.cpp

With --check it compares the committed file with what it would write now and
exits 0 when they agree, 1 when they differ, and 77 (skip) when the database
is not installed or is not version 15.0.0.
"""

import argparse
import os
import sys

EXPECTED_VERSION = "15.0.0"
SKIP = 77


class DataMissing(Exception):
    pass


def read_lines(directory, name):
    path = os.path.join(directory, name)
    if not os.path.isfile(path):
        raise DataMissing(f"{path} is missing")
    with open(path, encoding="utf-8") as data:
        return data.read().splitlines()


def data_lines(lines):
    for line in lines:
        content = line.split("#", 1)[0].strip()
        if content:
            yield [field.strip() for field in content.split(";")]


def simple_folding(lines):
    """Maps each code point that folds, by the simple folding, to its folded form."""
    folding = {}
    for fields in data_lines(lines):
        if fields[1] in ("C", "S"):
            folding[int(fields[0], 16)] = int(fields[2], 16)
    return folding


def folding_runs(folding):
    """Runs (first, last, stride, offset): from first to last in steps of stride,
    each code point folds to itself plus offset."""
    runs = []
    for code_point in sorted(folding):
        offset = folding[code_point] - code_point
        if runs:
            first, last, stride, run_offset = runs[-1]
            step = code_point - last
            if run_offset == offset and step in (1, 2) and (first == last or step == stride):
                runs[-1] = (first, code_point, step, offset)
                continue
        runs.append((code_point, code_point, 1, offset))
    return runs


def code_point_ranges(code_points):
    ranges = []
    for code_point in sorted(code_points):
        if ranges and ranges[-1][1] + 1 == code_point:
            ranges[-1] = (ranges[-1][0], code_point)
        else:
            ranges.append((code_point, code_point))
    return ranges


def lower_case_letters_that_fold(derived_lines, folding):
    letters = set()
    for fields in data_lines(derived_lines):
        if len(fields) >= 2 and fields[1] == "Lowercase":
            bounds = fields[0].split("..")
            letters.update(range(int(bounds[0], 16), int(bounds[-1], 16) + 1))
    return letters & set(folding)


def rows(items, per_line, form):
    out = []
    for start in range(0, len(items), per_line):
        out.append("    " + " ".join(form(item) for item in items[start:start + per_line]))
    return "\n".join(out)


def render(runs, lower_folding):
    return f"""// GENERATED FILE: do not edit by hand.
// Made by tools/unicode/generate_case_tables.py from the Unicode Character Database
// {EXPECTED_VERSION} (CaseFolding.txt and DerivedCoreProperties.txt, as installed in
// /usr/share/unicode by Debian's unicode-data). To remake it:
//   python3 tools/unicode/generate_case_tables.py > src/browsing/case_tables.cpp
#include "browsing/case_tables.hpp"

namespace trovex::unicode {{

static constexpr FoldingRun SIMPLE_FOLDING_DATA[] = {{
{rows(runs, 3, lambda r: f"{{0x{r[0]:X}, 0x{r[1]:X}, {r[2]}, {r[3]}}},")}
}};
const std::span<const FoldingRun> SIMPLE_FOLDING{{SIMPLE_FOLDING_DATA}};

static constexpr CaseRange LOWER_CASE_FOLDING_DATA[] = {{
{rows(code_point_ranges(lower_folding), 4, lambda r: f"{{0x{r[0]:X}, 0x{r[1]:X}}},")}
}};
const std::span<const CaseRange> LOWER_CASE_FOLDING{{LOWER_CASE_FOLDING_DATA}};

}}  // namespace trovex::unicode
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", metavar="FILE")
    parser.add_argument("--data", default="/usr/share/unicode")
    arguments = parser.parse_args()
    try:
        folding_lines = read_lines(arguments.data, "CaseFolding.txt")
        derived_lines = read_lines(arguments.data, "DerivedCoreProperties.txt")
    except DataMissing as missing:
        print(missing, file=sys.stderr)
        return SKIP if arguments.check else 1
    if not folding_lines or folding_lines[0] != f"# CaseFolding-{EXPECTED_VERSION}.txt":
        print(f"CaseFolding.txt is not version {EXPECTED_VERSION}", file=sys.stderr)
        return SKIP if arguments.check else 1
    folding = simple_folding(folding_lines)
    text = render(folding_runs(folding), lower_case_letters_that_fold(derived_lines, folding))
    if arguments.check:
        with open(arguments.check, encoding="utf-8") as committed:
            return 0 if committed.read() == text else 1
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
