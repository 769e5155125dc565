// One plugin module loaded as the host loads it: the file is checked to be
// a whole module of this platform's kind (module_image.h), loaded, and its
// two entry points are looked up by their unmangled names; either may be
// missing, as the host allows. An unchanged file opened again while its
// module is loaded gets that module, state and all, as the Windows loader
// hands back a module loaded from the same path (module_instances.h);
// closing the last holder frees it as the host does, so the next Open
// starts afresh. The server's plugin manager and the tests that load the
// real plugin both open modules here. The operating system's part is in
// plugin_module_<platform>.cpp.
//
// Usage:
//   auto module = PluginModule::Open("/srv/ArkApi/Plugins/BrackwaterKit/BrackwaterKit.so");
//   module->Init();              // Plugin_Init, when it has one
//   module->Unload();            // Plugin_Unload, then the host drops what the module added
//   module.reset();              // closes the library
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "sim/server/entry_point_call.h"

namespace simserver {

class PluginModule {
 public:
  // What Open loads.
  enum class Loading {
    // A module of its own, as the host loads one: fresh state even while an
    // earlier module of the same file stays mapped (on Linux a private copy
    // of the file, which the loader names by the copy).
    kFreshModule,
    // The file itself, which the loader names by its path: for a process
    // that loads a file once (a test of the real plugin).
    kFileItself,
  };

  // Throws std::runtime_error naming the file and the reason when it is
  // missing, not a regular file, unreadable, larger than 256 MiB, not a
  // whole module of this platform's kind, or refused by the loader. On Windows both ways of
  // loading are one: FreeLibrary frees a DLL for good.
  static std::unique_ptr<PluginModule> Open(const std::filesystem::path& path, Loading loading = Loading::kFreshModule);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  bool HasInit() const { return init_ != nullptr; }
  bool HasUnload() const { return unload_ != nullptr; }
  // Plugin_Init when the module has it; what it throws propagates.
  void Init() const {
    if (init_ != nullptr) {
      init_();
    }
  }
  // Plugin_Unload when the module has it, then RemoveEverything. When
  // Plugin_Unload throws, that propagates as a std::exception
  // (entry_point_call.h) and nothing is removed: the host keeps such a
  // plugin loaded.
  void Unload() const {
    if (unload_ != nullptr) {
      CallEntryPoint("Plugin_Unload", unload_);
    }
    RemoveEverything();
  }
  // Every command and hook the module's code added goes, as the host drops
  // them before it frees a module.
  void RemoveEverything() const;
  // The module stays loaded when this object goes: the process ends with
  // it loaded, as a server that stops leaves its plugins.
  void LeaveLoaded() { leaveLoaded_ = true; }
  // Whether another open PluginModule holds the same loaded module.
  bool SharesModule() const;

  const std::filesystem::path& Path() const { return path_; }
  // The module's file as the loader names it, in UTF-8 (the name the
  // module's own GetDllName finds).
  std::string LoadedPath() const;

  // How a module's file name ends on this platform (".so", ".dll").
  static std::string_view FileExtension();

 private:
  using EntryPoint = void (*)();
  PluginModule(std::filesystem::path path, void* handle, EntryPoint init, EntryPoint unload)
      : path_(std::move(path)), handle_(handle), init_(init), unload_(unload) {}

  std::filesystem::path path_;
  void* handle_;
  EntryPoint init_;
  EntryPoint unload_;
  bool leaveLoaded_ = false;
};

}  // namespace simserver
