#!/usr/bin/env python3
"""Writes a C++ file of static_asserts that compares every engine call shape
of this project with the real host's headers.

The real host's headers call each engine function through
NativeCall<Ret, Args...>(this or nullptr, "name", ...), read each field
through GetNativePointerField<T*>(this, "name") and each bit field through
BitFieldValue<bool, Word>. For every name involved here the file asserts:

  - the simulated host serves it (served names header) with a native of
    exactly that shape: Ret(Args...) for a static function, Ret(Object*,
    Args...) for a member of Object, and for a field a layout member of that
    type (a bit field: a word of that type);
  - our host declarations (host/include) call it with the same Ret and Args;
  - the plugin's own descriptors (EngineMember<Object, Ret, Args...>) spell
    the same object, Ret and Args.

Names that cannot be matched (absent from the real headers, called by our
host declarations or the plugin but not served by the simulated host, or a
static/member mismatch) are reported here and make the script exit 1. Type
differences surface when the written file is compiled.
"""

import argparse
import bisect
import pathlib
import re
import sys

STRING_LITERALS = r'((?:"(?:[^"\\]|\\.)*"\s*)+)'


def fail(messages):
    for message in messages:
        print(f"native shapes: {message}", file=sys.stderr)
    sys.exit(1)


def join_literals(text):
    return "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', text))


COMMENT_OR_LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|//[^\n]*|/\*.*?\*/', re.S)


def strip_comments(text):
    """Blanks out // and /* */ comments, keeping string literals, offsets and
    line breaks."""

    def blank(match):
        token = match.group(0)
        return token if token[0] in "\"'" else re.sub(r"[^\n]", " ", token)

    return COMMENT_OR_LITERAL.sub(blank, text)


def template_arguments(text, start):
    """The top-level arguments of the template argument list whose '<' is at
    text[start], and the index after its closing '>'."""
    depth = 0
    args = []
    current = []
    i = start
    while i < len(text):
        c = text[i]
        if c in "<(":
            depth += 1
            if depth > 1:
                current.append(c)
        elif c in ">)":
            depth -= 1
            if depth == 0:
                args.append("".join(current))
                return [normalise(a) for a in args if a.strip()], i + 1
            current.append(c)
        elif c == "," and depth == 1:
            args.append("".join(current))
            current = []
        else:
            current.append(c)
        i += 1
    raise ValueError("unterminated template argument list")


def normalise(type_text):
    """A type as written in the real headers, made valid here: MSVC's sized
    integer keywords as the standard types they are."""
    text = " ".join(type_text.split())
    text = re.sub(r"\bunsigned __int64\b", "unsigned long long", text)
    text = re.sub(r"\b__int64\b", "long long", text)
    text = re.sub(r"\bunsigned __int32\b", "unsigned int", text)
    text = re.sub(r"\b__int32\b", "int", text)
    return text


def member_is_const(text, position):
    """Whether the function body that holds `position` belongs to a const
    member function."""
    brace = text.rfind("{", 0, position)
    close = text.rfind(")", 0, brace)
    return re.search(r"\bconst\b", text[close + 1:brace]) is not None


class Calls:
    """Engine calls found in a tree of headers, by engine name."""

    def __init__(self):
        self.functions = {}  # name -> [(is_member, is_const, [ret, args...], where)]
        self.fields = {}  # name -> [(type, where)]
        self.bit_fields = {}  # name -> [(word type, where)]


NATIVE_CALL = re.compile(r"\bNativeCall\s*<")
FIELD = re.compile(r"\bGetNativePointerField\s*<")
OBJECT_AND_NAME = re.compile(r"\s*\(\s*(this|nullptr)\s*,\s*" + STRING_LITERALS)
BIT_FIELD = re.compile(r"\bBitFieldValue\s*<\s*\w+\s*,\s*([^>]+)>\s*\w+\s*\(\s*\)\s*\{\s*return\s*\{\s*this\s*,\s*" +
                       STRING_LITERALS)
# Our host declarations name the engine function once per wrapper.
HOST_NAME = re.compile(r"static\s+const\s+std::string\s+name\s*=\s*" + STRING_LITERALS + r";")
HOST_OBJECT = re.compile(r"\s*\(\s*(this|nullptr)\s*,\s*name\b")


def scan_real(root):
    calls = Calls()
    for path in sorted(root.rglob("*.h")):
        text = path.read_text(encoding="utf-8", errors="replace")
        if "NativeCall" not in text and "GetNativePointerField" not in text and "BitFieldValue" not in text:
            continue
        text = strip_comments(text)
        line_starts = [match.end() for match in re.finditer("\n", text)]
        where = lambda position: f"{path.relative_to(root)}:{bisect.bisect_right(line_starts, position) + 1}"
        for pattern, table in ((NATIVE_CALL, calls.functions), (FIELD, calls.fields)):
            for match in pattern.finditer(text):
                try:
                    args, end = template_arguments(text, match.end() - 1)
                except ValueError:
                    continue
                call = OBJECT_AND_NAME.match(text, end)
                if not call:
                    continue
                name = join_literals(call.group(2))
                if table is calls.functions:
                    member = call.group(1) == "this"
                    table.setdefault(name, []).append(
                        (member, member and member_is_const(text, match.start()), args, where(match.start())))
                elif call.group(1) == "this" and len(args) == 1:
                    table.setdefault(name, []).append((args[0], where(match.start())))
        for match in BIT_FIELD.finditer(text):
            calls.bit_fields.setdefault(join_literals(match.group(2)), []).append(
                (normalise(match.group(1)), where(match.start())))
    return calls


