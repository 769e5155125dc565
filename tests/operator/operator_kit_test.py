#!/usr/bin/env python3
"""The operator kit checked against the plugin's own loader.

  operator_kit_test.py agreement     --checker BIN --plugin-dir DIR
  operator_kit_test.py shipped-files --checker BIN --plugin-dir DIR --project-version X.Y.Z
  operator_kit_test.py cli           --checker BIN

agreement: every file of CASES goes through brackwaterkit-check (the plugin's
loader) and through config.schema.json with python3-jsonschema; the loader must
answer what the row expects, and the two must agree, accepted by one exactly
when accepted by the other. The one rule JSON Schema cannot state is named in
SCHEMA_GAPS, and its rows must show exactly that gap.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from typing import Optional

import jsonschema

# Rules of the loader that config.schema.json cannot state.
SCHEMA_GAPS = {
    "names-differ": "Commands.Reload and Commands.Status must differ ignoring letter case when both are given "
                    "(JSON Schema cannot compare two values)",
}

# The parser refuses non-finite numbers itself, so no file reaches
# "<name> must be finite"; the unit tests of the parser cover that message.
UNREACHABLE_FROM_A_FILE = ["<name> must be finite"]


@dataclass
class Case:
    name: str
    text: bytes
    refused_with: Optional[str] = None  # None: accepted
    message_is_prefix: bool = False  # for parser texts not worth spelling out
    schema_gap: Optional[str] = None  # a key of SCHEMA_GAPS


def names(reload, status=None):
    commands = {"Reload": reload}
    if status is not None:
        commands["Status"] = status
    return json.dumps({"Commands": commands}).encode()


PARSE_101 = "[json.exception.parse_error.101] "
PREFIX = "BrackwaterKit."

CASES = [
    # Accepted
    Case("empty object, all defaults", b"{}"),
    Case("byte-order mark", b"\xef\xbb\xbf{}"),
    Case("whitespace after the object", b"{}\n\n  "),
    Case("lower bounds", b'{"GrowthMultiplier": 0.01, "Advanced": {"SurgeChance": 0, '
         b'"SurgeCooldownSeconds": 0, "HealingRequiredPerSurge": 0}}'),
    Case("upper bounds", b'{"GrowthMultiplier": 40, "Advanced": {"SurgeChance": 1, '
         b'"SurgeCooldownSeconds": 86400, "HealingRequiredPerSurge": 1000000000}}'),
    Case("fractions and exponents", b'{"GrowthMultiplier": 2.5e-1, "Advanced": {"SurgeChance": 0.5, '
         b'"SurgeCooldownSeconds": 5.5, "HealingRequiredPerSurge": 1.5e3}}'),
    Case("every flag flipped", b'{"General": {"Enabled": false, "DebugLogging": true}, "Advanced": '
         b'{"OverrideSurgeChance": true, "OverrideSurgeCooldown": true, "OverrideHealingRequirement": true}, '
         b'"Commands": {"RequireAdmin": false}}'),
    Case("empty sections", b'{"General": {}, "Advanced": {}, "Commands": {}}'),
    Case("repeated key, the later wins", b'{"GrowthMultiplier": 100, "GrowthMultiplier": 2}'),
    Case("renamed commands", names("BrackwaterKit.Reload-Now", "BrackwaterKit.Show_Status2")),
    Case("prefix in capitals, name keeps its case", names("BRACKWATERKIT.RELOAD")),
    Case("prefix alone", names(PREFIX)),
    Case("64-byte name", names(PREFIX + "R" * 50)),
    Case("names that differ only beyond letter case", names("BrackwaterKit.a", "BrackwaterKit.b")),
    # The JSON text itself
    Case("empty file", b"", PARSE_101 + "parse error at line 1, column 1: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"),
    Case("a comment", b"// settings\n{}", PARSE_101 + "parse error at line 1, column 1: syntax error while "
         "parsing value - invalid literal; last read: '/'"),
    Case("text after the object", b"{} x", PARSE_101 + "parse error at line 1, column 4: syntax error while "
         "parsing value - invalid literal; last read: '{} x'; expected end of input"),
    Case("trailing comma", b'{"GrowthMultiplier": 4,}', PARSE_101 + "parse error at line 1, column 24: syntax "
         "error while parsing object key - unexpected '}'; expected string literal"),
    Case("number too large for a double", b'{"GrowthMultiplier": 1e400}',
         "[json.exception.out_of_range.406] number overflow parsing '1e400'"),
    Case("a long number too large, quoted up to 200 bytes", b'{"GrowthMultiplier": 1e' + b"9" * 300 + b"}",
         "[json.exception.out_of_range.406] number overflow parsing '1e" + "9" * 198 + "\u2026'"),
    Case("NaN literal", b'{"GrowthMultiplier": NaN}', PARSE_101, message_is_prefix=True),
    Case("ill-formed UTF-8", b'{"Commands": {"Reload": "BrackwaterKit.\xff"}}', PARSE_101, message_is_prefix=True),
    Case("lone surrogate escape", b'{"Commands": {"Reload": "BrackwaterKit.\\ud800"}}', PARSE_101,
         message_is_prefix=True),
    # The document
    Case("an array", b"[]", "config.json must contain a JSON object"),
    Case("a number", b"4", "config.json must contain a JSON object"),
    Case("null", b"null", "config.json must contain a JSON object"),
    Case("unknown top-level key", b'{"general": {}}', "config.json contains unknown key: general"),
    Case("a $schema member", b'{"$schema": "./config.schema.json"}', "config.json contains unknown key: $schema"),
    Case("a long unknown key, quoted up to 200 bytes", b'{"' + b"K" * 300 + b'": 1}',
         "config.json contains unknown key: " + "K" * 200 + "\u2026"),
    Case("Enabled at the top level", b'{"Enabled": true}', "config.json contains unknown key: Enabled"),
    Case("unknown key in General", b'{"General": {"GrowthMultiplier": 2}}',
         "General contains unknown key: GrowthMultiplier"),
    Case("unknown key in Advanced", b'{"Advanced": {"SurgeChance ": 0.5}}',
         "Advanced contains unknown key: SurgeChance "),
    Case("unknown key in Commands", b'{"Commands": {"Admin": true}}', "Commands contains unknown key: Admin"),
    Case("General not an object", b'{"General": []}', "General must be an object"),
    Case("Advanced not an object", b'{"Advanced": "x"}', "Advanced must be an object"),
    Case("Commands not an object", b'{"Commands": 5}', "Commands must be an object"),
    # Types
    Case("Enabled as 1", b'{"General": {"Enabled": 1}}', "General.Enabled must be true or false"),
    Case("DebugLogging as a string", b'{"General": {"DebugLogging": "true"}}',
         "General.DebugLogging must be true or false"),
    Case("OverrideSurgeChance null", b'{"Advanced": {"OverrideSurgeChance": null}}',
         "Advanced.OverrideSurgeChance must be true or false"),
    Case("OverrideSurgeCooldown 0", b'{"Advanced": {"OverrideSurgeCooldown": 0}}',
         "Advanced.OverrideSurgeCooldown must be true or false"),
    Case("OverrideHealingRequirement []", b'{"Advanced": {"OverrideHealingRequirement": []}}',
         "Advanced.OverrideHealingRequirement must be true or false"),
    Case("RequireAdmin as a string", b'{"Commands": {"RequireAdmin": "yes"}}',
         "Commands.RequireAdmin must be true or false"),
    Case("Reload as a number", b'{"Commands": {"Reload": 5}}', "Commands.Reload must be a string"),
    Case("Status null", b'{"Commands": {"Status": null}}', "Commands.Status must be a string"),
    Case("GrowthMultiplier quoted", b'{"GrowthMultiplier": "4"}', "GrowthMultiplier must be a number"),
    Case("GrowthMultiplier true", b'{"GrowthMultiplier": true}', "GrowthMultiplier must be a number"),
    Case("SurgeChance quoted", b'{"Advanced": {"SurgeChance": "0.5"}}', "Advanced.SurgeChance must be a number"),
    Case("SurgeCooldownSeconds null", b'{"Advanced": {"SurgeCooldownSeconds": null}}',
         "Advanced.SurgeCooldownSeconds must be a number"),
    Case("HealingRequiredPerSurge an object", b'{"Advanced": {"HealingRequiredPerSurge": {}}}',
         "Advanced.HealingRequiredPerSurge must be a number"),
    # Ranges
    Case("GrowthMultiplier above 40", b'{"GrowthMultiplier": 40.000001}',
         "GrowthMultiplier must be between 0.01 and 40.0"),
    Case("GrowthMultiplier below 0.01", b'{"GrowthMultiplier": 0.0099999}',
         "GrowthMultiplier must be between 0.01 and 40.0"),
    Case("SurgeChance above 1", b'{"Advanced": {"SurgeChance": 1.0000001}}',
         "Advanced.SurgeChance must be between 0.0 and 1.0"),
    Case("SurgeChance 2 with its override off", b'{"Advanced": {"OverrideSurgeChance": false, "SurgeChance": 2}}',
         "Advanced.SurgeChance must be between 0.0 and 1.0"),
    Case("SurgeChance negative", b'{"Advanced": {"SurgeChance": -0.1}}',
         "Advanced.SurgeChance must be between 0.0 and 1.0"),
    Case("SurgeCooldownSeconds above a day", b'{"Advanced": {"SurgeCooldownSeconds": 86400.5}}',
         "Advanced.SurgeCooldownSeconds must be between 0 and 86400"),
    Case("SurgeCooldownSeconds negative", b'{"Advanced": {"SurgeCooldownSeconds": -1}}',
         "Advanced.SurgeCooldownSeconds must be between 0 and 86400"),
    Case("HealingRequiredPerSurge half above", b'{"Advanced": {"HealingRequiredPerSurge": 1000000000.5}}',
         "Advanced.HealingRequiredPerSurge must be between 0 and 1000000000"),
    Case("HealingRequiredPerSurge negative", b'{"Advanced": {"HealingRequiredPerSurge": -0.5}}',
         "Advanced.HealingRequiredPerSurge must be between 0 and 1000000000"),
    # Command names
    Case("empty name", names(""), "Commands.Reload must contain 1 to 64 characters"),
    Case("65-byte name", names(PREFIX + "R" * 51), "Commands.Reload must contain 1 to 64 characters"),
    Case("70 bytes without the prefix", names("R" * 70), "Commands.Reload must contain 1 to 64 characters"),
    Case("name without the prefix", names("Reload"), "Commands.Reload must start with BrackwaterKit."),
    Case("prefix without its period", names("BrackwaterKitReload"), "Commands.Reload must start with BrackwaterKit."),
    Case("Status without the prefix", names(PREFIX + "Reload", "Status"),
         "Commands.Status must start with BrackwaterKit."),
    Case("a space", names(PREFIX + "Re load"),
         "Commands.Reload may contain only letters, numbers, period, underscore, and hyphen"),
    Case("a non-ASCII letter", names(PREFIX + "Rel\u00f6ad"),
         "Commands.Reload may contain only letters, numbers, period, underscore, and hyphen"),
    Case("a trailing newline", names(PREFIX + "Reload\n"),
         "Commands.Reload may contain only letters, numbers, period, underscore, and hyphen"),
    Case("Status with a slash", names(PREFIX + "Reload", PREFIX + "Sta/tus"),
         "Commands.Status may contain only letters, numbers, period, underscore, and hyphen"),
    Case("Reload alone, equal to the default Status", names("brackwaterkit.STATUS"),
         "Commands.Reload and Commands.Status must be different"),
    Case("Status alone, equal to the default Reload", b'{"Commands": {"Status": "BrackwaterKit.reload"}}',
         "Commands.Reload and Commands.Status must be different"),
    Case("both names given, equal ignoring case", names(PREFIX + "Same", "brackwaterkit.SAME"),
         "Commands.Reload and Commands.Status must be different", schema_gap="names-differ"),
    Case("both names given, swapped defaults pass", names(PREFIX + "Status", PREFIX + "Reload")),
]


def refuse_constant(text):
    raise ValueError(f"not JSON: {text}")


def parse_strict_json(data: bytes):
    """The document as an editor sees it, or None when the text is not JSON."""
    try:
        text = data.decode("utf-8-sig")
        return json.loads(text, parse_constant=refuse_constant)
    except ValueError:
        return None


def schema_accepts(validator, data: bytes) -> bool:
    document = parse_strict_json(data)
    return document is not None and validator.is_valid(document)


def run_checker(checker, path):
    return subprocess.run([checker, path], capture_output=True, text=True, errors="replace", check=False)


class Failures:
    def __init__(self):
        self.lines = []

    def __call__(self, case_name, text):
        self.lines.append(f"{case_name}: {text}")

    def finish(self, what):
        for line in self.lines:
            print("FAIL " + line)
        if self.lines:
            print(f"{len(self.lines)} failure(s) in {what}")
            return 1
        print(f"{what}: all passed")
        return 0


def load_schema(plugin_dir):
    with open(os.path.join(plugin_dir, "config.schema.json"), encoding="utf-8") as file:
        schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(schema)
    return schema


def effective_config(result):
    """The configuration brackwaterkit-check printed after OK."""
    assert result.stdout.startswith("OK\n"), result.stdout
    return json.loads(result.stdout[len("OK\n"):], parse_constant=refuse_constant)


def check_effective_config(fail, name, given, effective, schema, validator, checker, workdir):
    """Every key present; what the file gave kept; the rest at the schema's defaults."""
    if not validator.is_valid(effective):
        fail(name, f"effective configuration refused by the schema: {effective}")
    if set(effective) != set(schema["properties"]):
        fail(name, f"effective sections {sorted(effective)} are not the schema's")
    for key, key_schema in schema["properties"].items():
        if "properties" not in key_schema:
            expected = given.get(key, key_schema["default"])
            if effective.get(key) != expected:
                fail(name, f"{key} is {effective.get(key)!r}, expected {expected!r}")
            continue
        section = effective.get(key, {})
        given_section = given.get(key, {})
        if set(section) != set(key_schema["properties"]):
            fail(name, f"{key} holds {sorted(section)}, not every key of the schema")
        for member, member_schema in key_schema["properties"].items():
            expected = given_section.get(member, member_schema["default"])
            if section.get(member) != expected:
                fail(name, f"{key}.{member} is {section.get(member)!r}, expected {expected!r}")
    # What the checker prints is itself a file that loads to the same values.
    path = os.path.join(workdir, "effective.json")
    with open(path, "w", encoding="utf-8") as file:
        json.dump(effective, file)
    again = run_checker(checker, path)
    if again.returncode != 0 or effective_config(again) != effective:
        fail(name, f"the printed configuration does not load to itself: {again.stdout}{again.stderr}")


