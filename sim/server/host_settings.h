// The host's own settings that decide how it handles plugins, read from its
// config.json (<server directory>/config.json, beside the host) once, when
// the plugins are loaded at start:
//
//   { "settings": { "AutomaticPluginReloading": false,
//                   "AutomaticPluginReloadSeconds": 5,
//                   "SaveWorldBeforePluginReload": true } }
//
// Other members are the host's business and left alone.
//
// Usage:
//   const HostSettings settings = ReadHostSettings(serverDir);
#pragma once

#include <filesystem>

namespace simserver {

struct HostSettings {
  // Whether the host looks for plugin updates (<module>.ArkApi) while running.
  bool automaticPluginReloading = false;
  // How often it looks, in seconds (at least once a second).
  int automaticPluginReloadSeconds = 5;
  // Whether it saves the world before it applies an update.
  bool saveWorldBeforePluginReload = true;
};

// A missing file, or one without "settings", gives the defaults. Throws
// std::runtime_error starting with the file's path for a file that cannot
// be read, text that is not JSON, or a setting of the wrong type.
HostSettings ReadHostSettings(const std::filesystem::path& serverDir);

}  // namespace simserver
