#include "sim/server/command_router.h"

#include <exception>
#include <optional>
#include <utility>

#include "sim/host/sim_host.h"
#include "sim/server/command_line.h"

namespace simserver {

void CommandRouter::Run(RCONClientConnection* connection, std::int32_t requestId, std::string_view line,
                        const std::function<void(std::string)>& reply) {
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
    reply("unknown command: " + std::string(CommandLine(line).Word(0)));
  } catch (const std::exception& error) {
    // A command callback that throws is a plugin bug; the host survives it.
    sim::HostLogger()->error("RCON command '{}' threw: {}", line, error.what());
    reply(std::string("command failed: ") + error.what());
  } catch (...) {
    sim::HostLogger()->error("RCON command '{}' threw an exception that is not a std::exception", line);
    reply("command failed with an exception that is not a std::exception");
  }
}

}  // namespace simserver
