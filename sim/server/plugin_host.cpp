// Loading and unloading the server's plugins, with a host log line for each.
#include "sim/server/plugin_host.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "sim/host/sim_host.h"

namespace simserver {

std::vector<std::filesystem::path> PluginHost::Discover(const std::filesystem::path& serverDir) {
  std::vector<std::filesystem::path> modules;
  const std::filesystem::path plugins = serverDir / "ArkApi" / "Plugins";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(plugins, error)) {
    const std::string name = entry.path().filename().string();
    const std::filesystem::path module = entry.path() / (name + std::string(PluginModule::FileExtension()));
    if (entry.is_directory(error) && std::filesystem::is_regular_file(module, error)) {
      modules.push_back(module);
    }
  }
  std::sort(modules.begin(), modules.end());
  return modules;
}

void PluginHost::LoadAll() {
  if (Loaded()) {
    throw std::logic_error("plugins are loaded already");
  }
  if (paths_.empty()) {
    throw std::logic_error("no plugin to load");
  }
  std::vector<std::unique_ptr<PluginModule>> opened;
  for (const auto& path : paths_) {
    opened.push_back(PluginModule::Open(path));
  }
  for (auto& module : opened) {
    sim::HostLogger()->info("Loading plugin {}", module->Path().string());
    module->Init();
    loaded_.push_back(std::move(module));
  }
}

void PluginHost::UnloadAll() {
  if (!Loaded()) {
    throw std::logic_error("no plugin is loaded");
  }
  while (!loaded_.empty()) {
    sim::HostLogger()->info("Unloading plugin {}", loaded_.back()->Path().string());
    loaded_.back()->Unload();
    loaded_.pop_back();
  }
}

}  // namespace simserver
