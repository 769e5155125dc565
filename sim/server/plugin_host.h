// The plugins of the server: which module files they are, loading them all
// (Plugin_Init in the given order) and unloading them all (Plugin_Unload in
// the reverse order), as the host does at start and at shutdown.
//
// Usage:
//   PluginHost plugins(PluginHost::Discover(serverDir));
//   plugins.LoadAll();     // opens every module, then initialises each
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
  static std::vector<std::filesystem::path> Discover(const std::filesystem::path& serverDir);

  // Opens every module first, so that a module that cannot be opened
  // initialises none (std::runtime_error); then Plugin_Init on each.
  // Throws std::logic_error when the plugins are loaded already.
  void LoadAll();
  // Plugin_Unload on each, newest first, then closes them. Throws
  // std::logic_error when no plugin is loaded.
  void UnloadAll();

  bool Loaded() const { return !loaded_.empty(); }
  const std::vector<std::filesystem::path>& Paths() const { return paths_; }

 private:
  std::vector<std::filesystem::path> paths_;
  std::vector<std::unique_ptr<PluginModule>> loaded_;
};

}  // namespace simserver