def scan_host(root):
    calls = Calls()
    for path in sorted(root.rglob("*.h")):
        text = strip_comments(path.read_text(encoding="utf-8"))
        for named in HOST_NAME.finditer(text):
            name = join_literals(named.group(1))
            where = f"{path.relative_to(root)}:{text.count(chr(10), 0, named.start()) + 1}"
            call = re.compile(r"\s*(?:return\s+)?\*?\s*(NativeCall|GetNativePointerField)\s*<").match(text, named.end())
            if not call:
                fail([f"{where}: the name {name!r} is not followed by its NativeCall or GetNativePointerField"])
            args, end = template_arguments(text, call.end() - 1)
            target = HOST_OBJECT.match(text, end)
            if not target:
                fail([f"{where}: {call.group(1)} for {name!r} does not take (this or nullptr, name)"])
            if call.group(1) == "NativeCall":
                calls.functions.setdefault(name, []).append((target.group(1) == "this", False, args, where))
            else:
                calls.fields.setdefault(name, []).append((args[0], where))
    return calls


def read_sim_names(path):
    text = strip_comments(path.read_text(encoding="utf-8"))
    return {
        match.group(1): join_literals(match.group(2))
        for match in re.finditer(r"inline\s+constexpr\s+std::string_view\s+(\w+)\s*=\s*" + STRING_LITERALS + ";", text)
    }


def read_served(path, names):
    text = strip_comments(path.read_text(encoding="utf-8"))

    def name_of(constant):
        if constant not in names:
            fail([f"{path.name}: names::{constant} is not in the engine names header"])
        return names[constant]

    row = re.compile(r"ServedFunction<&([\w:]+)>\s*\{\s*(?:names::(\w+)|" + STRING_LITERALS + r")\s*\}")
    functions = [(match.group(1), name_of(match.group(2)) if match.group(2) else join_literals(match.group(3)))
                 for match in row.finditer(text)]
    bit_start = text.find("kServedBitFields")
    bit_start = len(text) if bit_start < 0 else bit_start
    field_row = re.compile(r"\{\s*names::(\w+)\s*,\s*offsetof\(\s*(\w+)\s*,\s*(\w+)\s*\)\s*\}")
    fields = [(name_of(c), layout, member) for c, layout, member in field_row.findall(text[:bit_start])]
    bit_fields = [(name_of(c), layout, member) for c, layout, member in field_row.findall(text[bit_start:])]
    if not functions:
        fail([f"{path}: no ServedFunction rows found"])
    return functions, fields, bit_fields


