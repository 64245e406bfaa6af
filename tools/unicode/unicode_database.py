"""What both table generators share: reading the installed Unicode Character
Database, checking its version, merging code points into ranges, laying out
table rows, and the command line that prints a file or checks a committed one."""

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


def file_version(lines, stem):
    """The version that a property file's first line names, e.g. '15.0.0'."""
    first = lines[0] if lines else ""
    prefix = f"# {stem}-"
    if not first.startswith(prefix) or not first.endswith(".txt"):
        return None
    return first[len(prefix):-len(".txt")]


def require_version(directory, files):
    """Refuses a database whose files, given as (lines, stem) pairs, are not all EXPECTED_VERSION."""
    versions = {file_version(lines, stem) for lines, stem in files}
    if versions != {EXPECTED_VERSION}:
        raise DataMissing(f"the database in {directory} is version {', '.join(sorted(map(str, versions)))}, "
                          f"not {EXPECTED_VERSION}")


def data_fields(lines):
    """The ';'-separated fields of each line that is not only a comment."""
    for line in lines:
        content = line.split("#", 1)[0].strip()
        if content:
            yield [field.strip() for field in content.split(";")]


def ranges_of(members):
    """Sorted, merged (first, last) pairs covering exactly `members`."""
    ranges = []
    for code_point in sorted(members):
        if ranges and ranges[-1][1] + 1 == code_point:
            ranges[-1][1] = code_point
        else:
            ranges.append([code_point, code_point])
    return ranges


def format_entries(entries, per_line):
    lines = []
    for start in range(0, len(entries), per_line):
        lines.append("    " + " ".join(entries[start:start + per_line]))
    return "\n".join(lines)


def run(description, generate):
    """Prints what `generate(directory)` makes, or with --check compares it with a committed file."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--data", default="/usr/share/unicode", help="the database directory")
    parser.add_argument("--check", metavar="FILE", help="compare FILE with the tables instead of printing them")
    arguments = parser.parse_args()
    try:
        text = generate(arguments.data)
    except DataMissing as missing:
        print(f"skipped: {missing}", file=sys.stderr)
        return SKIP if arguments.check else 1
    if not arguments.check:
        sys.stdout.write(text)
        return 0
    with open(arguments.check, encoding="utf-8") as committed:
        if committed.read() == text:
            return 0
    print(f"{arguments.check} differs from the tables made from {arguments.data}; remake it", file=sys.stderr)
    return 1
