// What the host does with an engine name it cannot resolve, as after a game
// update that renamed or removed it: the critical line naming the name and
// the plugin that asked, then the end of the server, except that with the
// host setting HooksDoNotThrow a function's address comes back null. A field
// or bit field ends the server either way.
//
// And the fault that makes it happen here: a name hidden as if the game had
// lost it.
#pragma once

#include <string_view>

namespace sim {

// Whether `name` is hidden (HideEngineName).
bool IsEngineNameHidden(std::string_view name);

// Each logs "Failed to get the offset of '<name>'.\nRequested by: <who>"
// (a bit field: "Failed to get the bitfield address of ..."), where <who> is
// "plugin <Name>" when `caller` lies in a plugin's module, else "AsaApi
// itself (no plugin on the call stack)"; then ends the process as the host's
// bare rethrow does (std::terminate), unless a function may come back null.
void* UnknownFunction(std::string_view name, const void* caller);
[[noreturn]] void UnknownField(std::string_view name, const void* caller);
[[noreturn]] void UnknownBitField(std::string_view name, const void* caller);

void ResetUnknownNames();

}  // namespace sim
