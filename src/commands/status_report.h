// The status line: whether the plugin is on, its growth factor, how many
// Ruzadars it owns, its counters, and the values it last applied.
#pragma once

#include <string>

#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"

namespace BrackwaterKit {

// One line without a trailing newline, numbers as a default-state output
// string stream writes them (4 -> "4", 0.333 -> "0.333", 1e9 -> "1e+09").
// Counting owned actors erases stale registry entries.
std::string BuildStatusText() BRACKWATER_EXCLUDES(RegistryMutex, ObservationMutex);

}  // namespace BrackwaterKit
