// Plugin modules through LoadLibraryExW, as the real host loads DLLs. The wide
// path keeps any server directory reachable whatever the ANSI code page;
// the \\?\ form reaches a module in a folder past MAX_PATH;
// LOAD_WITH_ALTERED_SEARCH_PATH resolves the module's own DLL dependencies
// from its folder first, as a plugin folder expects. FreeLibrary unloads the
// module for good once every Open of it is closed, so the next Open of the
// same file starts afresh. The file
// is checked to be a whole DLL first: the loader's own refusal of a cut-short
// file says little.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sim/host/long_path.h"
#include "sim/host/sim_host.h"
#include "sim/server/module_files.h"
#include "sim/server/module_image.h"
#include "sim/server/module_instances.h"
#include "sim/server/plugin_module.h"
#include "sim/server/system_message_windows.h"

namespace simserver {

std::unique_ptr<PluginModule> PluginModule::Open(const std::filesystem::path& path, Loading /*loading*/) {
  const std::string shown = DisplayPath(path);
  const FileContents file = ReadFileContents(path, Links::kFollow, true, kMaxModuleFileBytes);
  if (file.problem != FileProblem::kNone) {
    throw std::runtime_error(shown + " " + DescribeProblem(file));
  }
  try {
    InspectModuleImage(file.bytes, ModuleFormat::kPe);
  } catch (const std::invalid_argument& error) {
    throw std::runtime_error(shown + " is not a module this server can load: " + error.what());
  }
  std::filesystem::path loadable = sim::LongPathForm(path);
  if (!sim::IsLongPathForm(loadable)) {
    loadable = std::filesystem::absolute(loadable).make_preferred();
  }
  HMODULE module = ::LoadLibraryExW(loadable.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    throw std::runtime_error("cannot load " + shown + ": " + SystemMessage(::GetLastError(), shown));
  }
  HoldModule(module);
  const auto entryPoint = [&](const char* name) {
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  };
  return std::unique_ptr<PluginModule>(
      new PluginModule(path, module, entryPoint("Plugin_Init"), entryPoint("Plugin_Unload")));
}

void PluginModule::RemoveEverything() const {
  // A module's handle is its base address, inside it.
  sim::RemoveEverythingOfModule(handle_);
}

std::string PluginModule::LoadedPath() const {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(static_cast<HMODULE>(handle_), name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      throw std::runtime_error("GetModuleFileNameW: " + SystemMessage(::GetLastError(), DisplayPath(path_)));
    }
    if (length < name.size()) {
      const std::u8string text = std::filesystem::path(std::wstring(name.data(), length)).u8string();
      return std::string(text.begin(), text.end());
    }
    name.resize(name.size() * 2);
  }
}

bool PluginModule::SharesModule() const {
  return ModuleHolders(handle_) > 1;
}

// The loader counts its own references: each Open took one.
PluginModule::~PluginModule() {
  if (!leaveLoaded_) {
    ReleaseModule(handle_);
    ::FreeLibrary(static_cast<HMODULE>(handle_));
  }
}

std::string_view PluginModule::FileExtension() {
  return ".dll";
}

}  // namespace simserver
