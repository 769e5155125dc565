// One plugin module opened as the host opens it: the shared library is
// loaded, its two entry points are looked up by their unmangled names, and
// it is closed again when this object goes. Every Open is a fresh module
// with fresh state, as on the host, which frees the library at close. The
// operating system's part is in plugin_module_<platform>.cpp.
//
// Usage:
//   auto module = PluginModule::Open("/srv/ArkApi/Plugins/BrackwaterKit/BrackwaterKit.so");
//   module->Init();     // Plugin_Init
//   module->Unload();   // Plugin_Unload
//   module.reset();     // closes the library
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "sim/host/sim_host.h"

namespace simserver {

class PluginModule {
 public:
  // Throws std::runtime_error with the loader's own reason when the file
  // cannot be loaded or lacks Plugin_Init or Plugin_Unload.
  static std::unique_ptr<PluginModule> Open(const std::filesystem::path& path);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  void Init() const { init_(); }
  // The host drops what the module left behind, as the real host does.
  void Unload() const {
    unload_();
    sim::RemoveEverythingOfModule(reinterpret_cast<const void*>(unload_));
  }
  const std::filesystem::path& Path() const { return path_; }

  // How a module's file name ends on this platform (".so", ".dll").
  static std::string_view FileExtension();

 private:
  using EntryPoint = void (*)();
  PluginModule(std::filesystem::path path, std::filesystem::path loadedCopy, void* handle, EntryPoint init,
               EntryPoint unload)
      : path_(std::move(path)), loadedCopy_(std::move(loadedCopy)), handle_(handle), init_(init), unload_(unload) {}

  std::filesystem::path path_;
  // The private copy the loader opened instead of path_, or empty (see the
  // platform file).
  std::filesystem::path loadedCopy_;
  void* handle_;
  EntryPoint init_;
  EntryPoint unload_;
};

}  // namespace simserver
