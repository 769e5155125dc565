// The four evolution properties the plugin controls, as one verification
// table: names, the class-default range believed sane for each, and what
// verification found (offset, class default, property type identity).
//
// Rows are named (`table.progress`) and always in the order progress,
// interval, chance, healing; a row's index is also the index into
// EvolutionValues and into an actor's ownership records.
#pragma once

#include <cstdint>

#include "evolution/evolution_values.h"

namespace BrackwaterKit {

struct EvolutionProperty {
  const char* name = nullptr;
  double minDefault = 0.0;
  double maxDefault = 0.0;
  std::int32_t offset = 0;          // inside an instance; 0 until verified
  double classDefault = 0.0;        // 0.0 until verified
  std::uintptr_t typeIdentity = 0;  // first word of the property object; 0 until verified
};

using EvolutionPropertyTable = PerEvolutionProperty<EvolutionProperty>;

// The reset state: names and bounds, nothing verified yet.
constexpr EvolutionPropertyTable MakeFreshPropertyTable() {
  return {
      .progress = {"EvolveAmountPerSurge", 1e-9, 1.0, 0, 0.0, 0},
      .interval = {"EvolveSurgeInterval", 1e-6, 86400.0, 0, 0.0, 0},
      .chance = {"EvolveSurgeChance", 0.0, 1.0, 0, 0.0, 0},
      .healing = {"EvolveSurgeHealAmount", 1e-9, 1e9, 0, 0.0, 0},
  };
}

}  // namespace BrackwaterKit
