#include "realhost/server/engine_names_for_host.h"

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <tuple>

#include <windows.h>

#include <API/ARK/Ark.h>
#include "realhost/server/hooked_game_functions.h"
#include "sim/engine/engine_functions.h"
#include "sim/host/served_names.h"

namespace realhost {
namespace {

std::int64_t FromExecutableBase(const void* address) {
  const auto base = reinterpret_cast<std::intptr_t>(GetModuleHandleW(nullptr));
  return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(address) - base);
}

// "FString.FString(char*)": the real host builds engine text from narrow
// text through the engine (its String.cpp), where the simulated host
// exports that constructor itself; served here with the simulated host's
// own conversion, so both hosts make the same text of the same bytes.
void ConstructStringFromNarrow(FString* self, const char* text) {
  new (self) FString(text);
}

// "FGenericPlatformStricmp.Strnicmp(wchar_t*,wchar_t*,unsigned__int64)": the
// real host's FString parsing compares at most `count` units through the
// engine; the simulated engine's comparison, on those units.
int CompareIgnoringAsciiCaseUpTo(const wchar_t* first, const wchar_t* second, std::uint64_t count) {
  const auto upTo = [count](const wchar_t* text) { return std::wstring(std::wstring_view(text).substr(0, count)); };
  return sim::CompareIgnoringAsciiCase(upTo(first).c_str(), upTo(second).c_str());
}

struct HostOnlyFunction {
  const char* name;
  const void* address;
};

// Engine functions the real host's own code calls and the simulated host
// does not resolve, because it implements their callers itself. (The game's
// functions the host hooks at its start are served beside them.)
const HostOnlyFunction kHostOnlyFunctions[] = {
    {"FString.FString(char*)", reinterpret_cast<const void*>(&ConstructStringFromNarrow)},
    {"FGenericPlatformStricmp.Strnicmp(wchar_t*,wchar_t*,unsigned__int64)",
     reinterpret_cast<const void*>(&CompareIgnoringAsciiCaseUpTo)},
};

}  // namespace

EngineNamesForHost ServedEngineNames(std::string_view misserved) {
  EngineNamesForHost served;
  std::apply([&](const auto&... function) { (served.names.emplace_back(function.name), ...); }, sim::kServedFunctions);
  const std::size_t functionCount = served.names.size();
  for (const sim::ServedField& field : sim::kServedFields) {
    served.names.emplace_back(field.name);
  }
  const std::size_t fieldEnd = served.names.size();
  for (const sim::ServedField& bitField : sim::kServedBitFields) {
    served.names.emplace_back(bitField.name);
  }
  const std::size_t bitFieldEnd = served.names.size();
  served.simulatedHostRows = bitFieldEnd;
  std::vector<const void*> hostOnlyAddresses;
  for (const HostOnlyFunction& function : kHostOnlyFunctions) {
    served.names.emplace_back(function.name);
    hostOnlyAddresses.push_back(function.address);
  }
  for (const HookedGameFunction& function : HookedGameFunctions()) {
    served.names.emplace_back(function.name);
    hostOnlyAddresses.push_back(function.entry);
  }

  // The names are all in place: the rows may point into them now.
  for (std::size_t index = 0; index < served.names.size(); ++index) {
    const std::string& name = served.names[index];
    RealHostEngineName row{name.c_str(), kRealHostFunction, 0, 0, 0, 0};
    if (index < functionCount) {
      row.offset = FromExecutableBase(GetAddress(name));
    } else if (index < fieldEnd) {
      row.kind = kRealHostField;
      row.offset = static_cast<std::int64_t>(GetAddress(static_cast<const void*>(nullptr), name));
    } else if (index >= bitFieldEnd) {
      row.offset = FromExecutableBase(hostOnlyAddresses[index - bitFieldEnd]);
    } else {
      const BitField bit = GetBitField(static_cast<const void*>(nullptr), name);
      row = {name.c_str(),     kRealHostBitField, static_cast<std::int64_t>(bit.offset),
             bit.bit_position, bit.num_bits,      bit.length};
    }
    if (name == misserved) {
      if (row.kind == kRealHostBitField) {
        ++row.bitPosition;
      } else {
        ++row.offset;
      }
    }
    served.rows.push_back(row);
  }
  return served;
}

}  // namespace realhost
