// POSIX pages: anonymous private mappings, so a block is page-aligned,
// zero-filled, and its protection can change without touching neighbours.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "sim/engine/page_memory.h"

namespace sim {

std::size_t SystemPageSize() {
  static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

namespace platform {

void* MapPages(std::size_t bytes) noexcept {
  void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return mapped == MAP_FAILED ? nullptr : mapped;
}

void UnmapPages(void* data, std::size_t bytes) noexcept {
  ::munmap(data, bytes);
}

void ProtectPages(void* data, std::size_t bytes, PageAccess access) {
  int protection = PROT_NONE;
  if (access == PageAccess::kReadOnly) {
    protection = PROT_READ;
  } else if (access == PageAccess::kReadWrite) {
    protection = PROT_READ | PROT_WRITE;
  }
  if (::mprotect(data, bytes, protection) != 0) {
    throw std::runtime_error(std::string("mprotect failed: ") + std::strerror(errno));
  }
}

}  // namespace platform
}  // namespace sim
