/*
 * Removes from the temporary folder each entry whose name parses as the copy prefix, a positive
 * process id, a dash and digits. The entry must also be a real directory under lstat, owned by the
 * calling user, and its process must be gone according to kill. The count of removals is logged
 * once, at the end, and only when it is above zero. Any error while reading the folder ends the
 * scan quietly.
 */
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "sim/host/sim_host.h"
#include "sim/server/stale_module_copies.h"

namespace simserver {
namespace {

constexpr std::string_view kCopyPrefix = "asa-sim-server-";

// The server process a copy folder's name belongs to: <prefix><pid>-<n>.
bool OwnerProcess(std::string_view name, pid_t& pid) {
  if (!name.starts_with(kCopyPrefix)) {
    return false;
  }
  name.remove_prefix(kCopyPrefix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) {
    return false;
  }
  long value = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dash, value);
  // The number must fill all the text before the dash and be positive: kill with 0 or a negative
  // id would reach a process group instead of one process.
  if (error != std::errc() || end != name.data() + dash || value <= 0) {
    return false;
  }
  for (const char c : name.substr(dash + 1)) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  pid = static_cast<pid_t>(value);
  return true;
}

bool ProcessGone(pid_t pid) {
  // Signal 0 sends nothing and only checks; EPERM means a process of another user is alive, so
  // only ESRCH counts as gone.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

void RemoveStaleModuleCopies() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) {
    return;  // no temporary folder: nothing can have been left there
  }
  int removed = 0;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    pid_t pid = 0;
    struct stat status {};
    // lstat rather than stat, so a symbolic link bearing a copy's name is seen as a link and
    // skipped, never followed.
    if (!OwnerProcess(entry->path().filename().string(), pid) || ::lstat(entry->path().c_str(), &status) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != ::getuid() || !ProcessGone(pid)) {
      continue;
    }
    std::error_code removal;
    // A removal that fails partway is not counted.
    if (std::filesystem::remove_all(entry->path(), removal) != static_cast<std::uintmax_t>(-1) && !removal) {
      ++removed;
    }
  }
  if (removed > 0) {
    sim::HostLogger()->info("Removed {} module copies left in {} by servers that are no longer running", removed,
                            folder.string());
  }
}

}  // namespace simserver
