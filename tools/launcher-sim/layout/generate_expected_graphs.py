#!/usr/bin/env python3
"""Writes the launcher's expected layout graphs as C++ data, from its dumps.

The dumps (launcher_graph_*.md beside this script) were printed from the
launcher's real build; they are the one record of what the launcher compares a
plugin with. The build runs this script to turn each dump into a function
returning a `Graph`, declared in expected_graph.hpp:

    python3 generate_expected_graphs.py --output expected_graphs.cpp \\
        0_1=launcher_graph_0_1.md 25=launcher_graph_25.md

defines `expected_graph_0_1()` and `expected_graph_25()`. Layout Ln of a dump
is layouts[n - 1] of its graph. Three facts the dump leaves out are taken from
the loader's rules:
  * a type's generic arguments (shown in its name) are its leading slots;
  * a const parameter is a `usize`, its value little-endian in 8 bytes;
  * an enum's discriminants are of its integer repr, `Isize` for repr C.
Anything else the script does not recognise stops the build.
"""

import argparse
import re
import sys


class DumpError(Exception):
    pass


HEADER = re.compile(r"\*\*L(\d+) `(.*)`\*\* \(name `(.*)`\) — package `(.*)`, line (\d+), module `(.*)`$")
SCALARS = re.compile(
    r"size (\d+), align (\d+), nonzero (true|false), repr (\S+), reflection (.*), data \*\*(\w+)\*\*; "
    r"lifetime count (\d+), const params \[(.*)\]; strings blob \"(.*)\", (\d+) layout slot\(s\)$")
SLOTS = re.compile(r"slots: (.*)$")
SLOT = re.compile(r"\[(\d+)\]→L(\d+)$")
PHANTOM = re.compile(r"phantom field `(.*)` : `(.*)` lifetimes (.*)$")
PRIMITIVE = re.compile(r"Primitive\((\w+)\)$")
ENUM = re.compile(r"enum: variants=\"(.*)\" field_count=\[(.*)\] exhaustive=(true|false) discriminants=\[(.*)\]$")
PREFIX = re.compile(r"prefix: first_suffix_field=(\d+) conditional=0b([01]+) accessible=0x([0-9a-f]+)$")
FIELD = re.compile(r"- field (\d+) `(.*)` → L(\d+) `.*` \(accessor (\w+), is_function (true|false), lifetimes (.*)\)$")
FUNCTION = re.compile(r"  - fn `(.*)`: params \[(.*)\] → (.*); param-names text \"(.*)\"; unsafe (true|false); "
                      r"param/return lifetimes (.*)$")
RETURNS = re.compile(r"Some\(\"(.*)\"\)$")
NO_RETURN = "() (no return type)"
REFLECTION = re.compile(r"DelegateDeref \{ layout_index: (\d+) \}$")
REPR = re.compile(r"(\w+)(?:\((\w+)\))?$")

DATA_KINDS = ["Primitive", "Opaque", "Struct", "Union", "Enum", "PrefixType"]
PRIMITIVES = ["U8", "I8", "U16", "I16", "U32", "I32", "U64", "I64", "Usize", "Isize", "F32", "F64", "Bool",
              "SharedRef", "MutRef", "ConstPtr", "MutPtr", "Array"]
REPRS = ["OptionNonZero", "Primitive", "C", "CAndInt", "Transparent", "Int", "Packed"]
INTEGER_REPRS = ["U8", "I8", "U16", "I16", "U32", "I32", "U64", "I64", "U128", "I128", "Usize", "Isize"]
ACCESSORS = ["Direct", "Method", "MethodNamed", "MethodOption", "Opaque"]
DISCRIMINANT_KINDS = ["U8", "I8", "U16", "I16", "U32", "I32", "U64", "I64", "Usize", "Isize"]
LIFETIME_INDICES = {"NONE": 0, "ANONYMOUS": 1, "STATIC": 2}
CONST_VALUE_SIZE = 8


