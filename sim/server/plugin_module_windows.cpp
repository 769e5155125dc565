// Plugin modules through LoadLibraryExW, as the real host loads DLLs. The wide
// path keeps any server directory reachable whatever the ANSI code page;
// the \\?\ form reaches a module in a folder past MAX_PATH;
// LOAD_WITH_ALTERED_SEARCH_PATH resolves the module's own DLL dependencies
// from its folder first, as a plugin folder expects. FreeLibrary unloads the
// module for good, so the next Open of the same file starts afresh.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>
#include <string>

#include "sim/host/long_path.h"
#include "sim/server/plugin_module.h"

namespace simserver {
namespace {

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The system's message for an error code, in UTF-8, without its line break.
std::string SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string message;
  if (length > 0) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    message.resize(static_cast<std::size_t>(bytes));
    ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), message.data(), bytes, nullptr, nullptr);
  }
  ::LocalFree(buffer);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Open(const std::filesystem::path& path) {
  std::filesystem::path file = sim::LongPathForm(path);
  if (!sim::IsLongPathForm(file)) {
    file = std::filesystem::absolute(file);
  }
  HMODULE module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    throw std::runtime_error("Cannot load plugin " + Utf8(path) + ": " + SystemMessage(::GetLastError()));
  }
  auto lookUp = [&](const char* name) {
    FARPROC symbol = ::GetProcAddress(module, name);
    if (symbol == nullptr) {
      const std::string reason = SystemMessage(::GetLastError());
      ::FreeLibrary(module);
      throw std::runtime_error("Plugin " + Utf8(path) + " has no " + name + ": " + reason);
    }
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(symbol));
  };
  const EntryPoint init = lookUp("Plugin_Init");
  const EntryPoint unload = lookUp("Plugin_Unload");
  return std::unique_ptr<PluginModule>(new PluginModule(path, {}, module, init, unload));
}

PluginModule::~PluginModule() {
  ::FreeLibrary(static_cast<HMODULE>(handle_));
}

std::string_view PluginModule::FileExtension() {
  return ".dll";
}

}  // namespace simserver
