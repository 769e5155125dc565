#include "tests/support/plugin_module.h"

#include <dlfcn.h>

#include <stdexcept>

namespace testsupport {
namespace {

std::string DlError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown dlopen error";
}

}  // namespace

std::string PluginModule::DefaultPath() {
  return BRACKWATERKIT_MODULE_PATH;
}

PluginModule::PluginModule() : PluginModule(DefaultPath()) {}

PluginModule::PluginModule(const std::string& path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    throw std::runtime_error("dlopen " + path + ": " + DlError());
  }
  init_ = reinterpret_cast<void (*)()>(dlsym(handle_, "Plugin_Init"));
  unload_ = reinterpret_cast<void (*)()>(dlsym(handle_, "Plugin_Unload"));
  if (init_ == nullptr || unload_ == nullptr) {
    dlclose(handle_);
    throw std::runtime_error(path + " lacks Plugin_Init or Plugin_Unload");
  }
}

// The module stays mapped: its static state lives until the process ends, as
// it would in the host.
PluginModule::~PluginModule() = default;

}  // namespace testsupport
