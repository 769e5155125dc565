// The simulated dedicated server as one object: it sets up the host (server
// directory, log sinks), the game (classes, world), the plugins and the
// consoles (standard input or a script, RCON), runs until it is told to
// stop, then unloads every plugin.
//
// Start order, as the real host has it: the world file's classes, then every
// plugin's Plugin_Init, the host's plugins.load and plugins.unload commands,
// then the world and its creatures (with --world-first the world comes before
// the plugins). Stop: SIGINT or SIGTERM (on Windows Ctrl-C, Ctrl-Break or
// closing the console) at any time, or the end of the console input while
// RCON is off; exit code 0. As on the real host, no plugin is unloaded at a
// stop. While running, when the host's config.json asks for it, plugin
// updates waiting beside their modules are looked for and applied
// (plugin_host.h).
//
// Usage:
//   return Server(options).Run();
#pragma once

#include "sim/server/server_options.h"

namespace simserver {

class Server {
 public:
  explicit Server(ServerOptions options) : options_(std::move(options)) {}

  // The process's exit code: 0 after a clean stop, 1 when the server could
  // not start (the reason is printed on standard error).
  int Run();

 private:
  ServerOptions options_;
};

}  // namespace simserver