def one_of(names, name, what):
    if name not in names:
        raise DumpError(f"unknown {what} `{name}`")
    return name


def boolean(text):
    return text == "true"


def split_top_level(text):
    """The comma-separated pieces of `text` that are outside <...> and [...]."""
    pieces, depth, current = [], 0, ""
    for character in text:
        if character in "<[":
            depth += 1
        elif character in ">]":
            depth -= 1
        if character == "," and depth == 0:
            pieces.append(current.strip())
            current = ""
        else:
            current += character
    if current.strip():
        pieces.append(current.strip())
    return pieces


def parse_lifetimes(text):
    from_pair_table = text.startswith("pair table ")
    if from_pair_table:
        text = text[len("pair table "):]
    if not (text.startswith("[") and text.endswith("]")):
        raise DumpError(f"cannot read the lifetimes `{text}`")
    indices = []
    for pair in re.findall(r"\[([^\[\]]*)\]", text[1:-1]):
        for name in (part.strip() for part in pair.split(",")):
            parameter = re.fullmatch(r"Param\((\d+)\)", name)
            if parameter:
                indices.append(3 + int(parameter.group(1)))
            elif name in LIFETIME_INDICES:
                indices.append(LIFETIME_INDICES[name])
            else:
                raise DumpError(f"unknown lifetime `{name}`")
    return {"from_pair_table": from_pair_table, "indices": indices}


def generic_arguments(full_name, primitive):
    """The lifetimes and the type arguments that a layout's full name shows."""
    if primitive in ("ConstPtr", "MutPtr"):
        return [], [full_name.split(" ", 1)[1]]
    if primitive in ("SharedRef", "MutRef"):
        reference = re.fullmatch(r"&('\w+)?\s+(mut\s+)?(.*)", full_name)
        if not reference:
            raise DumpError(f"cannot read the reference `{full_name}`")
        return [reference.group(1)] if reference.group(1) else [], [reference.group(3)]
    if primitive == "Array":
        array = re.fullmatch(r"\[(.*);\d+\]", full_name)
        if not array:
            raise DumpError(f"cannot read the array `{full_name}`")
        return [], [array.group(1)]
    if "<" not in full_name:
        return [], []
    arguments = split_top_level(full_name[full_name.index("<") + 1:full_name.rindex(">")])
    lifetimes = [argument for argument in arguments if argument.startswith("'")]
    types = [argument for argument in arguments if not argument.startswith("'") and not argument.isdigit()]
    return lifetimes, types


