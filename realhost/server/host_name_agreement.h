// Whether the real host, once started with the simulated engine's names,
// resolves each of them exactly as the simulated host does: its exported
// GetAddress for functions and for fields (on an object not at zero) and
// GetBitField, against the simulated host's own (linked into this
// executable). The functions only the real host calls have no such answer
// and are left out.
#pragma once

#include <string>
#include <vector>

#include "realhost/server/engine_names_for_host.h"

namespace realhost {

// One line per name of the simulated host's that the two hosts resolve
// differently ("<name>: real <...>, simulated <...>"), or one saying which
// export of the real host is missing.
std::vector<std::string> NamesResolvedDifferently(const EngineNamesForHost& served);

}  // namespace realhost
