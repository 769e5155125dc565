#include "sim/server/command_router.h"

#include <exception>
#include <optional>
#include <utility>

#include "sim/host/sim_host.h"
#include "sim/server/command_line.h"

namespace simserver {

void CommandRouter::Run(RCONClientConnection* connection, std::int32_t requestId, std::string_view typed,
                        const std::function<void(std::string)>& reply) {
  // Clients that send a line with its line break mean the same command.
  const std::string_view line = WithoutTrailingSpace(typed);
  if (SimCommands::IsSimCommand(line)) {
    reply(sim_.Execute(line));
    return;
  }
  try {
    if (sim::DispatchRconCommand(connection, requestId, line)) {
      return;
    }
    if (std::optional<std::string> answer = sim_.RunGameCommand(line)) {
      reply(std::move(*answer));
      return;
    }
    reply("unknown command: " + Printable(CommandLine(line).Word(0)));
  } catch (const std::exception& error) {
    // A command callback that throws is a plugin bug; the host survives it.
    sim::HostLogger()->error("RCON command '{}' threw: {}", Printable(line), error.what());
    reply(std::string("command failed: ") + error.what());
  } catch (...) {
    sim::HostLogger()->error("RCON command '{}' threw an exception that is not a std::exception", Printable(line));
    reply("command failed with an exception that is not a std::exception");
  }
}

}  // namespace simserver