class Block:
    """One layout of the dump, read line by line."""

    def __init__(self, header):
        label, self.full_name, name, package, line, module = header.groups()
        self.label = int(label)
        self.layout = {"name": name, "package_and_version": package, "line": int(line), "module_path": module,
                       "primitive": "U8", "type_parameters": [], "const_parameters": [], "phantom_fields": [],
                       "fields": [], "slots": [], "enumeration": None, "prefix_type": None}
        self.const_values = []
        self.slot_count = 0
        self.phantom_fields = []  # (name, full name, lifetimes) until names are resolved
        self.functions = []  # naming their layouts by full name until names are resolved

    def read(self, line):
        layout = self.layout
        for pattern, reader in ((SCALARS, self.read_scalars), (SLOTS, self.read_slots), (PHANTOM, self.read_phantom),
                                (PRIMITIVE, self.read_primitive), (ENUM, self.read_enum), (PREFIX, self.read_prefix),
                                (FIELD, self.read_field), (FUNCTION, self.read_function)):
            match = pattern.match(line)
            if match:
                reader(match)
                return
        raise DumpError(f"L{self.label} `{layout['name']}`: cannot read the line `{line}`")

    def read_scalars(self, match):
        size, align, nonzero, repr_text, reflection, data, lifetime_count, constants, strings, slots = match.groups()
        repr_match = REPR.fullmatch(repr_text)
        if not repr_match:
            raise DumpError(f"cannot read the repr `{repr_text}`")
        kind = one_of(REPRS, repr_match.group(1), "repr")
        integer = repr_match.group(2) or "U8"
        if kind == "Packed":
            integer = INTEGER_REPRS[int(integer)]
        delegate = REFLECTION.fullmatch(reflection)
        self.layout.update({
            "size": int(size), "alignment": int(align), "nonzero": boolean(nonzero),
            "repr": (kind, one_of(INTEGER_REPRS, integer, "integer repr")),
            "reflection": ("DelegateDeref", int(delegate.group(1))) if delegate
                          else (one_of(["Module", "Opaque"], reflection, "reflection"), 0),
            "data": one_of(DATA_KINDS, data, "data kind"), "lifetime_count": int(lifetime_count), "strings": strings})
        self.const_values = [int(value) for value in split_top_level(constants)]
        self.slot_count = int(slots)

    def read_slots(self, match):
        for position, text in enumerate(piece.strip() for piece in match.group(1).split(",")):
            slot = SLOT.fullmatch(text)
            if not slot or int(slot.group(1)) != position:
                raise DumpError(f"cannot read the slot `{text}`")
            self.layout["slots"].append(int(slot.group(2)) - 1)

    def read_phantom(self, match):
        name, full_name, lifetimes = match.groups()
        self.phantom_fields.append((name, full_name, parse_lifetimes(lifetimes)))

    def read_primitive(self, match):
        self.layout["primitive"] = one_of(PRIMITIVES, match.group(1), "primitive")

    def read_enum(self, match):
        variants, counts, exhaustive, discriminants = match.groups()
        self.layout["enumeration"] = {
            "variant_names": variants, "field_counts": [int(count) for count in split_top_level(counts)],
            "exhaustive": boolean(exhaustive),
            "discriminants": [int(value) for value in split_top_level(discriminants)]}

    def read_prefix(self, match):
        first_suffix, conditional, accessible = match.groups()
        self.layout["prefix_type"] = (int(first_suffix), int(conditional, 2), int(accessible, 16))

    def read_field(self, match):
        position, name, label, accessor, is_function, lifetimes = match.groups()
        if int(position) != len(self.layout["fields"]):
            raise DumpError(f"L{self.label}: field {position} out of order")
        self.layout["fields"].append({"name": name, "layout": int(label) - 1,
                                      "accessor": one_of(ACCESSORS, accessor, "accessor"),
                                      "is_function": boolean(is_function), "lifetimes": parse_lifetimes(lifetimes),
                                      "functions": []})

    def read_function(self, match):
        name, parameters, returns, parameter_names, unsafe, lifetimes = match.groups()
        returned = RETURNS.fullmatch(returns)
        if not returned and returns != NO_RETURN:
            raise DumpError(f"cannot read the return `{returns}`")
        self.functions.append({"name": name, "parameter_names": parameter_names,
                               "parameters": split_top_level(parameters),
                               "returns": returned.group(1) if returned else None,
                               "qualifiers": 1 if boolean(unsafe) else 0, "lifetimes": parse_lifetimes(lifetimes)})


def read_blocks(text):
    blocks = []
    for line in text.splitlines():
        line = line.removesuffix("  ")
        if not line:
            continue
        header = HEADER.fullmatch(line)
        if header:
            blocks.append(Block(header))
            if blocks[-1].label != len(blocks):
                raise DumpError(f"L{blocks[-1].label} where L{len(blocks)} was expected")
        elif not blocks:
            raise DumpError(f"text before the first layout: `{line}`")
        else:
            blocks[-1].read(line)
    if not blocks:
        raise DumpError("no layouts")
    return blocks


def resolve(blocks, block, full_name):
    """The layout among `block`'s slots that the dump names `full_name`."""
    found = {index for index in block.layout["slots"] if blocks[index].full_name == full_name}
    if len(found) != 1:
        raise DumpError(f"L{block.label}: {len(found)} of its slots are `{full_name}`")
    return found.pop()


