#!/usr/bin/env bash
# msvc_stl_tree_test.sh <msvc-stl-tree>
#
# scripts/msvc-stl-tree on throw-away layouts: $MSVC_STL_DIR before
# ../shared/msvc-stl beside the repository, an MSVC_STL_DIR without the tree
# refused rather than passed over, and a tree found nowhere reported in one
# line on standard error that says what to set.
set -uo pipefail
script=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

make_tree() {
  mkdir -p "$1/stl/inc" "$1/stl/src" "$1/stl/msbuild/stl_base"
  touch "$1/stl/inc/yvals_core.h" "$1/stl/src/xonce2.cpp" "$1/stl/msbuild/stl_base/amd64.exports"
}

# A repository of its own, so that its sibling folder is <work>/shared/msvc-stl.
mkdir -p "$work/repo/scripts"
cp "$script" "$work/repo/scripts/msvc-stl-tree"
sibling=$work/shared/msvc-stl

run() {
  env -u MSVC_STL_DIR "$@" "$work/repo/scripts/msvc-stl-tree" >"$work/out" 2>"$work/err"
}

expect_tree() {
  local what=$1 expected=$2 status=$3
  [ "$status" -eq 0 ] || fail "$what: exit $status, expected 0 ($(cat "$work/err"))"
  [ "$(cat "$work/out")" = "$expected" ] || fail "$what: printed '$(cat "$work/out")', expected '$expected'"
}

# Nothing anywhere: one line naming what to set, nothing on standard output.
run; status=$?
[ "$status" -eq 1 ] || fail "no tree: exit $status, expected 1"
[ ! -s "$work/out" ] || fail "no tree: printed '$(cat "$work/out")'"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "no tree: expected one line, got: $(cat "$work/err")"
grep -q "^no microsoft/STL tree: set MSVC_STL_DIR to a checkout of https://github.com/microsoft/STL.git at tag vs-2022-17.9 .*, or put it in ../shared/msvc-stl\$" "$work/err" ||
  fail "no tree: unclear message: $(cat "$work/err")"

# A tree beside the repository that lacks its headers, its sources or its
# export lists is no tree.
for missing in stl/inc/yvals_core.h stl/src/xonce2.cpp stl/msbuild/stl_base/amd64.exports; do
  rm -rf "$sibling"
  make_tree "$sibling"
  rm "$sibling/$missing"
  run; status=$?
  [ "$status" -eq 1 ] || fail "a tree without $missing: exit $status, expected 1"
done
rm -rf "$sibling"

# The sibling is found; $MSVC_STL_DIR comes before it.
make_tree "$sibling"
run; status=$?
expect_tree "sibling" "$sibling" "$status"
make_tree "$work/env-tree"
run MSVC_STL_DIR="$work/env-tree"; status=$?
expect_tree "MSVC_STL_DIR" "$work/env-tree" "$status"

# An MSVC_STL_DIR without the tree is refused, not passed over for another.
mkdir "$work/empty"
run MSVC_STL_DIR="$work/empty"; status=$?
[ "$status" -eq 1 ] || fail "empty MSVC_STL_DIR: exit $status, expected 1"
[ ! -s "$work/out" ] || fail "empty MSVC_STL_DIR: printed '$(cat "$work/out")'"
grep -q "^MSVC_STL_DIR='$work/empty' holds no microsoft/STL tree" "$work/err" ||
  fail "empty MSVC_STL_DIR: unclear message: $(cat "$work/err")"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "msvc-stl-tree: every check passed"