def agreement(args):
    schema = load_schema(args.plugin_dir)
    validator = jsonschema.Draft202012Validator(schema)
    fail = Failures()
    with tempfile.TemporaryDirectory(prefix="schema_agreement_") as workdir:
        path = os.path.join(workdir, "config.json")
        for case in CASES:
            with open(path, "wb") as file:
                file.write(case.text)
            result = run_checker(args.checker, path)
            loader_accepts = result.returncode == 0
            if case.refused_with is None:
                if not loader_accepts:
                    fail(case.name, f"loader refused: {result.stderr.strip()}")
                else:
                    given = parse_strict_json(case.text)
                    check_effective_config(fail, case.name, given, effective_config(result), schema, validator,
                                           args.checker, workdir)
            else:
                message = result.stderr.rstrip("\n")
                matches = (message.startswith(case.refused_with) if case.message_is_prefix
                           else message == case.refused_with)
                if result.returncode != 1 or result.stdout or not matches:
                    fail(case.name, f"expected exit 1 and {case.refused_with!r}, got exit {result.returncode}, "
                                    f"stdout {result.stdout!r}, stderr {result.stderr!r}")

            accepted_by_schema = schema_accepts(validator, case.text)
            if case.schema_gap is not None:
                if case.schema_gap not in SCHEMA_GAPS:
                    fail(case.name, f"unknown schema gap {case.schema_gap}")
                elif loader_accepts or not accepted_by_schema:
                    fail(case.name, f"expected the gap '{SCHEMA_GAPS[case.schema_gap]}' (loader refuses, "
                                    f"schema accepts); loader accepts={loader_accepts}, "
                                    f"schema accepts={accepted_by_schema}")
            elif accepted_by_schema != loader_accepts:
                fail(case.name, f"loader accepts={loader_accepts} but schema accepts={accepted_by_schema}")
    for gap in SCHEMA_GAPS.values():
        print(f"not expressible in JSON Schema, checked by the loader only: {gap}")
    for message in UNREACHABLE_FROM_A_FILE:
        print(f"no file can produce: {message}")
    print(f"jsonschema {jsonschema.__file__}")
    return fail.finish(f"{len(CASES)} files through loader and schema")


