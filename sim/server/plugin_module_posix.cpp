// Plugin modules through dlopen. RTLD_NOW finds a missing symbol at load
// time, as the Windows loader does; RTLD_LOCAL keeps one plugin's symbols
// from satisfying another's.
//
// The host frees a plugin's library at unload, so the next load starts with
// fresh state. A module may keep itself mapped here (the fault guard's
// signal handler must stay valid after dlclose), and dlopen would hand that
// old module back for the same file. So each Open of a file whose module is
// not loaded now loads a copy of its own (an Open while it is loaded gets
// that module, as on Windows):
// the bytes read once from the module file are checked, then written to a
// sealed in-memory file (memfd) and loaded through its descriptor. No other
// user can reach it, nothing is left on disk whatever becomes of the
// server, and the temporary folder is not used at all. The copy holds only
// what the loader maps (debug information stays in the file), so a module
// that stays mapped costs its code and data, not the whole file, and no
// descriptor. Loading::kFileItself loads the file by its own path instead.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "sim/host/sim_host.h"
#include "sim/server/module_files.h"
#include "sim/server/module_image.h"
#include "sim/server/module_instances.h"
#include "sim/server/plugin_module.h"

namespace simserver {
namespace {

// The copy's name for the loader, one no earlier load used: dlopen hands
// back a module loaded under the same name without looking at the file, and
// a module that keeps itself mapped keeps its name (and descriptor numbers
// are reused). The load's number is spelled into the path as separators the
// kernel reads past, "/./" for a 0 bit and "//" for a 1, so the name stays
// short and the descriptor can be closed as soon as the module is loaded.
std::string CopyName(int descriptor) {
  static std::atomic<std::uint64_t> loads{0};
  std::string name = "/proc/self";
  for (std::uint64_t load = ++loads; load != 0; load >>= 1) {
    name += (load & 1) != 0 ? "//" : "/./";
  }
  return name + "/fd/" + std::to_string(descriptor);
}

std::string LoaderError(const std::string& copyName, const std::filesystem::path& path) {
  const char* error = dlerror();
  std::string text = error != nullptr ? error : "unknown loader error";
  const std::string shown = path.string();
  for (std::size_t at = text.find(copyName); at != std::string::npos; at = text.find(copyName, at + shown.size())) {
    text.replace(at, copyName.size(), shown);
  }
  return text;
}

// The loaded part of the module, without the section headers that point
// past it.
std::string LoadedPart(const std::string& bytes, const ModuleImage& image) {
  if (image.loadedBytes >= bytes.size()) {
    return bytes;
  }
  std::string part = bytes.substr(0, image.loadedBytes);
  constexpr std::size_t kSectionHeaderOffset = 40;
  constexpr std::size_t kSectionHeaderFields = 58;  // entry size, count, name table index
  part.replace(kSectionHeaderOffset, 8, 8, '\0');
  part.replace(kSectionHeaderFields, 6, 6, '\0');
  return part;
}

// A sealed in-memory file holding `bytes`; its descriptor, or -1 with errno.
int InMemoryCopy(const std::filesystem::path& path, const std::string& bytes) {
  const int descriptor = ::memfd_create(path.filename().c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (descriptor < 0) {
    return -1;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      const int error = count < 0 ? errno : ENOSPC;
      ::close(descriptor);
      errno = error;
      return -1;
    }
    written += static_cast<std::size_t>(count);
  }
  if (::fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

// The file itself, loaded under its own path.
void* LoadFileItself(const std::filesystem::path& path) {
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Loaded under the file's own name: the loader's words name it already.
    throw std::runtime_error("cannot load " + path.string() + ": " + LoaderError(path.string(), path));
  }
  return handle;
}

// A private copy of the module's loaded part.
void* LoadFreshModule(const std::filesystem::path& path, const std::string& bytes, const ModuleImage& image) {
  const int copy = InMemoryCopy(path, LoadedPart(bytes, image));
  if (copy < 0) {
    throw std::runtime_error("cannot make the in-memory copy of " + path.string() +
                             " to load: " + std::error_code(errno, std::system_category()).message());
  }
  const std::string copyName = CopyName(copy);
  dlerror();
  void* handle = dlopen(copyName.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The mapping holds the copy from now on.
  ::close(copy);
  if (handle == nullptr) {
    throw std::runtime_error("cannot load " + path.string() + ": " + LoaderError(copyName, path));
  }
  return handle;
}

// The private copies loaded now, by the state of the file each was made
// from: the same unchanged file opened again gets its loaded copy.
class LoadedCopies {
 public:
  void* Find(const FileState& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [state, handle] : copies_) {
      if (state == file) {
        return handle;
      }
    }
    return nullptr;
  }
  void Add(const FileState& file, void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    copies_.emplace_back(file, handle);
  }
  void Remove(void* handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(copies_, [handle](const auto& copy) { return copy.second == handle; });
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<FileState, void*>> copies_;
};

LoadedCopies& TheLoadedCopies() {
  static LoadedCopies* const copies = new LoadedCopies();
  return *copies;
}

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Open(const std::filesystem::path& path, Loading loading) {
  const FileContents file = ReadFileContents(path, Links::kFollow, true, kMaxModuleFileBytes);
  if (file.problem != FileProblem::kNone) {
    throw std::runtime_error(path.string() + " " + DescribeProblem(file));
  }
  ModuleImage image;
  try {
    image = InspectModuleImage(file.bytes, ModuleFormat::kElf);
  } catch (const std::invalid_argument& error) {
    throw std::runtime_error(path.string() + " is not a module this server can load: " + error.what());
  }
  void* handle = nullptr;
  if (loading == Loading::kFileItself) {
    handle = LoadFileItself(path);
  } else if (handle = TheLoadedCopies().Find(file.state); handle == nullptr) {
    handle = LoadFreshModule(path, file.bytes, image);
    TheLoadedCopies().Add(file.state, handle);
  }
  HoldModule(handle);
  // The host knows a plugin by its file, not by the copy the loader names.
  if (link_map* map = nullptr; dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) {
    const std::u8string origin = std::filesystem::absolute(path).u8string();
    sim::SetModuleOrigin(map->l_ld, std::string(origin.begin(), origin.end()));
  }
  const auto entryPoint = [&](const char* name) { return reinterpret_cast<EntryPoint>(dlsym(handle, name)); };
  return std::unique_ptr<PluginModule>(
      new PluginModule(path, handle, entryPoint("Plugin_Init"), entryPoint("Plugin_Unload")));
}

void PluginModule::RemoveEverything() const {
  // The module's dynamic section lies inside it, whatever it exports.
  link_map* map = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) {
    sim::RemoveEverythingOfModule(map->l_ld);
  }
}

std::string PluginModule::LoadedPath() const {
  link_map* map = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    throw std::runtime_error("cannot find the loaded name of " + path_.string());
  }
  return map->l_name;
}

bool PluginModule::SharesModule() const {
  return ModuleHolders(handle_) > 1;
}

PluginModule::~PluginModule() {
  if (!leaveLoaded_ && ReleaseModule(handle_)) {
    TheLoadedCopies().Remove(handle_);
    dlclose(handle_);
  }
}

std::string_view PluginModule::FileExtension() {
  return ".so";
}

}  // namespace simserver
