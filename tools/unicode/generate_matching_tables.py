#!/usr/bin/env python3
"""Writes src/browsing/matching_tables.cpp from the Unicode Character Database.

Browsing matches a typed fragment against entry names by Unicode's canonical
caseless matching: both sides are taken to NFD(toCasefold(NFD(text))), or to
NFD(text) alone when the fragment has an upper-case letter. This script writes
what that needs:
- each code point's full canonical decomposition (UnicodeData.txt, mappings
  without a <tag>, applied until nothing decomposes further), Hangul syllables
  left out since they decompose by arithmetic;
- the canonical combining classes other than 0, as runs;
- the full case folding (statuses C and F of CaseFolding.txt): the one-to-one
  foldings as runs of code points that fold by one offset, the others as
  expansions. Folding is applied to decomposed text only, so expansions of
  code points that decompose are left out;
- the lower-case letters (the derived Lowercase property) that folding
  changes, so that they do not count as upper case.

    python3 tools/unicode/generate_matching_tables.py > src/browsing/matching_tables.cpp
    python3 tools/unicode/generate_matching_tables.py --check src/browsing/matching_tables.cpp

With --check it compares the committed file with what it would write now and
exits 0 when they agree, 1 when they differ, and 77 (skip) when the database
is not installed or is not version 15.0.0.
"""

import sys

from unicode_database import EXPECTED_VERSION, data_fields, format_entries, ranges_of, read_lines, require_version, run

HANGUL_SYLLABLES = range(0xAC00, 0xD7A4)


class Inconsistent(Exception):
    pass


def unicode_data(lines):
    """The canonical decomposition mappings and the combining classes other than 0."""
    mappings = {}
    classes = {}
    for fields in data_fields(lines):
        code_point = int(fields[0], 16)
        if fields[3] != "0":
            classes[code_point] = int(fields[3])
        if fields[5] and not fields[5].startswith("<"):
            mappings[code_point] = [int(part, 16) for part in fields[5].split()]
    return mappings, classes


def full_decompositions(mappings):
    def decompose(code_point):
        if code_point not in mappings:
            return [code_point]
        return [part for inner in mappings[code_point] for part in decompose(inner)]
    return {code_point: decompose(code_point) for code_point in mappings}


def case_folding(lines):
    """The one-to-one foldings (status C) and the expanding ones (status F)."""
    single = {}
    expanding = {}
    for fields in data_fields(lines):
        code_point = int(fields[0], 16)
        target = [int(part, 16) for part in fields[2].split()]
        if fields[1] == "C":
            single[code_point] = target[0]
        elif fields[1] == "F":
            expanding[code_point] = target
    return single, expanding


def check_folding_needs_no_decomposition(single, expanding, decompositions):
    """The C++ side folds decomposed text and does not decompose what folding gives."""
    for code_point, target in list(single.items()) + list(expanding.items()):
        targets = target if isinstance(target, list) else [target]
        if code_point not in decompositions and any(part in decompositions for part in targets):
            raise Inconsistent(f"U+{code_point:04X} folds to text that decomposes")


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


def class_runs(classes):
    runs = []
    for code_point in sorted(classes):
        if runs and runs[-1][1] + 1 == code_point and runs[-1][2] == classes[code_point]:
            runs[-1][1] = code_point
        else:
            runs.append([code_point, code_point, classes[code_point]])
    return runs


def lower_case_letters(derived_lines):
    letters = set()
    for fields in data_fields(derived_lines):
        if len(fields) >= 2 and fields[1] == "Lowercase":
            bounds = fields[0].split("..")
            letters.update(range(int(bounds[0], 16), int(bounds[-1], 16) + 1))
    return letters


