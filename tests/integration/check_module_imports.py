#!/usr/bin/env python3
"""What a Windows module imports, checked name by name against what the DLLs
it needs export on Windows, so that a module that links here also loads
there:

- AsaApi.dll: exactly the names in --host-imports, each an MSVC-decorated
  name (the functions the real host's headers declare and the plugin calls);
- msvcp140.dll and its companions: only names of the STL's own x64 export
  lists (--stl-dir, the pinned microsoft/STL);
- every other DLL (vcruntime140.dll, ucrtbase.dll, kernel32.dll, ...): only
  names of mingw-w64's import library for it (--windows-lists), which that
  project makes from Windows' own DLLs: a list of names independent of the
  Wine DLLs this build's import libraries come from; and from ucrtbase.dll
  none that vcruntime140.dll exports, where MSVC's programs take them.

Usage:
  check_module_imports.py --module M.dll --objdump llvm-objdump --nm llvm-nm
      --host-imports LIST --stl-dir STL --windows-lists DIR

Prints one line per DLL and exits 0 when every import is accounted for;
otherwise names each stray import and exits 1.
"""
import argparse
import pathlib
import re
import subprocess
import sys

STL_LISTS = {
    "msvcp140.dll": "stl/msbuild/stl_base/amd64.exports",
    "msvcp140_1.dll": "stl/msbuild/stl_1/amd64.exports",
    "msvcp140_2.dll": "stl/msbuild/stl_2/amd64.exports",
    "msvcp140_codecvt_ids.dll": "stl/msbuild/stl_codecvt_ids/amd64.exports",
    "msvcp140_atomic_wait.dll": "stl/src/msvcp_atomic_wait.src",
}
# mingw-w64 names some libraries after a sibling DLL with the same exports.
WINDOWS_LIST_NAMES = {"vcruntime140.dll": "libvcruntime140_app.a"}


def imports_of(module, objdump):
    """{dll name (lower case): [imported names]} from the module's import table."""
    dump = subprocess.run([objdump, "-p", str(module)], capture_output=True, text=True, check=True).stdout
    imports = {}
    current = None
    for line in dump.splitlines():
        named = re.match(r"\s*DLL Name: (\S+)", line)
        if named:
            current = imports.setdefault(named.group(1).lower(), [])
            continue
        entry = re.match(r"\s+\d+\s+(\S+)$", line)
        if current is not None and entry:
            current.append(entry.group(1))
        elif current and not line.strip():
            current = None  # the blank line after a DLL's entries
    return imports


def stl_list(stl_dir, dll):
    names = set()
    for line in (stl_dir / STL_LISTS[dll]).read_text().splitlines():
        line = line.strip()
        if line and not line.startswith(";") and line.split()[0] not in ("LIBRARY", "EXPORTS"):
            names.add(line.split()[0])
    return names


def windows_list(lists_dir, dll, nm):
    library = lists_dir / WINDOWS_LIST_NAMES.get(dll, "lib" + dll[: -len(".dll")] + ".a")
    if not library.is_file():
        return None
    symbols = subprocess.run([nm, str(library)], capture_output=True, text=True).stdout
    return {m.group(1) for m in re.finditer(r"\s__imp_(\S+)$", symbols, re.MULTILINE)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--module", type=pathlib.Path, required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--nm", required=True)
    parser.add_argument("--host-imports", type=pathlib.Path, required=True)
    parser.add_argument("--stl-dir", type=pathlib.Path, required=True)
    parser.add_argument("--windows-lists", type=pathlib.Path, required=True)
    args = parser.parse_args()

    problems = []
    imports = imports_of(args.module, args.objdump)
    if not imports:
        problems.append(f"{args.module} imports nothing: not a module this check can read")
    for dll, names in sorted(imports.items()):
        if dll == "asaapi.dll":
            expected = {line.strip() for line in args.host_imports.read_text().splitlines()
                        if line.strip() and not line.startswith("#")}
            undecorated = [name for name in names if not name.startswith("?")]
            problems += [f"AsaApi.dll: {name} is not an MSVC-decorated name" for name in undecorated]
            problems += [f"AsaApi.dll: {name} is imported but not among the host's functions the plugin may call"
                         for name in sorted(set(names) - expected)]
            problems += [f"AsaApi.dll: {name} is not imported" for name in sorted(expected - set(names))]
            source = "the host functions the real headers declare"
        elif dll in STL_LISTS:
            known = stl_list(args.stl_dir, dll)
            problems += [f"{dll}: {name} is not in the STL's export list" for name in names if name not in known]
            source = "the STL's x64 export list"
        else:
            if dll == "ucrtbase.dll":
                # MSVC's programs take the C++ runtime's entry points (memcpy,
                # __CxxFrameHandler3, ...) from vcruntime140.dll, not the UCRT.
                vcruntime = windows_list(args.windows_lists, "vcruntime140.dll", args.nm) or set()
                problems += [f"ucrtbase.dll: {name} is vcruntime140.dll's" for name in names if name in vcruntime]
            known = windows_list(args.windows_lists, dll, args.nm)
            if known is None:
                problems.append(f"{dll}: no list of its Windows exports in {args.windows_lists}")
                continue
            problems += [f"{dll}: {name} is not among its Windows exports" for name in names if name not in known]
            source = "mingw-w64's list of its Windows exports"
        print(f"{dll}: {len(names)} imports, checked against {source}")
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
