#!/usr/bin/env bash
# check_msvc_configure.sh <source-root> <asaapi-dir> <clang-cl> <work-dir>
#
# The MSVC build (windows-msvc preset, cmake/real-host/RealHost.cmake) as far
# as it runs without MSVC: CMake configures the project with a compiler it is
# told is MSVC 19.39 (msvc/forced-msvc-toolchain.cmake), and the generated
# flags are read. The host tree is laid out as the host's build leaves it,
# AsaApi.lib in out_lib/ beside the folder holding Core/.
#
# - Release: the host's include roots and bundled libraries only, /permissive-
#   with /Zc:twoPhase-, the shared runtime, the ABI guard forced first, our
#   warnings as errors, AsaApi.lib from out_lib/ (or ASAAPI_LIBRARY), no
#   package looked up;
# - Debug: configures with the debug runtime, which the ABI guard refuses when
#   compiling; the guard itself is run through clang-cl with MSVC's runtime
#   switches (/MD passes, also with iterator debug level 0; /MDd, /MT, /MTd
#   and iterator debug level 1 or 2 fail);
# - no AsaApi.lib, or a folder in INCLUDE offering another spdlog, {fmt} or
#   nlohmann/json: configuring stops, naming it.
set -uo pipefail
root=$1
asaapi=$2
clang_cl=$3
work=$4
toolchain=$(cd "$(dirname "$0")" && pwd)/msvc/forced-msvc-toolchain.cmake
rm -rf "$work" && mkdir -p "$work/tree/out_lib" "$work/rival/spdlog"
ln -s "$asaapi" "$work/tree/AsaApi"
touch "$work/tree/out_lib/AsaApi.lib" "$work/rival/spdlog/spdlog.h"

failures=0
fail() {
  echo "FAILED: $1"
  failures=$((failures + 1))
}
contains() {
  local what=$1 text=$2 file=$3
  grep -qF -- "$text" "$file" 2>/dev/null || fail "$what: '$text' not in $file"
}
lacks() {
  local what=$1 text=$2 file=$3
  ! grep -qF -- "$text" "$file" 2>/dev/null || fail "$what: '$text' in $file"
}
# configure <build> [cmake arguments...]; the output lands in <build>.log.
configure() {
  local build=$1
  shift
  cmake -S "$root" -B "$work/$build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DBRACKWATER_REAL_HOST=ON -DASAAPI_DIR="$work/tree/AsaApi" "$@" >"$work/$build.log" 2>&1
}

if INCLUDE= configure release -DCMAKE_BUILD_TYPE=Release; then
  core=$work/release/src/CMakeFiles/brackwaterkit_core.dir/flags.make
  module=$work/release/src/CMakeFiles/BrackwaterKit.dir
  for flag in /permissive- /Zc:twoPhase- /EHsc /utf-8 /Zc:__cplusplus "/W4 /WX" " -MD " -std:c++20 -DUNICODE \
    "/FI$root/cmake/real-host/msvc/abi_guard.h" "-external:I$work/tree/AsaApi/Core/Public/API/UE" \
    "-external:I$work/tree/AsaApi/Core/Public" "-external:I$work/release/real-host-include"; do
    contains "Release flags" "$flag" "$core"
  done
  for foreign in /host/include host-spdlog /usr/include; do
    lacks "Release includes" "$foreign" "$core"
  done
  contains "the host's json" "#include \"$work/tree/AsaApi/Core/Public/json.hpp\"" \
    "$work/release/real-host-include/nlohmann/json.hpp"
  contains "the module's sources" "host_libraries.cpp" "$module/build.make"
  contains "the import library" "$work/tree/out_lib/AsaApi.lib" "$module/link.txt"
  lacks "package lookups" "nlohmann_json" "$work/release/CMakeCache.txt"
else
  fail "Release configure:"
  cat "$work/release.log"
fi

cp "$work/tree/out_lib/AsaApi.lib" "$work/elsewhere.lib"
if INCLUDE= configure chosen -DCMAKE_BUILD_TYPE=Release -DASAAPI_LIBRARY="$work/elsewhere.lib"; then
  contains "ASAAPI_LIBRARY" "$work/elsewhere.lib" "$work/chosen/src/CMakeFiles/BrackwaterKit.dir/link.txt"
else
  fail "configure with ASAAPI_LIBRARY"
  cat "$work/chosen.log"
fi

if INCLUDE= configure debug -DCMAKE_BUILD_TYPE=Debug; then
  contains "Debug runtime" " -MDd " "$work/debug/src/CMakeFiles/brackwaterkit_core.dir/flags.make"
else
  fail "Debug configure"
  cat "$work/debug.log"
fi

mv "$work/tree/out_lib" "$work/tree/out_lib.away"
INCLUDE= configure nolib -DCMAKE_BUILD_TYPE=Release && fail "configured without AsaApi.lib"
contains "the missing import library named" "AsaApi.lib not found beside" "$work/nolib.log"
mv "$work/tree/out_lib.away" "$work/tree/out_lib"

INCLUDE="C:/Program Files/nothing;$work/rival" configure rival -DCMAKE_BUILD_TYPE=Release &&
  fail "configured with another spdlog in INCLUDE"
contains "the rival spdlog named" "$work/rival/spdlog/spdlog.h" "$work/rival.log"

# The ABI guard, as MSVC's runtime switches set its macros.
echo "#include \"$root/cmake/real-host/msvc/abi_guard.h\"" >"$work/guarded.cpp"
guard() {
  local switches=$1 expected=$2 output
  # shellcheck disable=SC2086
  output=$("$clang_cl" $switches /Zs -- "$work/guarded.cpp" 2>&1)
  if [ -z "$expected" ]; then
    [ -z "$output" ] || fail "guard with $switches: $output"
  elif ! grep -qF -- "$expected" <<<"$output"; then
    fail "guard with $switches: expected '$expected' in: $output"
  fi
}
guard /MD ""
guard /MDd "a Debug runtime (/MDd or /MTd)"
guard /MTd "a Debug runtime (/MDd or /MTd)"
guard /MT "the static C runtime (/MT)"
guard "/MD /D_ITERATOR_DEBUG_LEVEL=0" ""
guard "/MD /D_ITERATOR_DEBUG_LEVEL=1" "_ITERATOR_DEBUG_LEVEL other than 0"
guard "/MD /D_ITERATOR_DEBUG_LEVEL=2" "_ITERATOR_DEBUG_LEVEL other than 0"

[ $failures -eq 0 ] && echo "msvc configure: the MSVC build configures as documented"
[ $failures -eq 0 ]
