#!/usr/bin/env bash
# check_host_vtables.sh <mode> <recipe> <asaapi-dir> <host-include> <host-spdlog> <work-dir>
#
# A plugin calls the host's interfaces through their virtual tables, so our
# declarations (host/include) must order every virtual function as the real
# host's headers do. This compiles vtable_probe.cpp for x86-64 Windows with
# MSVC's ABI (the real host's, which lays out overloads next to each other,
# unlike the Itanium ABI) twice, against the real headers with the real-host
# recipe (<recipe>, RealHostRecipe.cmake) and against <host-include> with the
# same platform, has clang-cl dump the virtual tables of IApiUtils,
# ICommands, IHooks and MessagingManager, and compares them slot for slot
# (whether a function is pure is no matter to a caller).
#
# mode "project": exits 0 when all four agree, else prints the differences.
# mode "reordered": the same on a copy of <host-include> with one virtual
# function moved in each of the four interfaces; passes only when all four
# moves are reported, so an interface left out of the comparison fails it.
set -uo pipefail
mode=$1
recipe=$2
asaapi=$3
host_include=$4
host_spdlog=$5
work=$6
probe=$(dirname "$0")/vtable_probe.cpp
interfaces=("AsaApi::IApiUtils" "AsaApi::ICommands" "AsaApi::IHooks" "MessagingManager")
rm -rf "$work" && mkdir -p "$work"

command_of() {
  cmake -DASAAPI_DIR="$asaapi" -DGENERATED_DIR="$work/generated" "$@" -P "$recipe" ||
    { echo "vtables: the real-host recipe failed" >&2; exit 2; }
}
mapfile -t real < <(command_of)
mapfile -t platform < <(command_of -DPLATFORM_ONLY=ON)
[ ${#real[@]} -gt 0 ] && [ ${#platform[@]} -gt 0 ] || exit 2

# dump <output> <compiler command...>: the four tables, "[pure]" dropped.
dump() {
  local output=$1
  shift
  if ! "$@" /c "/Fo$work/probe.obj" -Xclang -fdump-vtable-layouts -- "$probe" >"$work/raw" 2>"$work/errors"; then
    echo "vtables: compiling the probe failed:"
    cat "$work/errors"
    exit 2
  fi
  : >"$output"
  for interface in "${interfaces[@]}"; do
    awk -v head="VFTable for '$interface'" 'index($0, head) == 1 { inside = 1 } inside && /^$/ { exit } inside' \
      "$work/raw" | sed 's/ \[pure\]$//' >>"$output"
    echo >>"$output"
  done
}

compare() {
  local ours=$1 status=0
  dump "$work/real.txt" "${real[@]}"
  dump "$work/ours.txt" "${platform[@]}" /std:c++20 /EHsc /DUNICODE /D_UNICODE "/I$ours" "/I$ours/API/UE" \
    "/imsvc$host_spdlog"
  for interface in "${interfaces[@]}"; do
    if ! grep -qF "VFTable for '$interface'" "$work/real.txt" || ! grep -qF "VFTable for '$interface'" "$work/ours.txt"; then
      echo "vtables: no table of $interface in one of the dumps"
      status=1
    fi
  done
  if ! diff -u --label "real host" --label "host/include" "$work/real.txt" "$work/ours.txt"; then
    echo "vtables: host/include orders the host's virtual functions differently (above)"
    status=1
  fi
  return $status
}

if [ "$mode" = project ]; then
  compare "$host_include" && echo "vtables: ${interfaces[*]} agree with the real host's headers"
  exit
fi

# A misordered copy: in each interface one declaration (through the line
# that ends it) moved after a later one. Each move must be reported as a slot
# of its interface's table that only the copy has; the moves name their
# interfaces themselves, so one left out of the comparison is not reported.
cp -R "$host_include" "$work/include"
moved=()
# move <interface> <file> <declaration to move> <declaration to put it after>,
# the declarations named by text their first line holds.
move() {
  local file=$work/include/$2
  awk -v moved="$3" -v after="$4" '
    function ends(line) { return line ~ /[;}][ \t]*$/ }
    state == 0 && index($0, moved) { held = $0; state = ends($0) ? 2 : 1; next }
    state == 1 { held = held ORS $0; if (ends($0)) state = 2; next }
    { print }
    state == 2 && index($0, after) { placing = 1 }
    placing && ends($0) { print held; placing = 0; state = 3 }
    END { exit state == 3 ? 0 : 1 }' "$host_include/$2" >"$file.moved" && mv "$file.moved" "$file" ||
    { echo "vtables: could not move '$3' after '$4' in the copy of $2"; exit 1; }
  moved+=("$1")
}
move AsaApi::IApiUtils Ark/ArkApiUtils.h "virtual UWorld* GetWorld() const" \
  "virtual AShooterGameMode* GetShooterGameMode() const"
move AsaApi::ICommands ICommands.h "virtual bool RemoveChatCommand(" "virtual bool RemoveConsoleCommand("
move AsaApi::IHooks IHooks.h "virtual ~IHooks()" "virtual bool DisableHook("
move MessagingManager Ark/MessagingManager.h "virtual void SendServerMessage_Impl(" \
  "virtual void SendChatMessage_Impl("
output=$(compare "$work/include" 2>&1)
status=$?
missing=()
for interface in "${moved[@]}"; do
  grep -qE "^\+ +[0-9]+ \| .*${interface}::" <<<"$output" || missing+=("$interface")
done
if [ $status -ne 1 ] || [ ${#missing[@]} -gt 0 ]; then
  echo "EXPECTED a moved virtual reported in every interface (exit 1), got exit $status, none in: ${missing[*]}"
  echo "$output"
  exit 1
fi
echo "vtables: a virtual moved in each of ${moved[*]} is reported"
