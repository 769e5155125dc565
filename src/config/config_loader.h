// Reads config.json from the plugin's folder into a validated snapshot.
//
// LoadConfig has no side effects: it neither logs nor publishes, caches
// nothing, and leaves nothing behind when it throws. Callers publish the
// result (current_config.h) and turn a thrown message into a log line or a
// command reply.
//
// Usage:
//   try {
//     PublishConfig(LoadConfig());
//   } catch (const std::exception& error) {
//     PublishConfig(MakeDisabledConfig());
//     logger->critical("Config load failed; plugin is safely disabled: {}", error.what());
//   }
#pragma once

#include <string>

#include "config/config.h"

namespace BrackwaterKit {

// The server directory followed by "/ArkApi/Plugins/BrackwaterKit/config.json",
// joined as plain text.
std::string ConfigFilePath();

// Returns a new snapshot of the validated file at ConfigFilePath(); throws
// what LoadConfigFile (config_file.h) throws.
ConfigSnapshot LoadConfig();

}  // namespace BrackwaterKit
