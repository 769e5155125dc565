/*
 * Reads the RCON password on POSIX: ReadOwnerOnlyFile opens the file without blocking, checks its
 * type, owner and mode on the descriptor, then reads at most limit + 1 bytes so the caller can
 * tell a file that is too long; RconPasswordFromEnvironment reads the variable.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "sim/server/rcon_password.h"

namespace simserver {
namespace {

// Builds an exception that puts the system's text for the errno value after `what`.
std::runtime_error SystemFailure(const char* what, int error) {
  return std::runtime_error(std::string(what) + ": " + std::error_code(error, std::system_category()).message());
}

// Closes the descriptor however the reading function leaves, by return or by throw; copying is
// deleted so it is closed once.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() { ::close(descriptor_); }
  int get() const { return descriptor_; }

 private:
  const int descriptor_;
};

}  // namespace

std::string ReadOwnerOnlyFile(const std::filesystem::path& path, std::size_t limit) {
  // O_NONBLOCK: a FIFO must not hold the start waiting for a writer.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    throw SystemFailure("cannot be opened", errno);
  }
  const OpenFile file(descriptor);
  // Decided on the opened file: the name may have changed since.
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    throw SystemFailure("cannot be read", errno);
  }
  if (!S_ISREG(status.st_mode)) {
    throw std::runtime_error("it is not a regular file");
  }
  // Compared with the effective user, whose rights the open used.
  if (status.st_uid != ::geteuid()) {
    throw std::runtime_error("it belongs to another user; the password file must be the server user's own");
  }
  // 077 covers every group and other bit: mode 0640 fails here, 0600 passes.
  if ((status.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    throw std::runtime_error(std::string("other users can open it (mode ") + mode +
                             "); allow its owner only (chmod 600)");
  }
  std::string bytes;
  char buffer[4096];
  // Stops once more than limit bytes are in: limit 4098 and a 10000-byte file take two 4096-byte
  // reads, 8192 bytes, cut to 4099 below.
  while (bytes.size() <= limit) {
    const ssize_t length = ::read(file.get(), buffer, sizeof buffer);
    // A read interrupted by a signal is tried again.
    if (length < 0 && errno == EINTR) {
      continue;
    }
    if (length < 0) {
      throw SystemFailure("cannot be read", errno);
    }
    if (length == 0) {
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(length));
  }
  if (bytes.size() > limit + 1) {
    bytes.resize(limit + 1);
  }
  return bytes;
}

std::optional<std::string> RconPasswordFromEnvironment() {
  const char* value = std::getenv(kRconPasswordVariable);
  // An empty value counts as unset.
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  return std::string(value);
}

}  // namespace simserver
