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

// config.json in the plugin's folder, <server directory>/ArkApi/Plugins/BrackwaterKit
// (support/plugin_folder.h says how the folder is found), in UTF-8.
std::string ConfigFilePath();

// Returns a new snapshot of the validated file at ConfigFilePath(); throws
// what LoadConfigFile (config_file.h) throws.
ConfigSnapshot LoadConfig();

}  // namespace BrackwaterKit
