// Whether the real host, once started with the simulated engine's names,
// resolves each of them exactly as the simulated host does: its exported
// GetAddress for functions and for fields (on an object not at zero) and
// GetBitField, against the simulated host's own (linked into this
// executable). A function only the real host calls is checked against the
// address it was served at.
#pragma once

#include <string>
#include <vector>

#include "realhost/server/engine_names_for_host.h"

namespace realhost {

// One line per name the two hosts resolve differently ("<name>: real <...>,
// simulated <...>"), or per export of the real host that is missing.
std::vector<std::string> NamesResolvedDifferently(const EngineNamesForHost& served);

}  // namespace realhost
