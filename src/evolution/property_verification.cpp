#include "evolution/property_verification.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <API/ARK/Ark.h>
#include "evolution/raw_memory.h"
#include "support/engine_access.h"
#include "support/engine_names.h"

namespace BrackwaterKit {
namespace {

// Both must be set: plain old data (0x40000000) and zero constructor (0x200),
// i.e. a field that may be copied as raw bytes.
constexpr std::uint32_t kRequiredPropertyFlags = 0x40000200U;
constexpr std::int32_t kExpectedElementSize = 8;

[[noreturn]] void Fail(const char* prefix, const EvolutionProperty& row) {
  throw std::runtime_error(std::string(prefix) + row.name);
}

FProperty* FindProperty(UClass* cls, const char* name) {
  // Resolved once: every apply verifies four rows.
  static const ResolvedMember makeName(EngineFunctions::kNameConstructor);
  static const ResolvedMember findProperty(EngineFunctions::kFindPropertyByName);
  FName engineName;
  makeName(&engineName, name, FNAME_Add);
  return findProperty(cls, engineName);
}

}  // namespace

void VerifyEvolutionProperty(UClass* cls, UObject* classDefaultObject, EvolutionProperty& row) {
  FProperty* property = FindProperty(cls, row.name);
  if (property == nullptr) {
    Fail("Ruzadar property not found: ", row);
  }
  if (property->ElementSizeField() != kExpectedElementSize) {
    Fail("Unexpected Ruzadar property size: ", row);
  }
  if (property->ArrayDimField() != 1) {
    Fail("Unexpected Ruzadar property array dimension: ", row);
  }
  const auto flags = static_cast<std::uint32_t>(property->PropertyFlagsField());
  if ((flags & kRequiredPropertyFlags) != kRequiredPropertyFlags) {
    Fail("Unexpected Ruzadar property flags: ", row);
  }
  if (!ReadTypeIdentity(property, &row.typeIdentity)) {
    Fail("Could not read Ruzadar property type identity: ", row);
  }

  row.offset = property->Offset_InternalField();
  const std::int32_t instanceSize = cls->PropertiesSizeField();
  // Widened so an offset near the 32-bit limit cannot wrap past the check.
  const std::int64_t fieldEnd = static_cast<std::int64_t>(row.offset) + kExpectedElementSize;
  if (row.offset <= 0 || row.offset % kExpectedElementSize != 0 || fieldEnd > instanceSize) {
    Fail("Unexpected Ruzadar property offset: ", row);
  }

  if (!ReadRawDouble(classDefaultObject, row.offset, &row.classDefault) || !std::isfinite(row.classDefault) ||
      row.classDefault < row.minDefault || row.classDefault > row.maxDefault) {
    Fail("Could not read Ruzadar default: ", row);
  }
}

EvolutionPropertyTable VerifyEvolutionProperties(AActor* actor) {
  UClass* cls = actor != nullptr ? actor->ClassPrivateField() : nullptr;
  UObject* classDefaultObject = cls != nullptr ? cls->ClassDefaultObjectField() : nullptr;
  if (classDefaultObject == nullptr) {
    throw std::runtime_error("Ruzadar class metadata is unavailable");
  }

  EvolutionPropertyTable table = MakeFreshPropertyTable();
  for (std::size_t row = 0; row < kEvolutionPropertyCount; ++row) {
    VerifyEvolutionProperty(cls, classDefaultObject, table[row]);
  }
  for (std::size_t row = 1; row < kEvolutionPropertyCount; ++row) {
    if (table[row].typeIdentity != table.progress.typeIdentity) {
      throw std::runtime_error("Ruzadar evolution properties do not share the expected reflected field type");
    }
  }
  for (std::size_t first = 0; first < kEvolutionPropertyCount; ++first) {
    for (std::size_t second = first + 1; second < kEvolutionPropertyCount; ++second) {
      if (table[first].offset == table[second].offset) {
        throw std::runtime_error("Ruzadar evolution properties unexpectedly overlap");
      }
    }
  }
  return table;
}

}  // namespace BrackwaterKit
