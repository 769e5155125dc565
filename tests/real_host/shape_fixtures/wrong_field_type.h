// Seeded mistake: the 64-bit property flags laid out as a 32-bit int.
#pragma once

#include "tests/real_host/shape_fixtures/fixture_rows.h"

namespace sim {

void* EngineRealloc(void* block, uint64 size, uint32 alignment);

struct PropertyLayout {
  int propertyFlags;
};

inline constexpr std::tuple kServedFunctions{
    ServedFunction<&EngineRealloc>{names::kMemoryRealloc},
};

inline constexpr ServedField kServedFields[] = {
    {names::kPropertyFlags, offsetof(PropertyLayout, propertyFlags)},
};

}  // namespace sim
