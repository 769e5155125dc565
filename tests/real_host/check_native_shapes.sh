#!/usr/bin/env bash
# check_native_shapes.sh <mode> <generator> <compiler> <flags-file> <asaapi-dir> <source-root> <work-dir>
#
# mode "project": writes the comparison of every engine call shape of the
# simulated host (sim/host/served_names.h), our host declarations
# (host/include) and the plugin's descriptors (src/support/engine_names.h)
# with the real host's headers (native_shapes.py), then compiles it with the
# simulated host's own include paths and definitions (<flags-file>). Exits 0
# when every shape agrees.
#
# mode "fixtures": the same comparison for small served-names headers under
# shape_fixtures/: the correct one passes, and each seeded mistake (a class
# handle taken by value, two arguments swapped, a wrong return type, a field
# of the wrong type, a name the real headers lack) fails for its own reason,
# named.
#
# A missing real host tree is a failure, never a skip.
set -uo pipefail
mode=$1
generator=$2
compiler=$3
flags=$4
asaapi=$5
root=$6
work=$7
fixtures=$(dirname "$0")/shape_fixtures
mkdir -p "$work"

# compare <served header> <its include> <output stem> [extra generator options...]
compare() {
  local served=$1 include=$2 stem=$3
  shift 3
  python3 "$generator" --asaapi "$asaapi" --sim-names "$root/sim/engine/engine_names.h" \
    --served "$served" --served-include "$include" --out "$work/$stem.cpp" "$@" &&
    "$compiler" -std=c++20 -fsyntax-only "@$flags" -I "$root" -I "$root/src" "$work/$stem.cpp"
}

if [ "$mode" = project ]; then
  compare "$root/sim/host/served_names.h" '"sim/host/served_names.h"' project \
    --host-include "$root/host/include" --plugin-names "$root/src/support/engine_names.h" \
    --plugin-include '"support/engine_names.h"'
  status=$?
  [ $status -eq 0 ] && echo "native shapes: the simulated host, host/include and the plugin agree with the real headers"
  exit $status
fi

failures=0
expect() {
  local fixture=$1 outcome=$2 pattern=$3 output status
  output=$(compare "$fixtures/$fixture.h" "\"tests/real_host/shape_fixtures/$fixture.h\"" "$fixture" 2>&1)
  status=$?
  if [ "$outcome" = pass ] && [ $status -ne 0 ]; then
    echo "EXPECTED $fixture to pass, it failed:"
    echo "$output"
    failures=$((failures + 1))
  elif [ "$outcome" = fail ] && [ $status -eq 0 ]; then
    echo "EXPECTED $fixture to fail, it passed"
    failures=$((failures + 1))
  elif ! grep -qE -- "$pattern" <<<"$output"; then
    echo "EXPECTED /$pattern/ from $fixture in:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "$outcome as expected: $fixture"
  fi
}

expect correct pass 'shapes to compare written'
expect class_taken_by_value fail \
  'error: static assertion failed: GetAllActorsOfClass does not take what the host passes for "UGameplayStatics\.GetAllActorsOfClass'
expect arguments_swapped fail \
  'error: static assertion failed: EngineRealloc does not take what the host passes for "FMemory\.Realloc'
expect wrong_return_type fail \
  'error: static assertion failed: ConstructName does not take what the host passes for "FName\.FName\(char\*,EFindName\)"'
expect wrong_field_type fail \
  'error: static assertion failed: sim::PropertyLayout::propertyFlags is not the EPropertyFlags the host reads as "FProperty\.PropertyFlags"'
expect unknown_name fail \
  'native shapes: the simulated host serves GetWeakObject as "FWeakObjectPtr\.Resolve\(bool\)", which no NativeCall of the real headers names'

[ $failures -eq 0 ] && echo "native shapes: fixtures behave"
[ $failures -eq 0 ]
