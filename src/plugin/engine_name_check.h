// The start's first step: asks the host for every engine name the plugin
// will use (support/engine_names.h), before anything is installed.
//
// A function name the host does not know comes back null only when the host
// is told not to end the server for it (its setting HooksDoNotThrow); then
// the start is refused, naming it. Any other unknown name ends the server by
// the host's own rule, here at the plugin's start, with the host's critical
// line naming it, instead of later while the world loads.
#pragma once

namespace BrackwaterKit {

// Throws std::runtime_error naming the first function name the host answers
// with null.
void RequireEngineNames();

}  // namespace BrackwaterKit
