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

// Returns a new snapshot of the validated file. On failure throws
//   std::runtime_error "Can't open config.json at <path>" when the file cannot
//     be opened;
//   the JSON library's own exception, unchanged, when the text is not JSON
//     (nlohmann::json::parse_error, or out_of_range for a number too large
//     for a double);
//   std::invalid_argument from ParseConfig (config_parser.h) when the document
//     breaks a rule.
ConfigSnapshot LoadConfig();

}  // namespace BrackwaterKit
