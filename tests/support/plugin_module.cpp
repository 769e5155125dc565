#include "tests/support/plugin_module.h"

#include <stdexcept>

#include "tests/support/platform.h"

namespace testsupport {

std::string PluginModule::DefaultPath() {
  return BRACKWATERKIT_MODULE_PATH;
}

PluginModule::PluginModule() : PluginModule(DefaultPath()) {}

PluginModule::PluginModule(const std::string& path) {
  handle_ = OpenModule(path);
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
