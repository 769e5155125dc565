// Everything one actor's apply decided before touching the actor: verified
// offsets, the values read, the values it will hold, the per-property
// decisions and the registry entry before and after. A plain fixed-size
// value with no heap storage, so the world reapply can hold one per Ruzadar.
#pragma once

#include <array>

#include <API/ARK/Ark.h>
#include "evolution/evolution_property.h"
#include "evolution/evolution_values.h"
#include "evolution/value_derivation.h"
#include "runtime/ownership_entry.h"

namespace BrackwaterKit {

struct ActorApplyPlan {
  AActor* actor = nullptr;
  EvolutionPropertyTable table = MakeFreshPropertyTable();
  EvolutionValues currentValues;  // as read, before any write
  EvolutionValues finalValues;    // what the actor holds once committed
  std::array<PropertyResolution, kEvolutionPropertyCount> resolutions{};
  bool hadEntry = false;         // the registry knew the actor when planned
  OwnershipEntry previousEntry;  // that entry, or all zeros
  OwnershipEntry newEntry;       // the entry to store after a successful write
};

// Whether any of the plan's four resolutions has `flag` set, e.g.
// AnyResolution(plan, &PropertyResolution::restore).
inline bool AnyResolution(const ActorApplyPlan& plan, bool PropertyResolution::*flag) {
  for (const PropertyResolution& resolution : plan.resolutions) {
    if (resolution.*flag) {
      return true;
    }
  }
  return false;
}

}  // namespace BrackwaterKit
