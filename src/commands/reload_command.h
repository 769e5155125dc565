// The reload command: re-read config.json, refuse a file that renames the
// commands, apply it to every Ruzadar in one all-or-nothing transaction, and
// only then put it in force.
#pragma once

#include <string>

namespace BrackwaterKit {

// Returns "BrackwaterKit reloaded transactionally; matched N, changed N,
// restored N, external changes preserved N. " followed by the status line.
// Throws with a message for the administrator; after a failure the
// configuration in force and every counter are as they were.
std::string RunReload();

}  // namespace BrackwaterKit
