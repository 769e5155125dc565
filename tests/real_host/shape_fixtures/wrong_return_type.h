// Seeded mistake: the name constructor returning the name it built, where
// the host's constructor expects nothing back.
#pragma once

#include "tests/real_host/shape_fixtures/fixture_rows.h"

namespace sim {

FName* ConstructName(FName* self, const char* text, EFindName findType);

inline constexpr std::tuple kServedFunctions{
    ServedFunction<&ConstructName>{names::kNameConstructor},
};

}  // namespace sim
