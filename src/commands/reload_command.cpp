#include "commands/reload_command.h"

#include <sstream>
#include <stdexcept>

#include "commands/command_registration.h"
#include "commands/status_report.h"
#include "config/command_names.h"
#include "config/config_loader.h"
#include "config/current_config.h"
#include "runtime/runtime_counters.h"
#include "runtime/world_reapply.h"
#include "support/plugin_logger.h"

namespace BrackwaterKit {

std::string RunReload() {
  const ConfigSnapshot loaded = LoadConfig();

  // The host keeps the names registered at start; a reload cannot move them.
  const RegisteredCommandConfig& registered = GlobalRegisteredCommands();
  if (registered.registered && !SameCommandNames(registered, loaded->Commands)) {
    throw std::runtime_error("Command names cannot change during reload; restart the server to apply them");
  }

  // Put in force before the transaction releases RegistryMutex, so no spawn
  // can write the older configuration in between.
  TransactionFailure failure;
  ReapplyResult result;
  try {
    result = ReapplyAndPublish(loaded, &failure);
  } catch (...) {
    // The error ("transaction commit failed") is the reply; this line says
    // which Ruzadar it was and why.
    if (failure.creature != 0) {
      LogQuietly(spdlog::level::err, "{}", DescribeTransactionFailure(failure));
    }
    throw;
  }

  RuntimeCounters& counters = GlobalRuntimeCounters();
  counters.reloads.fetch_add(1);
  counters.CountApplied(result.matched);
  CountGivenBack(result);

  std::ostringstream reply;
  reply << "BrackwaterKit reloaded transactionally; matched " << result.matched << ", changed " << result.changed
        << ", restored " << result.restored << ", external changes preserved " << result.externalPreserved << ". "
        << BuildStatusText();
  return reply.str();
}

}  // namespace BrackwaterKit
