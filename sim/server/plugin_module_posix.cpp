// Plugin modules through dlopen. RTLD_NOW finds a missing symbol at load
// time, as the Windows loader does; RTLD_LOCAL keeps one plugin's symbols
// from satisfying another's.
//
// The host frees a plugin's library at unload, so the next load starts with
// fresh state. A module may keep itself mapped here (the fault guard's signal
// handler must stay valid after dlclose), and dlopen would hand that old
// module back for the same file. So each Open loads a private copy of the
// file, under a new name and inode; a module that stays mapped stays
// harmless. The copy goes when the module is closed.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>

#include "sim/server/plugin_module.h"

namespace simserver {
namespace {

std::string LastLoaderError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown loader error";
}

// A new folder of this process's own for one load, with the module's file
// copied in under its own name.
std::filesystem::path PrivateCopy(const std::filesystem::path& path) {
  static std::atomic<unsigned> loads{0};
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("asa-sim-server-" + std::to_string(getpid()) + "-" + std::to_string(++loads));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  const std::filesystem::path copy = folder / path.filename();
  std::filesystem::copy_file(path, copy);
  return copy;
}

void RemovePrivateCopy(const std::filesystem::path& copy) {
  std::error_code ignored;
  std::filesystem::remove_all(copy.parent_path(), ignored);
}

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Open(const std::filesystem::path& path) {
  std::error_code missing;
  if (!std::filesystem::is_regular_file(path, missing)) {
    throw std::runtime_error("Cannot load plugin " + path.string() + ": no such file");
  }
  std::filesystem::path copy;
  try {
    copy = PrivateCopy(path);
  } catch (const std::filesystem::filesystem_error& error) {
    throw std::runtime_error("Cannot load plugin " + path.string() + ": " + error.code().message());
  }
  dlerror();
  void* handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const std::string reason = LastLoaderError();
    RemovePrivateCopy(copy);
    throw std::runtime_error("Cannot load plugin " + path.string() + ": " + reason);
  }
  auto lookUp = [&](const char* name) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
      const std::string reason = LastLoaderError();
      dlclose(handle);
      RemovePrivateCopy(copy);
      throw std::runtime_error("Plugin " + path.string() + " has no " + name + ": " + reason);
    }
    return reinterpret_cast<EntryPoint>(symbol);
  };
  const EntryPoint init = lookUp("Plugin_Init");
  const EntryPoint unload = lookUp("Plugin_Unload");
  return std::unique_ptr<PluginModule>(new PluginModule(path, copy, handle, init, unload));
}

PluginModule::~PluginModule() {
  dlclose(handle_);
  RemovePrivateCopy(loadedCopy_);
}

std::string_view PluginModule::FileExtension() {
  return ".so";
}

}  // namespace simserver