def read_plugin(path):
    text = strip_comments(path.read_text(encoding="utf-8"))
    found = []
    for match in re.finditer(r"EngineMember\s*<", text):
        args, end = template_arguments(text, match.end() - 1)
        declared = re.compile(r"\s*(\w+)\s*\{\s*" + STRING_LITERALS + r"\s*\}").match(text, end)
        if declared:
            found.append((declared.group(1), join_literals(declared.group(2)), args))
    return found


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def describe(member, is_const, args, cls):
    shape = f"NativeCall<{', '.join(args)}>"
    if not member:
        return f"{shape}(nullptr): static"
    return f"{shape}({'const ' if is_const else ''}{cls}* this)"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--asaapi", required=True, help="the real host's folder (Core/Public holds its headers)")
    parser.add_argument("--sim-names", required=True, type=pathlib.Path)
    parser.add_argument("--served", required=True, type=pathlib.Path)
    parser.add_argument("--served-include", required=True, help="how the written file includes the served header")
    parser.add_argument("--host-include", type=pathlib.Path, help="our host declarations (host/include)")
    parser.add_argument("--plugin-names", type=pathlib.Path, help="the plugin's own descriptors")
    parser.add_argument("--plugin-include", help="how the written file includes the plugin's descriptors")
    parser.add_argument("--out", required=True, type=pathlib.Path)
    options = parser.parse_args()

    public = pathlib.Path(options.asaapi) / "Core" / "Public"
    if not (public / "API" / "ARK" / "Ark.h").is_file():
        fail([f"no real host headers in '{options.asaapi}' (expected Core/Public/API/ARK/Ark.h); "
              "set ASAAPI_DIR to the real host's folder"])
    real = scan_real(public)
    names = read_sim_names(options.sim_names)
    served, served_fields, served_bit_fields = read_served(options.served, names)

    problems = []
    asserts = []

    def real_functions(name, user):
        found = real.functions.get(name)
        if not found:
            problems.append(f"{user} \"{name}\", which no NativeCall of the real headers names")
        return found or []

    def add(condition, message):
        asserts.append(f"static_assert({condition},\n              {cpp_string(message)});")

    served_names = set()
    for native, name in served:
        served_names.add(name)
        cls = name.split(".", 1)[0]
        for member, is_const, args, where in real_functions(name, f"the simulated host serves {native} as"):
            expected = (f"shapes::Member<{'const ' if is_const else ''}{cls}, {', '.join(args)}>"
                        if member else f"shapes::Static<{', '.join(args)}>")
            add(f"std::is_same_v<decltype(&sim::{native.removeprefix('sim::')}), {expected}>",
                f"{native} does not take what the host passes for \"{name}\": "
                f"{describe(member, is_const, args, cls)} at {where}")

    served_field_names = set()
    for table, kind in ((served_fields, "field"), (served_bit_fields, "bit field")):
        for name, layout, member in table:
            served_field_names.add(name)
            found = (real.fields if kind == "field" else real.bit_fields).get(name)
            if not found:
                problems.append(f"the simulated host serves the {kind} \"{name}\", which the real headers never read")
                continue
            for type_text, where in found:
                expected = type_text[:-1].strip() if kind == "field" else type_text
                add(f"std::is_same_v<decltype(sim::{layout}::{member}), {expected}>",
                    f"sim::{layout}::{member} is not the {expected} the host reads as \"{name}\" at {where}")

    if options.host_include:
        host = scan_host(options.host_include)
        if not host.functions:
            problems.append(f"no engine calls found under {options.host_include}")
        for name, calls in host.functions.items():
            if name not in served_names:
                problems.append(f"host/include calls \"{name}\", which the simulated host does not serve")
            cls = name.split(".", 1)[0]
            for member, _, args, where in calls:
                for real_member, is_const, real_args, real_where in real_functions(name, "host/include calls"):
                    if member != real_member:
                        problems.append(f"{where}: \"{name}\" is called as {'a member' if member else 'static'}, "
                                        f"the real headers call it as {'a member' if real_member else 'static'} "
                                        f"({real_where})")
                        continue
                    add(f"std::is_same_v<shapes::Call<{', '.join(args)}>, shapes::Call<{', '.join(real_args)}>>",
                        f"{where} calls \"{name}\" as NativeCall<{', '.join(args)}>, the real headers as "
                        f"{describe(real_member, is_const, real_args, cls)} at {real_where}")
        for name, accessors in host.fields.items():
            if name not in served_field_names:
                problems.append(f"host/include reads the field \"{name}\", which the simulated host does not serve")
            for type_text, where in accessors:
                for real_type, real_where in real.fields.get(name, []):
                    add(f"std::is_same_v<{type_text}, {real_type}>",
                        f"{where} reads \"{name}\" as {type_text}, the real headers as {real_type} at {real_where}")
                if name not in real.fields:
                    problems.append(f"{where}: the real headers never read the field \"{name}\"")

    if options.plugin_names:
        for variable, name, args in read_plugin(options.plugin_names):
            if name not in served_names:
                problems.append(f"the plugin resolves \"{name}\", which the simulated host does not serve")
            cls = name.split(".", 1)[0]
            for member, is_const, real_args, real_where in real_functions(name, "the plugin resolves"):
                if not member:
                    problems.append(f"the plugin takes \"{name}\" as a member; the real headers call it static "
                                    f"({real_where})")
                    continue
                object_type = f"{'const ' if is_const else ''}{cls}"
                add(f"std::is_same_v<std::remove_const_t<decltype(EngineFunctions::{variable})>, "
                    f"BrackwaterKit::EngineMember<{object_type}, {', '.join(real_args)}>>",
                    f"EngineFunctions::{variable} is EngineMember<{', '.join(args)}>, the real headers call "
                    f"\"{name}\" as {describe(member, is_const, real_args, cls)} at {real_where}")

    if problems:
        fail(problems)

    includes = ["<type_traits>", "<API/ARK/Ark.h>", options.served_include]
    if options.plugin_include:
        includes.append(options.plugin_include)
    lines = [
        f"// Written by tests/real_host/native_shapes.py from {public}: do not edit.",
        *[f"#include {include}" for include in includes],
        "",
        "namespace shapes {",
        "template <typename Ret, typename... Args>",
        "using Static = Ret (*)(Args...);",
        "template <typename Object, typename Ret, typename... Args>",
        "using Member = Ret (*)(Object*, Args...);",
        "template <typename... Types>",
        "struct Call {};",
        "}  // namespace shapes",
        "",
        *asserts,
        "",
    ]
    options.out.write_text("\n".join(lines), encoding="utf-8")
    print(f"native shapes: {len(asserts)} shapes to compare written to {options.out}")


if __name__ == "__main__":
    main()
