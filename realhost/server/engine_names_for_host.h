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
#include <vector>

#include "realhost/startup/real_host_start.h"

namespace realhost {

struct EngineNamesForHost {
  std::vector<std::string> names;  // owns the texts the rows point into
  std::vector<RealHostEngineName> rows;
  // The first rows are the simulated host's; the rest are engine functions
  // only the real host's own code calls (engine_names_for_host.cpp).
  std::size_t simulatedHostRows = 0;
};

EngineNamesForHost ServedEngineNames();

}  // namespace realhost
