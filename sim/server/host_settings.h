// The host's own settings, read from its config.json (<server
// directory>/config.json, beside the host) once, at start, in this one
// place: where the host writes its log, and how it handles plugins.
//
//   { "settings": { "StaticLogPath": "logs/host.log",
//                   "AutomaticPluginReloading": false,
//                   "AutomaticPluginReloadSeconds": 5,
//                   "SaveWorldBeforePluginReload": true,
//                   "HooksDoNotThrow": false,
//                   "DefaultMessaging": "Default" } }
//
// Other members are the host's business and left alone.
//
// Usage:
//   const HostSettings settings = ReadHostSettings(serverDir);
//   sim::EnableFileLog(settings.staticLogPath);
#pragma once

#include <filesystem>
#include <string>

namespace simserver {

struct HostSettings {
  // Whether the host looks for plugin updates (<module>.ArkApi) while running.
  bool automaticPluginReloading = false;
  // How often it looks, in seconds (at least once a second).
  int automaticPluginReloadSeconds = 5;
  // Whether it saves the world before it applies an update.
  bool saveWorldBeforePluginReload = true;
  // Which messaging manager the host gives plugins that set none
  // ("Default", or "AsaApiUtilsMod" for the mod's).
  std::string defaultMessaging = "Default";
  // Whether an engine function the host cannot resolve comes back null
  // instead of ending the server.
  bool hooksDoNotThrow = false;
  // The host's log file (UTF-8), relative to the server directory unless
  // absolute; empty: the host's own name under logs/ (host_log.h).
  std::string staticLogPath{};
};

// A missing file, or one without "settings", gives the defaults. Throws
// std::runtime_error starting with the file's path for a file that cannot
// be read, is not a regular file or is larger than 1 MiB ("<file> is larger
// than 1048576 bytes (1 MiB)", decided before it is read), text that is not
// JSON, "settings" that is not an object, or a setting of the wrong type.
HostSettings ReadHostSettings(const std::filesystem::path& serverDir);

}  // namespace simserver
