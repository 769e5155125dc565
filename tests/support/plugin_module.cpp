#include "tests/support/plugin_module.h"

#include <filesystem>
#include <stdexcept>

#include "tests/support/platform.h"

namespace testsupport {

std::string PluginModule::DefaultPath() {
  return BRACKWATERKIT_MODULE_PATH;
}

PluginModule::PluginModule() : PluginModule(DefaultPath()) {}

PluginModule::PluginModule(const std::string& path) {
  // UTF-8: on Windows a narrow path would be read in the ANSI code page.
  handle_ = OpenModule(std::filesystem::path(std::u8string(path.begin(), path.end())));
  init_ = reinterpret_cast<void (*)()>(ModuleSymbol(handle_, "Plugin_Init"));
  unload_ = reinterpret_cast<void (*)()>(ModuleSymbol(handle_, "Plugin_Unload"));
  if (init_ == nullptr || unload_ == nullptr) {
    throw std::runtime_error(path + " lacks Plugin_Init or Plugin_Unload");
  }
}

std::string PluginModule::LoadedPath() const {
  return LoadedModulePath(handle_);
}

// The module stays loaded: its static state lives until the process ends, as
// it would in the host.
PluginModule::~PluginModule() = default;

}  // namespace testsupport
