/*
 * Windows page helpers for the fault tests. MappedPages reserves and commits one read-write block
 * of whole pages. Protect changes the access of a single page. Release decommits a page but keeps
 * its addresses reserved, so a later touch there faults. The destructor releases the whole block,
 * and every failing call throws std::runtime_error with the GetLastError code.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>
#include <string>

#include "faulting_memory.h"

namespace raw_memory_testing {

std::size_t PageSize() {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return static_cast<std::size_t>(info.dwPageSize);
}

// The block size is a whole number of pages; with a page size of 4096, count 3 gives 12288 bytes.
MappedPages::MappedPages(std::size_t count) : size_(count * PageSize()) {
  void* base = ::VirtualAlloc(nullptr, size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (base == nullptr) {
    throw std::runtime_error("VirtualAlloc failed: error " + std::to_string(::GetLastError()));
  }
  base_ = static_cast<char*>(base);
}

// MEM_RELEASE requires size 0 and the base VirtualAlloc returned, and it frees decommitted pages
// as well.
MappedPages::~MappedPages() {
  ::VirtualFree(base_, 0, MEM_RELEASE);
}

void MappedPages::Protect(std::size_t index, PageAccess access) {
  const DWORD protection = access == PageAccess::kNone       ? PAGE_NOACCESS
                           : access == PageAccess::kReadOnly ? PAGE_READONLY
                                                             : PAGE_READWRITE;
  // VirtualProtect fails unless it is given somewhere to store the old protection.
  DWORD previous = 0;
  if (::VirtualProtect(Page(index), PageSize(), protection, &previous) == 0) {
    throw std::runtime_error("VirtualProtect failed: error " + std::to_string(::GetLastError()));
  }
}

void MappedPages::Release(std::size_t index) {
  // MEM_DECOMMIT keeps the range reserved, so no other allocation can reuse the address while the
  // test points at it.
  if (::VirtualFree(Page(index), PageSize(), MEM_DECOMMIT) == 0) {
    throw std::runtime_error("VirtualFree failed: error " + std::to_string(::GetLastError()));
  }
}

}  // namespace raw_memory_testing
