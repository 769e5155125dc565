// FName: an engine name, an index into the engine's name table plus an
// instance number. The plugin builds one through the resolved constructor.
#pragma once

#include <cstdint>

// How the engine's name constructor treats a name not yet in the table.
enum EFindName {
  FNAME_Find = 0,  // look it up only; the result is empty when absent
  FNAME_Add = 1,   // enter it into the table
};

struct FName {
  std::int32_t ComparisonIndex = 0;
  std::int32_t Number = 0;
};
static_assert(sizeof(FName) == 8, "FName is passed by value as 8 bytes");
