// The real BrackwaterKit module, loaded into the test process as
// the host opens it, with its two entry points looked up by name.
//
// The module keeps process-wide state that unloading cannot reset, so each test
// case runs in its own process (every case is its own CTest test).
//
// Usage:
//   PluginModule plugin;      // load + look up both entry points
//   plugin.Init();            // Plugin_Init
//   plugin.Unload();          // Plugin_Unload
#pragma once

#include <string>

#include "sim/host/sim_host.h"

namespace testsupport {

class PluginModule {
 public:
  // Opens the module built by this tree (or `path`, UTF-8). Throws with the loader's
  // reason when it cannot be opened or lacks an entry point.
  PluginModule();
  explicit PluginModule(const std::string& path);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  void Init() const { init_(); }
  // The host drops what the module left behind, as the real host does.
  void Unload() const {
    unload_();
    sim::RemoveEverythingOfModule(reinterpret_cast<const void*>(unload_));
  }

  static std::string DefaultPath();
  // The module's file as the loader names it (the host's identity for it).
  std::string LoadedPath() const;

 private:
  void* handle_ = nullptr;
  void (*init_)() = nullptr;
  void (*unload_)() = nullptr;
};

}  // namespace testsupport