def expansion_table(name, expansions):
    """A sorted table of code points, each with the UTF-8 of its sequence in one text."""
    rows = []
    text = bytearray()
    for code_point in sorted(expansions):
        encoded = "".join(map(chr, expansions[code_point])).encode("utf-8")
        rows.append(f"{{0x{code_point:X}, {len(text)}, {len(encoded)}}},")
        text += encoded
    if len(text) > 0xFFFF:
        raise Inconsistent(f"{name}'s text is too long for its offsets")
    text_lines = []
    for start in range(0, len(text), 24):
        text_lines.append('    "' + "".join(f"\\x{byte:02X}" for byte in text[start:start + 24]) + '"')
    return (f"static constexpr Expansion {name}_DATA[] = {{\n{format_entries(rows, 4)}\n}};\n"
            f"const std::span<const Expansion> {name}{{{name}_DATA}};\n"
            f"static constexpr char {name}_TEXT_DATA[] =\n" + "\n".join(text_lines) + ";\n"
            f"const std::string_view {name}_TEXT{{{name}_TEXT_DATA, sizeof {name}_TEXT_DATA - 1}};\n")


def render(decompositions, classes, single, expanding, lower_folding):
    fold_runs = [f"{{0x{r[0]:X}, 0x{r[1]:X}, {r[2]}, {r[3]}}}," for r in folding_runs(single)]
    combining = [f"{{0x{r[0]:X}, 0x{r[1]:X}, {r[2]}}}," for r in class_runs(classes)]
    lower = [f"{{0x{r[0]:X}, 0x{r[1]:X}}}," for r in ranges_of(lower_folding)]
    return f"""// GENERATED FILE: do not edit by hand.
// Made by tools/unicode/generate_matching_tables.py from the Unicode Character
// Database {EXPECTED_VERSION} (UnicodeData.txt, CaseFolding.txt and DerivedCoreProperties.txt,
// as installed in /usr/share/unicode by Debian's unicode-data). To remake it:
//   python3 tools/unicode/generate_matching_tables.py > src/browsing/matching_tables.cpp
#include "browsing/matching_tables.hpp"

namespace trovex::unicode {{

{expansion_table("CANONICAL_DECOMPOSITION", decompositions)}
static constexpr CombiningClassRun COMBINING_CLASSES_DATA[] = {{
{format_entries(combining, 4)}
}};
const std::span<const CombiningClassRun> COMBINING_CLASSES{{COMBINING_CLASSES_DATA}};

static constexpr FoldingRun SINGLE_FOLDING_DATA[] = {{
{format_entries(fold_runs, 3)}
}};
const std::span<const FoldingRun> SINGLE_FOLDING{{SINGLE_FOLDING_DATA}};

{expansion_table("EXPANDING_FOLDING", expanding)}
static constexpr CaseRange LOWER_CASE_FOLDING_DATA[] = {{
{format_entries(lower, 4)}
}};
const std::span<const CaseRange> LOWER_CASE_FOLDING{{LOWER_CASE_FOLDING_DATA}};

}}  // namespace trovex::unicode
"""


def generate(directory):
    data_lines = read_lines(directory, "UnicodeData.txt")
    folding_lines = read_lines(directory, "CaseFolding.txt")
    derived_lines = read_lines(directory, "DerivedCoreProperties.txt")
    require_version(directory, [(folding_lines, "CaseFolding"), (derived_lines, "DerivedCoreProperties")])
    mappings, classes = unicode_data(data_lines)
    if any(code_point in mappings for code_point in HANGUL_SYLLABLES):
        raise Inconsistent("UnicodeData.txt maps a Hangul syllable")
    decompositions = full_decompositions(mappings)
    single, expanding = case_folding(folding_lines)
    check_folding_needs_no_decomposition(single, expanding, decompositions)
    reachable_expanding = {code_point: target for code_point, target in expanding.items()
                           if code_point not in decompositions}
    lower_folding = lower_case_letters(derived_lines) & (set(single) | set(expanding))
    return render(decompositions, classes, single, reachable_expanding, lower_folding)


if __name__ == "__main__":
    sys.exit(run(__doc__.splitlines()[0], generate))
