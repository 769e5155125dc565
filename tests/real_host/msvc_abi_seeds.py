#!/usr/bin/env python3
"""Two mistakes the MSVC-ABI Windows build must refuse, each planted in a
copy of the sources and compiled with the build's own commands
(compile_commands.json), next to the unchanged copy, which must pass:

host-signature  host/include declares GetAddress(const std::string&), as the
    real headers do. The copy takes std::string by value instead. The
    simulated host's source that defines it is compiled against the copy, the
    import library is made from the exports of the simulated host's objects
    as the linker makes AsaApi.lib, and the plugin module, built on the real
    headers, is linked against it: the link must fail, naming the function
    the real headers call.
max-macro  <windows.h>, which the host's headers include without NOMINMAX,
    defines max(a, b) as a macro. A copy of the plugin's sources calls
    std::numeric_limits<std::size_t>::max() unparenthesised, as
    runtime/registry_allocator.h once did; compiling a plugin source that
    reaches it for the module must fail on the macro.

Usage:
  msvc_abi_seeds.py host-signature --build-dir B --source-dir S --work-dir W
      --sim-objects F --module-objects F --library-dir D --linker L --readobj R --dlltool T
  msvc_abi_seeds.py max-macro --build-dir B --source-dir S --work-dir W

Exits 0 when the unchanged copy passes and the planted mistake fails as
expected; otherwise prints what happened and exits 1.
"""
import argparse
import json
import pathlib
import re
import shlex
import shutil
import subprocess
import sys


def compile_command(build_dir, source, object_folder):
    """The build's own command for `source` in the target whose objects live
    in `object_folder` (e.g. "asaapi_sim.dir"), as a list, and its folder."""
    entries = json.loads((build_dir / "compile_commands.json").read_text())
    for entry in entries:
        if pathlib.Path(entry["file"]) == source and f"/{object_folder}/" in entry["command"]:
            return shlex.split(entry["command"]), entry["directory"]
    sys.exit(f"no compile command for {source} in {object_folder}")


def run(command, cwd=None):
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def replaced(command, replacements):
    """`command` with every argument's prefix `old` turned into `new`."""
    out = []
    for argument in command:
        for old, new in replacements:
            for prefix in ("-I", "/I", "/Fo", ""):
                if argument.startswith(prefix + old):
                    argument = prefix + new + argument[len(prefix + old):]
                    break
        out.append(argument)
    return out


def plant(path, old, new):
    text = path.read_text()
    if old not in text:
        sys.exit(f"cannot plant the mistake: {old!r} is not in {path}")
    path.write_text(text.replace(old, new))


def exports_of(objects, readobj):
    """The /EXPORT directives of `objects`: (name, is_data) pairs."""
    exports = []
    for obj in objects:
        status, output = run([readobj, "--coff-directives", str(obj)])
        if status != 0:
            sys.exit(f"{readobj} failed on {obj}: {output}")
        for match in re.finditer(r'/EXPORT:"?([^",\s]+)"?(,DATA)?', output):
            exports.append((match.group(1), match.group(2) is not None))
    return exports


