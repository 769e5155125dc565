#!/usr/bin/env bash
# Builds the operator's archive from this build tree with scripts/package, then
# proves it holds what an operator needs: exactly the listed files, documents
# whose links stay inside the archive, a checker that accepts the packed
# config.json, a README that says what the module is, and a module that the
# simulated server loads from the unpacked tree. For Windows also that the
# module exports exactly its two entry points and imports only what Windows'
# DLLs and the host's headers provide.
#
#   package_test.sh <source dir> <build dir> linux
#   package_test.sh <source dir> <build dir> windows <wine launcher> <llvm-objdump> <llvm-nm>
#                   <STL dir> <Windows export lists dir>
set -euo pipefail
source_dir=$1
build_dir=$2
platform=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/package_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/scripts/package" --platform "$platform" --no-build --build-dir "$build_dir" --output-dir "$work/out"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
docs=$(cd "$source_dir" && for doc in docs/*.md; do echo "$doc"; done)
if [ "$platform" = linux ]; then
  name="BrackwaterKit-$version-linux-$(uname -m)-simhost"
  archive="$work/out/$name.tar.gz"
  module=BrackwaterKit.so
  checker=brackwaterkit-check
  run=()
  server=("$build_dir/bin/asa-sim-server")
  # A tar lists its folders too.
  expected=$(sort <<LIST
$name/
$name/ArkApi/
$name/ArkApi/Plugins/
$name/ArkApi/Plugins/BrackwaterKit/
$name/bin/
$name/docs/
LIST
  )
else
  launcher=$4
  name="BrackwaterKit-$version-windows-x64"
  archive="$work/out/$name.zip"
  module=BrackwaterKit.dll
  checker=brackwaterkit-check.exe
  run=("$launcher")
  server=("$launcher" "$build_dir/bin/asa-sim-server.exe")
  expected=""
fi
expected=$(sort <<LIST
$expected
$name/ArkApi/Plugins/BrackwaterKit/$module
$name/ArkApi/Plugins/BrackwaterKit/PluginInfo.json
$name/ArkApi/Plugins/BrackwaterKit/config.commented.jsonc
$name/ArkApi/Plugins/BrackwaterKit/config.json
$name/ArkApi/Plugins/BrackwaterKit/config.schema.json
$name/README.txt
$name/bin/$checker
$name/README.md
$(sed "s|^|$name/|" <<<"$docs")
LIST
)
expected=$(grep -v '^$' <<<"$expected")
[ -f "$archive" ] || fail "no $archive; the output folder holds: $(ls "$work/out")"

if [ "$platform" = linux ]; then
  listed=$(tar -tzf "$archive" | sort)
  tar -xzf "$archive" -C "$work"
else
  listed=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$archive" | sort)
  (cd "$work" && cmake -E tar xf "$archive")
fi
[ "$listed" = "$expected" ] || fail "archive members differ:
$(diff <(echo "$expected") <(echo "$listed") || true)"
top="$work/$name"

readme=$(tr -d '\r' <"$top/README.txt")
if [ "$platform" = linux ]; then
  grep -q "It does not load into the game's dedicated server" <<<"$readme" ||
    fail "README.txt does not say what the module loads into"
  config_argument="$top/ArkApi/Plugins/BrackwaterKit/config.json"
else
  # Windows line ends, as Notepad shows them.
  [ "$(grep -c $'\r$' "$top/README.txt")" -eq "$(wc -l <"$top/README.txt")" ] ||
    fail "README.txt has lines without Windows line ends"
  for claim in "built on Linux by clang-cl (Clang 16) for MSVC's ABI" "They were NOT built by MSVC itself." \
    "It has never been loaded into a real game server" "The Visual C++ 2015-2022 Redistributable (x64)"; do
    grep -qF "$claim" <<<"$readme" || fail "README.txt lacks: $claim"
  done
  # Wine's drive Z: is the root; a path starting with "/" would read as an option.
  config_argument="Z:$(tr / '\\' <<<"$top/ArkApi/Plugins/BrackwaterKit/config.json")"
  cmake -DMODULE="$top/ArkApi/Plugins/BrackwaterKit/$module" -DOBJDUMP="$5" \
    -P "$source_dir/tests/integration/check_module_exports.cmake" >/dev/null ||
    fail "the packed module exports more or less than Plugin_Init and Plugin_Unload"
  python3 "$source_dir/tests/integration/check_module_imports.py" --module "$top/ArkApi/Plugins/BrackwaterKit/$module" \
    --objdump "$5" --nm "$6" --host-imports "$source_dir/tests/integration/host_imports.txt" --stl-dir "$7" \
    --windows-lists "$8" >"$work/imports" || fail "the packed module's imports: $(cat "$work/imports")"
fi
checked=$("${run[@]}" "$top/bin/$checker" "$config_argument" </dev/null | tr -d '\r')
[ "$(head -n1 <<<"$checked")" = "OK" ] || fail "the packed checker refused the packed config.json: $checked"

# Every relative link in a packed document leads to a file in the archive.
for doc in "$top/README.md" "$top"/docs/*.md; do
  while read -r target; do
    [ -e "$(dirname "$doc")/$target" ] || fail "${doc#"$top/"} links to $target, which the archive lacks"
  done < <(grep -oE '\]\([^)#:]+' "$doc" | sed 's/^](//')
done

# The unpacked tree is a server directory: the server finds the module by
# scanning ArkApi/Plugins, as the host does.
echo "BrackwaterKit.Status" > "$work/script"
reply=$("${server[@]}" --server-dir "$top" --script "$work/script" --no-console-log </dev/null | tr -d '\r')
grep -q '^BrackwaterKit: enabled, growth=4x, ' <<<"$reply" ||
  fail "the packed module did not answer the status command; the server printed: $reply"
echo "package test: $archive holds the kit, and its module runs in the simulated server"
