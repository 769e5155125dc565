// Windows pages: committed VirtualAlloc regions, so a block is page-aligned,
// zero-filled, and its protection can change without touching neighbours.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>
#include <string>

#include "sim/engine/page_memory.h"

namespace sim {

std::size_t SystemPageSize() {
  static const std::size_t size = [] {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return static_cast<std::size_t>(info.dwPageSize);
  }();
  return size;
}

namespace platform {

void* MapPages(std::size_t bytes) noexcept {
  return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void UnmapPages(void* data, std::size_t /*bytes*/) noexcept {
  ::VirtualFree(data, 0, MEM_RELEASE);
}

void ProtectPages(void* data, std::size_t bytes, PageAccess access) {
  DWORD protection = PAGE_NOACCESS;
  if (access == PageAccess::kReadOnly) {
    protection = PAGE_READONLY;
  } else if (access == PageAccess::kReadWrite) {
    protection = PAGE_READWRITE;
  }
  DWORD previous = 0;
  if (::VirtualProtect(data, bytes, protection, &previous) == 0) {
    throw std::runtime_error("VirtualProtect failed: error " + std::to_string(::GetLastError()));
  }
}

}  // namespace platform
}  // namespace sim
