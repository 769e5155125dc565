// Plugin modules through dlopen. RTLD_NOW finds a missing symbol at load
// time, as the Windows loader does; RTLD_LOCAL keeps one plugin's symbols
// from satisfying another's.
#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "sim/server/plugin_module.h"

namespace simserver {
namespace {

std::string LastLoaderError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown loader error";
}

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Open(const std::filesystem::path& path) {
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    throw std::runtime_error("Cannot load plugin " + path.string() + ": " + LastLoaderError());
  }
  auto lookUp = [&](const char* name) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
      const std::string reason = LastLoaderError();
      dlclose(handle);
      throw std::runtime_error("Plugin " + path.string() + " has no " + name + ": " + reason);
    }
    return reinterpret_cast<EntryPoint>(symbol);
  };
  const EntryPoint init = lookUp("Plugin_Init");
  const EntryPoint unload = lookUp("Plugin_Unload");
  return std::unique_ptr<PluginModule>(new PluginModule(path, handle, init, unload));
}

PluginModule::~PluginModule() {
  dlclose(handle_);
}

std::string_view PluginModule::FileExtension() {
  return ".so";
}

}  // namespace simserver
