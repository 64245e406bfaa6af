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

import sys

from unicode_database import EXPECTED_VERSION, data_fields, format_entries, ranges_of, read_lines, require_version, run


def simple_folding(lines):
    """Maps each code point that folds, by the simple folding, to its folded form."""
    folding = {}
    for fields in data_fields(lines):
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


def lower_case_letters_that_fold(derived_lines, folding):
    letters = set()
    for fields in data_fields(derived_lines):
        if len(fields) >= 2 and fields[1] == "Lowercase":
            bounds = fields[0].split("..")
            letters.update(range(int(bounds[0], 16), int(bounds[-1], 16) + 1))
    return letters & set(folding)


def render(runs, lower_folding):
    return f"""// GENERATED FILE: do not edit by hand.
// Made by tools/unicode/generate_case_tables.py from the Unicode Character Database
// {EXPECTED_VERSION} (CaseFolding.txt and DerivedCoreProperties.txt, as installed in
// /usr/share/unicode by Debian's unicode-data). To remake it:
//   python3 tools/unicode/generate_case_tables.py > src/browsing/case_tables.cpp
#include "browsing/case_tables.hpp"

namespace trovex::unicode {{

static constexpr FoldingRun SIMPLE_FOLDING_DATA[] = {{
{format_entries([f"{{0x{r[0]:X}, 0x{r[1]:X}, {r[2]}, {r[3]}}}," for r in runs], 3)}
}};
const std::span<const FoldingRun> SIMPLE_FOLDING{{SIMPLE_FOLDING_DATA}};

static constexpr CaseRange LOWER_CASE_FOLDING_DATA[] = {{
{format_entries([f"{{0x{r[0]:X}, 0x{r[1]:X}}}," for r in ranges_of(lower_folding)], 4)}
}};
const std::span<const CaseRange> LOWER_CASE_FOLDING{{LOWER_CASE_FOLDING_DATA}};

}}  // namespace trovex::unicode
"""


def generate(directory):
    folding_lines = read_lines(directory, "CaseFolding.txt")
    derived_lines = read_lines(directory, "DerivedCoreProperties.txt")
    require_version(directory, [(folding_lines, "CaseFolding"), (derived_lines, "DerivedCoreProperties")])
    folding = simple_folding(folding_lines)
    return render(folding_runs(folding), lower_case_letters_that_fold(derived_lines, folding))


if __name__ == "__main__":
    sys.exit(run(__doc__.splitlines()[0], generate))
