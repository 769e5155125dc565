/*
 * Checks, name by name, that the real host's exported lookups resolve each engine name the
 * simulated host serves exactly as the simulated host's own functions do, since those are linked
 * into this executable. The three real exports are found at run time in the already loaded
 * AsaApi.dll by their decorated names. If any one is absent, a single line reports it and nothing
 * is compared. Otherwise each served row is resolved on both sides according to its kind, and each
 * disagreement becomes one line of text. An empty result therefore means every row agreed.
 */
#include "realhost/server/host_name_agreement.h"

#include <cstdint>
#include <sstream>

#include <windows.h>

#include <API/ARK/Ark.h>

namespace realhost {
namespace {

// The real host's exports, by their MSVC names: this executable defines the
// simulated host's functions of the same names, so the real ones are looked
// up rather than linked.
using FunctionAddress = LPVOID (*)(const std::string&);
using FieldAddress = DWORD64 (*)(const void*, const std::string&);
using BitFieldOf = BitField (*)(LPVOID, const std::string&);
constexpr const char* kFunctionAddress =
    "?GetAddress@@YAPEAXAEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@@Z";
constexpr const char* kFieldAddress =
    "?GetAddress@@YA_KPEBXAEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@@Z";
constexpr const char* kBitFieldOf =
    "?GetBitField@@YA?AUBitField@@PEAXAEBV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@@Z";

// Fields are asked for on an object at this address, so that an answer that
// ignores the object shows.
const auto kObject = reinterpret_cast<const void*>(std::uintptr_t{0x10000});

template <typename Function>
Function RealHostExport(const char* name) {
  // GetModuleHandleW only finds a module that is already loaded and never loads one, so the lookup
  // depends on the real host having been started first; a name the DLL does not export yields
  // null.
  return reinterpret_cast<Function>(GetProcAddress(GetModuleHandleW(L"AsaApi.dll"), name));
}

// Turns all four parts into one string, so that a difference in any part shows up and Compare has
// a value it can both test and stream.
std::string Describe(const BitField& bit) {
  std::ostringstream text;
  text << "{offset " << bit.offset << ", bit " << bit.bit_position << ", bits " << bit.num_bits << ", length "
       << bit.length << "}";
  return text.str();
}

// Value needs both != and <<; only mismatches are recorded, in row order.
template <typename Value>
void Compare(std::vector<std::string>& differences, const std::string& name, const Value& real,
             const Value& simulated) {
  if (real != simulated) {
    std::ostringstream text;
    text << name << ": real " << real << ", simulated " << simulated;
    differences.push_back(text.str());
  }
}

}  // namespace

std::vector<std::string> NamesResolvedDifferently(const EngineNamesForHost& served) {
  const auto realFunction = RealHostExport<FunctionAddress>(kFunctionAddress);
  const auto realField = RealHostExport<FieldAddress>(kFieldAddress);
  const auto realBitField = RealHostExport<BitFieldOf>(kBitFieldOf);
  if (realFunction == nullptr || realField == nullptr || realBitField == nullptr) {
    return {"AsaApi.dll lacks GetAddress or GetBitField under their MSVC names"};
  }
  std::vector<std::string> differences;
  // Only the first simulatedHostRows rows are compared: the rows after them are served for the
  // real host alone and have no simulated answer.
  for (std::size_t index = 0; index < served.simulatedHostRows; ++index) {
    const RealHostEngineName& row = served.rows[index];
    // Both hosts' lookups take a const std::string&, while the row holds a const char*.
    const std::string name = row.name;
    switch (row.kind) {
      case kRealHostFunction:
        Compare(differences, name, realFunction(name), GetAddress(name));
        break;
      case kRealHostField:
        Compare(differences, name, realField(kObject, name), GetAddress(kObject, name));
        break;
      case kRealHostBitField:
        // The real GetBitField export takes a non-const pointer, so the const object address is
        // cast to fit it.
        Compare(differences, name, Describe(realBitField(const_cast<void*>(kObject), name)),
                Describe(GetBitField(kObject, name)));
        break;
    }
  }
  return differences;
}

}  // namespace realhost
