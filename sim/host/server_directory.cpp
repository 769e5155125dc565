// The server's directory as the host reports it: set by the server (or a
// test), otherwise the process's current directory. Kept in UTF-8; the
// host's own report (GetCurrentDir) is its narrow text, as the real host's is.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <API/ARK/Ark.h>
#include "sim/host/host_narrow_path.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

std::mutex directoryMutex;
std::optional<std::string> serverDirectory;

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) {
    path.pop_back();
  }
  return path;
}

}  // namespace

void SetServerDirectory(std::string path) {
  std::lock_guard<std::mutex> lock(directoryMutex);
  serverDirectory = WithoutTrailingSeparator(std::move(path));
}

std::string ServerDirectory() {
  {
    std::lock_guard<std::mutex> lock(directoryMutex);
    if (serverDirectory) {
      return *serverDirectory;
    }
  }
  const std::u8string current = std::filesystem::current_path().u8string();
  return WithoutTrailingSeparator(std::string(current.begin(), current.end()));
}

}  // namespace sim

std::string AsaApi::Tools::GetCurrentDir() {
  return sim::HostNarrowPath(sim::ServerDirectory());
}
