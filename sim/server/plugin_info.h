// PluginInfo.json, what the host reads about a plugin from its folder
// before it loads the module, with the host's defaults for what is missing:
//
//   { "FullName": "BrackwaterKit", "Description": "...", "Version": 0.1,
//     "MinApiVersion": 1.0, "Dependencies": [], "PreventUnloading": false }
//
// Usage:
//   const PluginInfo info = ReadPluginInfo(folder / "PluginInfo.json");
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace simserver {

struct PluginInfo {
  std::string fullName;  // "" when missing
  std::string description = "No description";
  float version = 1.0F;
  float minApiVersion = 0.0F;             // 0: any host
  std::vector<std::string> dependencies;  // plugin names
  bool preventUnloading = false;
};

// A missing file gives the defaults. Throws std::runtime_error starting with
// the file's path for a file that is not a regular file, cannot be read or
// is larger than 1 MiB ("<file> is larger than 1048576 bytes (1 MiB)",
// decided before it is read), text that is not JSON (the parser's message),
// or a member of the wrong type.
PluginInfo ReadPluginInfo(const std::filesystem::path& file);

}  // namespace simserver
