// The server's directory as the host reports it: set by the server (or a
// test), otherwise the process's current directory.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <API/ARK/Ark.h>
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

}  // namespace sim

std::string AsaApi::Tools::GetCurrentDir() {
  {
    std::lock_guard<std::mutex> lock(sim::directoryMutex);
    if (sim::serverDirectory) {
      return *sim::serverDirectory;
    }
  }
  // UTF-8 on every platform: a narrow path on Windows is in the ANSI code page.
  const std::u8string current = std::filesystem::current_path().u8string();
  return sim::WithoutTrailingSeparator(std::string(current.begin(), current.end()));
}