def strip_line_comments(text):
    return "\n".join(line for line in text.splitlines() if not re.match(r"^\s*//", line))


def shipped_files(args):
    fail = Failures()
    schema = load_schema(args.plugin_dir)
    validator = jsonschema.Draft202012Validator(schema)
    config_path = os.path.join(args.plugin_dir, "config.json")
    with open(config_path, "rb") as file:
        shipped = parse_strict_json(file.read())

    result = run_checker(args.checker, config_path)
    if result.returncode != 0:
        fail("config.json", f"refused by the loader: {result.stderr}")
    else:
        with tempfile.TemporaryDirectory(prefix="shipped_files_") as workdir:
            empty = os.path.join(workdir, "empty.json")
            with open(empty, "w", encoding="utf-8") as file:
                file.write("{}")
            defaults = effective_config(run_checker(args.checker, empty))
        if effective_config(result) != shipped or shipped != defaults:
            fail("config.json", "does not hold every key at its default")
    if not validator.is_valid(shipped):
        fail("config.json", "refused by the schema")

    with open(os.path.join(args.plugin_dir, "config.commented.jsonc"), encoding="utf-8") as file:
        commented = file.read()
    try:
        if json.loads(strip_line_comments(commented)) != shipped:
            fail("config.commented.jsonc", "without its comments it differs from config.json")
    except ValueError as error:
        fail("config.commented.jsonc", f"without its comments it is not JSON: {error}")

    with open(os.path.join(args.plugin_dir, "PluginInfo.json"), encoding="utf-8") as file:
        info = json.load(file)
    expected_types = {"FullName": str, "Description": str, "Version": (int, float), "MinApiVersion": (int, float),
                      "Dependencies": list, "PreventUnloading": bool}
    if set(info) != set(expected_types):
        fail("PluginInfo.json", f"holds {sorted(info)}, expected {sorted(expected_types)}")
    for key, kind in expected_types.items():
        if key in info and (not isinstance(info[key], kind) or isinstance(info[key], bool) != (kind is bool)):
            fail("PluginInfo.json", f"{key} is {info[key]!r}, of the wrong type")
    if info.get("PreventUnloading") is not False:
        fail("PluginInfo.json", "PreventUnloading must be false: unloading gives every value back")
    major, minor = args.project_version.split(".")[:2]
    if info.get("Version") != float(f"{major}.{minor}"):
        fail("PluginInfo.json", f"Version {info.get('Version')} is not the project's {major}.{minor}")
    return fail.finish("shipped files")


