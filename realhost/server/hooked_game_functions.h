// The game's functions the real host hooks at its start (InitHooks), as the
// test process's engine has them: each an entry the game calls, taking what
// the host's hook takes, with a body of its own that records that the game's
// code ran. Detours patches each entry once, and the linker folds functions
// whose code is the same, so no two bodies are alike.
//
// The game's start calls UEngine::Init through its entry (StartEngine), so
// the host's hook on it loads the plugins as in the game; the others are
// there for the host to hook and are not called yet.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace realhost {

struct HookedGameFunction {
  const char* name;
  const void* entry;
};

std::span<const HookedGameFunction> HookedGameFunctions();

// The game engine's start: "UEngine.Init(IEngineLoop*)" through its entry.
void StartEngine();

// The game's own bodies that ran, by their C++ names ("EngineInit"), oldest
// first.
std::vector<std::string> GameFunctionsRun();

}  // namespace realhost
