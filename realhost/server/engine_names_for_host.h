// The names the simulated engine serves, in the form the real host's start-up
// takes them (realhost/startup/real_host_start.h): each function as its
// address relative to this executable's base (the host adds
// GetModuleHandle(nullptr)), each field as its offset, each bit field as its
// word's offset and the bit's place. Every row is what the simulated host's
// own GetAddress and GetBitField answer for the name, so both hosts reach the
// same engine functions and layouts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "realhost/startup/real_host_start.h"

namespace realhost {

struct EngineNamesForHost {
  std::vector<std::string> names;  // owns the texts the rows point into
  std::vector<RealHostEngineName> rows;
  // The first rows are the simulated host's; the rest are engine functions
  // only the real host's own code calls (engine_names_for_host.cpp) or hooks
  // (hooked_game_functions.h).
  std::size_t simulatedHostRows = 0;
};

// `misserved`, when given, is served one off (a function or a field one byte
// on, a bit field one bit on), so that a check of the rows can be seen to
// catch a wrong one.
EngineNamesForHost ServedEngineNames(std::string_view misserved = {});

}  // namespace realhost
