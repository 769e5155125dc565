// Seeded mistake: a name no function of the real host's headers has.
#pragma once

#include "tests/real_host/shape_fixtures/fixture_rows.h"

namespace sim {

UObject* GetWeakObject(FWeakObjectPtr* self, bool evenIfPendingKill);

inline constexpr std::tuple kServedFunctions{
    ServedFunction<&GetWeakObject>{"FWeakObjectPtr.Resolve(bool)"},
};

}  // namespace sim
