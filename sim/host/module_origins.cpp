/*
 * Records the file each module base was loaded from, and derives from it a module's log name and
 * whether it sits in a plugin folder. ModuleName and IsPluginModule read the record back through
 * FileOf, which falls back to the loader's own file name when nothing was recorded; one
 * process-wide map behind a mutex holds the records until ResetModuleOrigins empties it.
 */
#include "sim/host/module_origins.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "sim/host/module_of_address.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

class ModuleOrigins {
 public:
  void Set(const void* module, std::filesystem::path file) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[module] = std::move(file);
  }
  std::filesystem::path Get(const void* module) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = files_.find(module);
    return found == files_.end() ? std::filesystem::path() : found->second;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<const void*, std::filesystem::path> files_;
};

ModuleOrigins& TheModuleOrigins() {
  static ModuleOrigins* const origins = new ModuleOrigins();
  return *origins;
}

// Paths from and to UTF-8 text, whatever the C locale.
std::filesystem::path PathOfUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The recorded file wins over the loader's name, since the loader may name a private copy; a null
// module with no record gives an empty path.
std::filesystem::path FileOf(const void* module) {
  std::filesystem::path file = TheModuleOrigins().Get(module);
  if (file.empty() && module != nullptr) {
    file = PathOfUtf8(LoadedModulePath(module));
  }
  return file;
}

// Compares UTF-8 bytes, folding only A to Z, so non-ASCII letters that differ only in case count
// as different.
bool SameIgnoringAsciiCase(const std::filesystem::path& a, const std::filesystem::path& b) {
  const std::string left = Utf8Of(a);
  const std::string right = Utf8Of(b);
  const auto lower = [](char unit) { return unit >= 'A' && unit <= 'Z' ? unit - 'A' + 'a' : unit; };
  if (left.size() != right.size()) {
    return false;
  }
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (lower(left[i]) != lower(right[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

// An address that no loaded module holds records nothing.
void SetModuleOrigin(const void* addressInModule, const std::string& path) {
  if (const void* module = ModuleOfAddress(addressInModule)) {
    TheModuleOrigins().Set(module, PathOfUtf8(path));
  }
}

std::string ModuleName(const void* module) {
  const std::filesystem::path file = FileOf(module);
  return file.empty() ? std::string("<unknown>") : Utf8Of(file.stem());
}

// For .../Plugins/Foo/foo.dll the stem foo matches the folder Foo and that folder's parent is
// Plugins, so it is true; .../plugins/Foo/Bar.dll is false.
bool IsPluginModule(const void* module) {
  const std::filesystem::path file = FileOf(module);
  const std::filesystem::path folder = file.parent_path();
  return !file.empty() && SameIgnoringAsciiCase(file.stem(), folder.filename()) &&
         SameIgnoringAsciiCase(folder.parent_path().filename(), "Plugins");
}

void ResetModuleOrigins() {
  TheModuleOrigins().Clear();
}

}  // namespace sim
