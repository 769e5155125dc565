// What the plugin remembers about one actor: a weak reference to it and,
// per evolution property, whether the plugin owns the value, what to restore
// and what it last wrote.
#pragma once

#include <array>
#include <cstddef>

#include <API/ARK/Ark.h>
#include "evolution/evolution_values.h"
#include "evolution/value_derivation.h"

namespace BrackwaterKit {

struct OwnershipEntry {
  FWeakObjectPtr actor{};  // plain data; resolved through the engine only
  PropertyOwnership progress;
  PropertyOwnership interval;
  PropertyOwnership chance;
  PropertyOwnership healing;

  // Index i is row i of the property table.
  PropertyOwnership& Record(std::size_t index) { return this->*kRecords[index]; }
  const PropertyOwnership& Record(std::size_t index) const { return this->*kRecords[index]; }

  bool OwnsAny() const { return progress.owned || interval.owned || chance.owned || healing.owned; }

 private:
  static constexpr std::array<PropertyOwnership OwnershipEntry::*, kEvolutionPropertyCount> kRecords = {
      &OwnershipEntry::progress, &OwnershipEntry::interval, &OwnershipEntry::chance, &OwnershipEntry::healing};
};

}  // namespace BrackwaterKit