def cli(args):
    fail = Failures()
    missing_argument = subprocess.run([args.checker], capture_output=True, text=True, check=False)
    if missing_argument.returncode in (0, 1) or "config" not in missing_argument.stderr:
        fail("no argument", f"exit {missing_argument.returncode}, stderr {missing_argument.stderr!r}")

    with tempfile.TemporaryDirectory(prefix="checker_cli_") as workdir:
        absent = os.path.join(workdir, "no-such-config.json")
        # A folder is not a file the plugin would read: the same answer.
        for label, path in (("missing file", absent), ("a directory", workdir)):
            result = run_checker(args.checker, path)
            if result.returncode != 1 or result.stderr != f"Can't open config.json at {path}\n":
                fail(label, f"exit {result.returncode}, stderr {result.stderr!r}")
        # Valid JSON one byte past 1 MiB, and a sparse 3 GiB file: refused by
        # their size, as the plugin refuses them.
        for label, size in (("1 MiB + 1 byte", (1 << 20) + 1), ("3 GiB", 3 << 30)):
            large = os.path.join(workdir, "large.json")
            with open(large, "wb") as out:
                out.write(b"{}" + (b" " * (size - 2) if size < (1 << 30) else b""))
                out.truncate(size)
            result = run_checker(args.checker, large)
            expected = f"config.json at {large} is larger than 1048576 bytes (1 MiB)\n"
            if result.returncode != 1 or result.stderr != expected:
                fail(label, f"exit {result.returncode}, stderr {result.stderr!r}")

    help_text = subprocess.run([args.checker, "--help"], capture_output=True, text=True, check=False)
    if help_text.returncode != 0 or "config.json" not in help_text.stdout or "Usage" not in help_text.stdout:
        fail("--help", f"exit {help_text.returncode}, stdout {help_text.stdout!r}")
    return fail.finish("brackwaterkit-check command line")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["agreement", "shipped-files", "cli"])
    parser.add_argument("--checker", required=True)
    parser.add_argument("--plugin-dir")
    parser.add_argument("--project-version")
    args = parser.parse_args()
    return {"agreement": agreement, "shipped-files": shipped_files, "cli": cli}[args.mode](args)


if __name__ == "__main__":
    sys.exit(main())