def graph_from_dump(text):
    blocks = read_blocks(text)
    usize = [index for index, block in enumerate(blocks) if block.full_name == "usize"]
    for block in blocks:
        layout = block.layout
        if "size" not in layout:
            raise DumpError(f"L{block.label}: no size line")
        if len(layout["slots"]) != block.slot_count:
            raise DumpError(f"L{block.label}: {len(layout['slots'])} slots listed, {block.slot_count} announced")
        if any(index >= len(blocks) for index in layout["slots"] + [field["layout"] for field in layout["fields"]]):
            raise DumpError(f"L{block.label}: refers past the last layout")
        lifetimes, types = generic_arguments(block.full_name, layout["primitive"] if layout["data"] == "Primitive"
                                             else None)
        layout["lifetime_names"] = "".join(lifetime + "," for lifetime in lifetimes)
        layout["type_parameters"] = layout["slots"][:len(types)]
        if [blocks[index].full_name for index in layout["type_parameters"]] != types:
            raise DumpError(f"L{block.label}: its type arguments {types} are not its leading slots")
        if block.const_values and not usize:
            raise DumpError(f"L{block.label}: a const parameter, but no `usize` layout")
        layout["const_parameters"] = [(usize[0], list(value.to_bytes(CONST_VALUE_SIZE, "little")))
                                      for value in block.const_values]
        layout["phantom_fields"] = [{"name": name, "layout": resolve(blocks, block, full_name), "accessor": "Direct",
                                     "is_function": False, "lifetimes": lifetimes, "functions": []}
                                    for name, full_name, lifetimes in block.phantom_fields]
        for function in block.functions:
            fields = [field for field in layout["fields"] if field["name"] == function["name"]]
            if len(fields) != 1:
                raise DumpError(f"L{block.label}: no one field for the function `{function['name']}`")
            function["parameters"] = [resolve(blocks, block, name) for name in function["parameters"]]
            if function["returns"] is not None:
                function["returns"] = resolve(blocks, block, function["returns"])
            fields[0]["functions"].append(function)
        if layout["enumeration"] is not None:
            kind, integer = layout["repr"]
            layout["enumeration"]["discriminant_kind"] = (
                "Isize" if kind == "C" else one_of(DISCRIMINANT_KINDS, integer, "discriminant kind"))
    return [(f"L{block.label} {block.full_name}", block.layout) for block in blocks]


def cpp_string(text):
    escaped = ""
    for byte in text.encode("utf-8"):
        character = chr(byte)
        if character in "\\\"":
            escaped += "\\" + character
        elif 0x20 <= byte < 0x7F and character != "?":
            escaped += character
        else:
            escaped += f"\\{byte:03o}"
    return f"\"{escaped}\""


def cpp_list(items):
    return "{" + ", ".join(items) + "}"


def cpp_lines(items):
    """A list of long items, one a line."""
    items = list(items)
    if not items:
        return "{}"
    return "{\n" + "".join(f"            {item},\n" for item in items) + "        }"


def cpp_lifetimes(lifetimes):
    return (f"Lifetimes{{{'true' if lifetimes['from_pair_table'] else 'false'}, "
            f"{cpp_list(str(index) for index in lifetimes['indices'])}}}")


def cpp_function(function):
    returns = "std::nullopt" if function["returns"] is None else f"LayoutIndex{{{function['returns']}}}"
    return (f"Function{{{cpp_string(function['name'])}, {cpp_string(function['parameter_names'])}, "
            f"{cpp_list(str(index) for index in function['parameters'])}, {returns}, {function['qualifiers']}, "
            f"{cpp_lifetimes(function['lifetimes'])}}}")


def cpp_field(field):
    return (f"Field{{{cpp_string(field['name'])}, {field['layout']}, Accessor::{field['accessor']}, "
            f"{'true' if field['is_function'] else 'false'}, {cpp_lifetimes(field['lifetimes'])}, "
            f"{cpp_list(cpp_function(function) for function in field['functions'])}}}")


