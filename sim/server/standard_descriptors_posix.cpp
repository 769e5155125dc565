// POSIX: open() returns the lowest free descriptor, so opening /dev/null
// while 0, 1 or 2 is free fills exactly the gap.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "sim/server/standard_descriptors.h"

namespace simserver {

void OpenMissingStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // Lowest free descriptor: this one. Nothing to report it to if it fails.
      [[maybe_unused]] const int opened = open("/dev/null", O_RDWR);
    }
  }
}

}  // namespace simserver
