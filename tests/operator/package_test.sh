#!/usr/bin/env bash
# Builds the operator's archive from this build tree with scripts/package, then
# proves it holds what an operator needs: exactly the listed files, documents
# whose links stay inside the archive, a checker that accepts the packed
# config.json, a README that says what the module loads into, and a module
# that the simulated server loads from the unpacked tree.
#
#   package_test.sh <source dir> <build dir>
set -euo pipefail
source_dir=$1
build_dir=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/package_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/scripts/package" --no-build --build-dir "$build_dir" --output-dir "$work/out"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
name="BrackwaterKit-$version-linux-$(uname -m)-simhost"
archive="$work/out/$name.tar.gz"
[ -f "$archive" ] || fail "no $archive; the output folder holds: $(ls "$work/out")"

expected=$(sort <<LIST
$name/
$name/ArkApi/
$name/ArkApi/Plugins/
$name/ArkApi/Plugins/BrackwaterKit/
$name/ArkApi/Plugins/BrackwaterKit/BrackwaterKit.so
$name/ArkApi/Plugins/BrackwaterKit/PluginInfo.json
$name/ArkApi/Plugins/BrackwaterKit/config.commented.jsonc
$name/ArkApi/Plugins/BrackwaterKit/config.json
$name/ArkApi/Plugins/BrackwaterKit/config.schema.json
$name/README.txt
$name/bin/
$name/bin/brackwaterkit-check
$name/README.md
$name/docs/
$(cd "$source_dir" && for doc in docs/*.md; do echo "$name/$doc"; done)
LIST
)
listed=$(tar -tzf "$archive" | sort)
[ "$listed" = "$expected" ] || fail "archive members differ:
$(diff <(echo "$expected") <(echo "$listed") || true)"

tar -xzf "$archive" -C "$work"
top="$work/$name"
grep -q "It does not load into the game's dedicated server" "$top/README.txt" ||
  fail "README.txt does not say what the module loads into"
checked=$("$top/bin/brackwaterkit-check" "$top/ArkApi/Plugins/BrackwaterKit/config.json")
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
reply=$("$build_dir/bin/asa-sim-server" --server-dir "$top" --script "$work/script" --no-console-log)
grep -q '^BrackwaterKit: enabled, growth=4x, ' <<<"$reply" ||
  fail "the packed module did not answer the status command; the server printed: $reply"
echo "package test: $archive holds the kit, and its module runs in the simulated server"
