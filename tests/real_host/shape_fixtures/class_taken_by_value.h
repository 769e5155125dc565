// Seeded mistake: the world walk's class taken as the engine's signature
// spells it, by value, where the host passes a pointer to its TSubclassOf.
#pragma once

#include "tests/real_host/shape_fixtures/fixture_rows.h"

namespace sim {

void GetAllActorsOfClass(const UObject* worldContext, TSubclassOf<AActor> actorClass, TArray<AActor*>* out);

inline constexpr std::tuple kServedFunctions{
    ServedFunction<&GetAllActorsOfClass>{names::kGetAllActorsOfClass},
};

}  // namespace sim
