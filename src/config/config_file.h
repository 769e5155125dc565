// Reads one config.json file, wherever it lies, into a validated Config.
//
// This is the whole file rule set with no host in it: the plugin's LoadConfig
// (config_loader.h) calls it with the path under the server directory, and the
// operators' checker calls it with any path, so both refuse a file with the
// same message.
//
// Usage:
//   Config config = LoadConfigFile("/srv/ArkApi/Plugins/BrackwaterKit/config.json");
#pragma once

#include <string>

#include "config/config.h"

namespace BrackwaterKit {

// Returns the validated contents of the file at `path`. On failure throws
//   std::runtime_error "Can't open config.json at <path>" when the file cannot
//     be opened;
//   the JSON library's own exception, unchanged, when the text is not JSON
//     (nlohmann::json::parse_error, or out_of_range for a number too large
//     for a double);
//   std::invalid_argument from ParseConfig (config_parser.h) when the document
//     breaks a rule.
Config LoadConfigFile(const std::string& path);

}  // namespace BrackwaterKit
