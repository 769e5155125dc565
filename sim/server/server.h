// The simulated dedicated server as one object: it sets up the host (server
// directory, log sinks), the game (classes, world), the plugins and the
// consoles (standard input or a script, RCON), runs until it is told to
// stop, then unloads every plugin.
//
// Start order, as the real host has it: the world file's classes, then every
// plugin's Plugin_Init, then the world and its creatures (with --world-first
// the world comes before the plugins). Stop: SIGINT or SIGTERM (on Windows
// Ctrl-C, Ctrl-Break or closing the console) at any time, or the end of the
// console input while RCON is off; then Plugin_Unload of every plugin and
// exit code 0. While running, every five seconds, a plugin with an update
// waiting beside its module is unloaded, replaced and loaded again.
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
