// Every kind of row in the shape the real headers call it: passes.
#pragma once

#include "tests/real_host/shape_fixtures/fixture_rows.h"

namespace sim {

void GetAllActorsOfClass(const UObject* worldContext, TSubclassOf<AActor>* actorClass, TArray<AActor*>* out);
void* EngineRealloc(void* block, uint64 size, uint32 alignment);
void ConstructName(FName* self, const char* text, EFindName findType);

struct PropertyLayout {
  EPropertyFlags propertyFlags;
};

inline constexpr std::tuple kServedFunctions{
    ServedFunction<&GetAllActorsOfClass>{names::kGetAllActorsOfClass},
    ServedFunction<&EngineRealloc>{names::kMemoryRealloc},
    ServedFunction<&ConstructName>{names::kNameConstructor},
};

inline constexpr ServedField kServedFields[] = {
    {names::kPropertyFlags, offsetof(PropertyLayout, propertyFlags)},
};

}  // namespace sim
