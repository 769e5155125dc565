/*
 * Loads config.json from the plugin folder into a new immutable snapshot, without publishing it.
 */
#include "config/config_loader.h"

#include <memory>

#include "config/config_file.h"
#include "support/plugin_folder.h"

namespace BrackwaterKit {

std::string ConfigFilePath() {
  return PluginFilePath("config.json");
}

ConfigSnapshot LoadConfig() {
  return std::make_shared<const Config>(LoadConfigFile(ConfigFilePath()));
}

}  // namespace BrackwaterKit
