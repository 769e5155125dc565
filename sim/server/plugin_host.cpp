// Loading, unloading and updating the server's plugins, with a host log line
// for each.
#include "sim/server/plugin_host.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "sim/host/sim_host.h"
#include "sim/server/subdirectories.h"

namespace simserver {

std::vector<std::filesystem::path> PluginHost::Discover(const std::filesystem::path& serverDir) {
  std::vector<std::filesystem::path> modules;
  const std::filesystem::path plugins = serverDir / "ArkApi" / "Plugins";
  for (const std::filesystem::path& name : SubdirectoryNames(plugins)) {
    std::filesystem::path module = plugins / name / name;
    module += PluginModule::FileExtension();
    std::error_code error;
    if (std::filesystem::is_regular_file(module, error)) {
      modules.push_back(module);
    }
  }
  std::sort(modules.begin(), modules.end());
  return modules;
}

namespace {

// Writes `from`'s bytes over `to`. Not std::filesystem::copy_file: with
// overwrite_existing it fails with "File exists" in the Windows build.
// Opening a module that is still loaded for writing fails on Windows, as the
// host's copy would.
void CopyOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!in || !out) {
    throw std::runtime_error("cannot copy " + from.string() + " over " + to.string());
  }
  if (in.peek() != std::ifstream::traits_type::eof()) {
    out << in.rdbuf();
  }
  out.close();
  if (!out) {
    throw std::runtime_error("cannot write " + to.string());
  }
}

// Moves a waiting update over the module file, as the host does: copy, then
// remove. Nothing to do when none waits.
void TakeUpdate(const std::filesystem::path& module) {
  const std::filesystem::path update = PluginHost::UpdateFile(module);
  if (std::filesystem::exists(update)) {
    CopyOver(update, module);
    std::filesystem::remove(update);
  }
}

}  // namespace

std::filesystem::path PluginHost::UpdateFile(const std::filesystem::path& module) {
  std::filesystem::path update = module;
  update += ".ArkApi";
  return update;
}

void PluginHost::ApplyUpdates() {
  for (auto module = loaded_.begin(); module != loaded_.end();) {
    const std::filesystem::path path = (*module)->Path();
    std::error_code error;
    if (!std::filesystem::exists(UpdateFile(path), error)) {
      ++module;
      continue;
    }
    try {
      sim::HostLogger()->info("Unloading plugin {}", path.string());
      (*module)->Unload();
      module->reset();
      TakeUpdate(path);
      *module = PluginModule::Open(path);
      sim::HostLogger()->info("Loading plugin {}", path.string());
      (*module)->Init();
      sim::HostLogger()->info("Reloaded plugin - {}", path.stem().string());
      ++module;
    } catch (const std::exception& failure) {
      sim::HostLogger()->warn("Could not update plugin {}: {}", path.stem().string(), failure.what());
      module = loaded_.erase(module);
    }
  }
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
    try {
      TakeUpdate(path);
    } catch (const std::exception& error) {
      throw std::runtime_error("Cannot update plugin " + path.string() + ": " + error.what());
    }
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