def cpp_layout(label, layout):
    enumeration = layout["enumeration"]
    enumeration_text = "{}" if enumeration is None else (
        f"{{{cpp_string(enumeration['variant_names'])}, {cpp_list(str(n) for n in enumeration['field_counts'])}, "
        f"{'true' if enumeration['exhaustive'] else 'false'}, "
        f"DiscriminantKind::{enumeration['discriminant_kind']}, "
        f"{cpp_list(str(value) for value in enumeration['discriminants'])}}}")
    first_suffix, conditional, accessible = layout["prefix_type"] or (0, 0, 0)
    members = [
        ("name", cpp_string(layout["name"])),
        ("package_and_version", cpp_string(layout["package_and_version"])),
        ("line", str(layout["line"])),
        ("module_path", cpp_string(layout["module_path"])),
        ("size", str(layout["size"])),
        ("alignment", str(layout["alignment"])),
        ("nonzero", "true" if layout["nonzero"] else "false"),
        ("repr", f"{{ReprKind::{layout['repr'][0]}, IntegerRepr::{layout['repr'][1]}}}"),
        ("reflection", f"{{ReflectionKind::{layout['reflection'][0]}, {layout['reflection'][1]}}}"),
        ("data", f"DataKind::{layout['data']}"),
        ("primitive", f"Primitive::{layout['primitive']}"),
        ("lifetime_count", str(layout["lifetime_count"])),
        ("lifetime_names", cpp_string(layout["lifetime_names"])),
        ("type_parameters", cpp_list(str(index) for index in layout["type_parameters"])),
        ("const_parameters", cpp_list(f"ConstParameter{{{index}, {cpp_list(str(byte) for byte in value)}}}"
                                      for index, value in layout["const_parameters"])),
        ("strings", cpp_string(layout["strings"])),
        ("slots", cpp_list(str(index) for index in layout["slots"])),
        ("phantom_fields", cpp_lines(cpp_field(field) for field in layout["phantom_fields"])),
        ("fields", cpp_lines(cpp_field(field) for field in layout["fields"])),
        ("enumeration", enumeration_text),
        ("prefix_type", f"{{{first_suffix}, {conditional}, {accessible:#x}}}"),
    ]
    return f"    // {label}\n    Layout{{\n" + "".join(f"        .{name} = {value},\n" for name, value in members) + "    },\n"


def cpp_graph_function(name, dump_name, layouts):
    return (f"// anyrun's graph as {dump_name} shows it.\n"
            f"const Graph& expected_graph_{name}() {{\n"
            f"    static const Graph graph{{{{\n" + "".join(cpp_layout(label, layout) for label, layout in layouts) +
            "    }};\n    return graph;\n}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True)
    parser.add_argument("graphs", nargs="+", metavar="NAME=DUMP")
    arguments = parser.parse_args()
    functions = []
    for graph in arguments.graphs:
        name, _, path = graph.partition("=")
        if not re.fullmatch(r"\w+", name) or not path:
            parser.error(f"`{graph}` is not NAME=DUMP")
        with open(path, encoding="utf-8") as dump:
            text = dump.read()
        dump_name = path.rsplit("/", 1)[-1]
        try:
            functions.append(cpp_graph_function(name, dump_name, graph_from_dump(text)))
        except DumpError as error:
            sys.exit(f"{path}: {error}")
    source = ("// Generated by tools/launcher-sim/layout/generate_expected_graphs.py from the\n"
              "// launcher's dumps; edit the dumps, not this file.\n"
              "#include \"expected_graph.hpp\"\n\n"
              "namespace launcher_sim::layout {\n\n" + "\n".join(functions) +
              "\n}  // namespace launcher_sim::layout\n")
    with open(arguments.output, "w", encoding="utf-8") as output:
        output.write(source)


if __name__ == "__main__":
    main()