def host_signature_link(args, work, seeded):
    """Links the module against an AsaApi.lib made from the simulated host's
    objects, its name resolution compiled against a copy of host/include.
    Returns (status, linker output)."""
    source = args.source_dir.resolve()
    include = work / "include"
    shutil.copytree(source / "host/include", include)
    if seeded:
        plant(include / "API/Base.h", "ARK_API LPVOID GetAddress(const std::string& name);",
              "ARK_API LPVOID GetAddress(std::string name);")
    defining = source / "sim/host/name_resolution.cpp"
    command, directory = compile_command(args.build_dir, defining, "asaapi_sim.dir")
    recompiled = work / "name_resolution.cpp.obj"
    command = replaced(command, [(str(source / "host/include"), str(include))])
    command = [f"/Fo{recompiled}" if a.startswith("/Fo") else a for a in command]
    status, output = run(command, cwd=directory)
    if status != 0:
        sys.exit(f"compiling {defining} against the copy failed:\n{output}")

    objects = [pathlib.Path(line) for line in args.sim_objects.read_text().split() if line]
    objects = [recompiled if o.name == "name_resolution.cpp.obj" else o for o in objects]
    if recompiled not in objects:
        sys.exit("name_resolution.cpp.obj is not among the simulated host's objects")
    definition = work / "AsaApi.def"
    lines = ["LIBRARY AsaApi.dll", "EXPORTS"]
    lines += [f"{name} DATA" if data else name for name, data in exports_of(objects, args.readobj)]
    definition.write_text("\n".join(lines) + "\n")
    status, output = run([args.dlltool, "-m", "i386:x86-64", "-d", str(definition), "-l", str(work / "AsaApi.lib")])
    if status != 0:
        sys.exit(f"{args.dlltool} failed: {output}")

    return run([args.linker, "/nologo", "/dll", "/machine:x64", f"/out:{work / 'BrackwaterKit.dll'}",
                f"/implib:{work / 'BrackwaterKit.lib'}", f"/libpath:{args.library_dir}",
                f"@{args.module_objects}", str(work / "AsaApi.lib"), "kernel32.lib"])


def max_macro_compile(args, work, seeded):
    """Compiles, for the module, a plugin source that reaches
    runtime/registry_allocator.h, from a copy of src/. Returns (status,
    compiler output)."""
    source = args.source_dir.resolve()
    copy = work / "src"
    shutil.copytree(source / "src", copy)
    if seeded:
        plant(copy / "runtime/registry_allocator.h", "(std::numeric_limits<std::size_t>::max)()",
              "std::numeric_limits<std::size_t>::max()")
    unit = source / "src/runtime/ownership_registry.cpp"
    command, directory = compile_command(args.build_dir, unit, "BrackwaterKit.dir")
    command = replaced(command, [(str(source / "src"), str(copy))])
    command = [a for a in command if not a.startswith("/Fo") and not a.startswith("/Fd") and a != "-c"]
    end_of_options = command.index("--")
    return run(command[:end_of_options] + ["/Zs"] + command[end_of_options:], cwd=directory)


CHECKS = {
    "host-signature": (host_signature_link,
                       r"undefined symbol: __declspec\(dllimport\) void \* __cdecl GetAddress\(class "
                       r"std::basic_string<char, struct std::char_traits<char>, class std::allocator<char>> const &\)"),
    "max-macro": (max_macro_compile,
                  r"registry_allocator\.h\(\d+,\d+\): error: too few arguments provided to function-like macro invocation"),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=CHECKS)
    parser.add_argument("--build-dir", type=pathlib.Path, required=True)
    parser.add_argument("--source-dir", type=pathlib.Path, required=True)
    parser.add_argument("--work-dir", type=pathlib.Path, required=True)
    parser.add_argument("--sim-objects", type=pathlib.Path)
    parser.add_argument("--module-objects", type=pathlib.Path)
    parser.add_argument("--library-dir", type=pathlib.Path)
    parser.add_argument("--linker")
    parser.add_argument("--readobj")
    parser.add_argument("--dlltool")
    args = parser.parse_args()
    attempt, expected = CHECKS[args.check]

    shutil.rmtree(args.work_dir, ignore_errors=True)
    failures = 0
    for seeded in (False, True):
        work = args.work_dir / ("seeded" if seeded else "unchanged")
        work.mkdir(parents=True)
        status, output = attempt(args, work, seeded)
        if not seeded and status != 0:
            print(f"{args.check}: the unchanged copy failed (exit {status}), so the check proves nothing:\n{output}")
            failures += 1
        elif seeded and (status == 0 or not re.search(expected, output)):
            print(f"{args.check}: the planted mistake gave exit {status}, expected a failure matching\n"
                  f"  /{expected}/\nin:\n{output}")
            failures += 1
    if failures == 0:
        print(f"{args.check}: the unchanged copy passes, the planted mistake fails as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
