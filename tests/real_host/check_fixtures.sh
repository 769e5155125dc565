#!/usr/bin/env bash
# check_fixtures.sh <compile-against-real-host> <asaapi-dir> <fixtures-dir>
#
# The real-host compile check, shown on fixtures: a correct file passes and
# the run exits 0; a misspelt host call and a command callback of the wrong
# type each fail, named, for their own error, and the run exits non-zero.
set -uo pipefail
check=$1
asaapi=$2
fixtures=$3

failures=0
expect() {
  local what=$1 pattern=$2 output=$3
  if ! grep -qE -- "$pattern" <<<"$output"; then
    echo "EXPECTED $what (/$pattern/) in:"
    echo "$output"
    failures=$((failures + 1))
  fi
}

output=$("$check" "$asaapi" "$fixtures" "$fixtures/correct.cpp" 2>&1)
status=$?
[ $status -eq 0 ] || { echo "correct fixture alone: exit $status, expected 0"; failures=$((failures + 1)); }
expect "the pass line" "^pass .*/correct\.cpp$" "$output"
expect "the summary" "1 files, 1 passed, 0 failed" "$output"

output=$("$check" "$asaapi" "$fixtures" "$fixtures/correct.cpp" "$fixtures/misspelt_hook.cpp" \
  "$fixtures/wrong_command_callback.cpp" 2>&1)
status=$?
[ $status -eq 1 ] || { echo "seeded mistakes: exit $status, expected 1"; failures=$((failures + 1)); }
expect "the correct file passing" "^pass .*/correct\.cpp$" "$output"
expect "the misspelt call failing" "^FAIL .*/misspelt_hook\.cpp$" "$output"
expect "the wrong callback failing" "^FAIL .*/wrong_command_callback\.cpp$" "$output"
expect "the misspelt call's error" "misspelt_hook\.cpp\([0-9]+,[0-9]+\): error: no member named 'SetHok'" "$output"
expect "the wrong callback's error" "wrong_command_callback\.cpp\([0-9]+,[0-9]+\): error: no viable conversion" "$output"
expect "the summary" "3 files, 1 passed, 2 failed" "$output"
expect "the failing files named" "failed: .*/misspelt_hook\.cpp" "$output"
expect "the failing files named" "failed: .*/wrong_command_callback\.cpp" "$output"

[ $failures -eq 0 ] && echo "real-host check: fixtures behave"
[ $failures -eq 0 ]
