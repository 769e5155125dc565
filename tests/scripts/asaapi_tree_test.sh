#!/usr/bin/env bash
# asaapi_tree_test.sh <asaapi-tree>
#
# scripts/asaapi-tree on throw-away layouts: which tree it chooses ($ASAAPI_DIR,
# then ../shared/asaapi beside the repository, then the cache folder), that a
# tree found nowhere is one clear line on standard error, and, with --fetch
# and a stand-in git (there is no network here), that a failed fetch leaves
# nothing behind that could pass for the tree while a complete one is moved
# into the cache and found there afterwards.
set -uo pipefail
script=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
commit=$(sed -n 's/^readonly commit=//p' "$script")
failures=0

fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

make_tree() {
  mkdir -p "$1/Core/Public/Logger/spdlog" "$1/Core/Public/API/ARK"
  touch "$1/Core/Public/Logger/spdlog/spdlog.h" "$1/Core/Public/API/ARK/Ark.h"
}

# A repository of its own, so that its sibling folder is <work>/shared/asaapi.
mkdir -p "$work/repo/scripts" "$work/home" "$work/bin"
cp "$script" "$work/repo/scripts/asaapi-tree"
sibling=$work/shared/asaapi
cache_home=$work/cache
cached=$cache_home/brackwaterkit/asaapi-$commit/AsaApi

# git as the fetch calls it: every call is recorded; with FAKE_FETCH=ok the
# checkout leaves a tree in the work folder, otherwise the fetch fails as it
# does without network.
cat >"$work/bin/git" <<'GIT'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_GIT_CALLS"
[ "$1" = -C ] && dir=$2
case " $* " in
  *" fetch "*)
    [ "${FAKE_FETCH:-}" = ok ] && exit 0
    echo "fatal: unable to access 'https://github.com/ArkServerApi/AsaApi.git/': Could not resolve host: github.com" >&2
    exit 128 ;;
  *" checkout "*)
    mkdir -p "$dir/AsaApi/Core/Public/Logger/spdlog" "$dir/AsaApi/Core/Public/API/ARK"
    touch "$dir/AsaApi/Core/Public/Logger/spdlog/spdlog.h" "$dir/AsaApi/Core/Public/API/ARK/Ark.h" ;;
esac
exit 0
GIT
chmod +x "$work/bin/git"

# Runs the copy with a clean environment: no ASAAPI_DIR unless given.
run() {
  env -u ASAAPI_DIR HOME="$work/home" XDG_CACHE_HOME="$cache_home" PATH="$work/bin:$PATH" \
    FAKE_GIT_CALLS="$work/git-calls" "$@" "$work/repo/scripts/asaapi-tree" ${ARGS:-} \
    >"$work/out" 2>"$work/err"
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
grep -q "^no AsaApi host tree: set ASAAPI_DIR to the folder holding Core/ .* or $cached\$" "$work/err" ||
  fail "no tree: unclear message: $(cat "$work/err")"
[ ! -e "$work/git-calls" ] || fail "no tree: git called without --fetch"

# A fetch that fails: the same line with git's reason, and no folder left
# that a later run could take for the tree.
ARGS=--fetch run; status=$?
[ "$status" -eq 1 ] || fail "failed fetch: exit $status, expected 1"
tail -n 1 "$work/err" | grep -q "^no AsaApi host tree: set ASAAPI_DIR .*; fetching it failed: fatal: unable to access 'https://github.com/ArkServerApi/AsaApi.git/': Could not resolve host: github.com\$" ||
  fail "failed fetch: unclear message: $(cat "$work/err")"
grep -q "fetch -q --depth 1 --filter=blob:none origin $commit\$" "$work/git-calls" ||
  fail "failed fetch: not a shallow fetch of $commit: $(cat "$work/git-calls")"
leftovers=$(find "$cache_home" -mindepth 2 2>/dev/null)
[ -z "$leftovers" ] || fail "failed fetch: left behind: $leftovers"

# A complete fetch lands in the cache folder and is found there next time,
# without git.
ARGS=--fetch FAKE_FETCH=ok run; status=$?
expect_tree "fetch" "$cached" "$status"
rm -f "$work/git-calls"
ARGS=--fetch run; status=$?
expect_tree "cache hit" "$cached" "$status"
[ ! -e "$work/git-calls" ] || fail "cache hit: git called: $(cat "$work/git-calls")"

# The sibling comes before the cache, $ASAAPI_DIR before both.
make_tree "$sibling"
run; status=$?
expect_tree "sibling" "$sibling" "$status"
make_tree "$work/env-tree"
run ASAAPI_DIR="$work/env-tree"; status=$?
expect_tree "ASAAPI_DIR" "$work/env-tree" "$status"

# An ASAAPI_DIR without the tree is refused, not passed over for another.
mkdir "$work/empty"
run ASAAPI_DIR="$work/empty"; status=$?
[ "$status" -eq 1 ] || fail "empty ASAAPI_DIR: exit $status, expected 1"
[ ! -s "$work/out" ] || fail "empty ASAAPI_DIR: printed '$(cat "$work/out")'"
grep -q "^ASAAPI_DIR='$work/empty' holds no AsaApi host tree" "$work/err" ||
  fail "empty ASAAPI_DIR: unclear message: $(cat "$work/err")"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "asaapi-tree: every check passed"
