// The host's own commands for its plugins, registered as the real host
// registers them once its plugins are loaded (so a plugin's command of the
// same name, registered earlier, comes first):
//   plugins.load <name>    on the console and RCON
//   plugins.unload <name>  on the console and RCON
// with the real host's replies ("Successfully loaded plugin", "Failed to
// unload plugin - <reason>", "Plugin not found" when no name is given) and
// log lines ("Loaded plugin - <name>", "Unloaded plugin - <name>"). The
// console reply is a green server message to the player who typed it.
// Unlike the real host, which puts the typed name into the module's path as
// it is, they take only the plain name of a folder in ArkApi/Plugins:
// anything else (a separator, ".", "..", a drive, a byte an echo would
// escape) is refused, and echoed escaped in the reply and the log.
//
// Usage:
//   RegisterPluginCommands(plugins);   // after plugins.LoadAll()
#pragma once

#include "sim/server/plugin_host.h"

namespace simserver {

// `plugins` must outlive the commands (the server's whole run).
void RegisterPluginCommands(PluginHost& plugins);

}  // namespace simserver
