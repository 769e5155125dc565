// The plugins of the server: which module files they are, loading them all
// (Plugin_Init in the given order) and unloading them all (Plugin_Unload in
// the reverse order), as the host does at start and at shutdown, and the
// host's hot update: a file <module>.ArkApi beside a module (for example
// BrackwaterKit.dll.ArkApi) replaces it, at load and at each check while the
// plugins are loaded.
//
// Usage:
//   PluginHost plugins(PluginHost::Discover(serverDir));
//   plugins.LoadAll();     // opens every module, then initialises each
//   plugins.ApplyUpdates();  // from time to time
//   plugins.UnloadAll();
//
// Not thread-safe: the server calls it on its game thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "sim/server/plugin_module.h"

namespace simserver {

class PluginHost {
 public:
  explicit PluginHost(std::vector<std::filesystem::path> modules) : paths_(std::move(modules)) {}

  // Every <serverDir>/ArkApi/Plugins/<Name>/<Name><extension>, by name.
  // Throws std::system_error when the Plugins folder is there but cannot be
  // listed.
  static std::vector<std::filesystem::path> Discover(const std::filesystem::path& serverDir);

  // Opens every module first, so that a module that cannot be opened
  // initialises none (std::runtime_error); then Plugin_Init on each.
  // Throws std::logic_error when the plugins are loaded already.
  void LoadAll();
  // Plugin_Unload on each, newest first, then closes them. Throws
  // std::logic_error when no plugin is loaded.
  void UnloadAll();

  // For each loaded plugin with an update waiting: Plugin_Unload, close, copy
  // the update over the module file and remove it, open, Plugin_Init. A
  // failure is logged and leaves that plugin unloaded; the others go on.
  void ApplyUpdates();

  // The file whose arrival updates `module`.
  static std::filesystem::path UpdateFile(const std::filesystem::path& module);

  bool Loaded() const { return !loaded_.empty(); }
  const std::vector<std::filesystem::path>& Paths() const { return paths_; }

 private:
  std::vector<std::filesystem::path> paths_;
  std::vector<std::unique_ptr<PluginModule>> loaded_;
};

}  // namespace simserver
