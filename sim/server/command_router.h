// Where a typed line goes, for the console and for RCON clients alike: a
// `sim.` command to the server's own commands, anything else to the host's
// RCON command table, where the plugins' commands and the host's plugins.*
// are, and what matches none of them to the game's own commands (SaveWorld).
//
// Usage:
//   CommandRouter router(simCommands);
//   router.Run(connection, requestId, "BrackwaterKit.Status",
//              [](std::string reply) { /* a sim. or unknown-command reply */ });
//   // a plugin's reply arrives through the connection's message handler
//
// Contract: `reply` is called once for a `sim.` command, a game command and
// a line that matches no command ("unknown command: <word>"), and not at all
// when a command of the host's table ran (it answers on `connection` itself). Never throws;
// runs on the game thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <API/ARK/Ark.h>
#include "sim/server/sim_commands.h"

namespace simserver {

class CommandRouter {
 public:
  explicit CommandRouter(SimCommands& sim) : sim_(sim) {}

  void Run(RCONClientConnection* connection, std::int32_t requestId, std::string_view line,
           const std::function<void(std::string)>& reply);

 private:
  SimCommands& sim_;
};

}  // namespace simserver
