// Seeded mistake: two arguments swapped, the size before the block.
#pragma once

#include "tests/real_host/shape_fixtures/fixture_rows.h"

namespace sim {

void* EngineRealloc(uint64 size, void* block, uint32 alignment);

inline constexpr std::tuple kServedFunctions{
    ServedFunction<&EngineRealloc>{names::kMemoryRealloc},
};

}  // namespace sim
