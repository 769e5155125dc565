// Windows pages: committed VirtualAlloc regions, so a block is page-aligned,
// zero-filled, and its protection can change without touching neighbours.
#include "sim/engine/page_memory.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace sim {

std::size_t SystemPageSize() {
  static const std::size_t size = [] {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return static_cast<std::size_t>(info.dwPageSize);
  }();
  return size;
}

PageBlock::PageBlock(std::size_t bytes) {
  const std::size_t page = SystemPageSize();
  const std::size_t wanted = bytes == 0 ? 1 : bytes;
  size_ = (wanted + page - 1) / page * page;
  void* mapped = ::VirtualAlloc(nullptr, size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (mapped == nullptr) {
    size_ = 0;
    throw std::bad_alloc();
  }
  data_ = mapped;
}

PageBlock::PageBlock(PageBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

PageBlock::~PageBlock() { Release(); }

void PageBlock::Release() noexcept {
  if (data_ != nullptr) {
    ::VirtualFree(data_, 0, MEM_RELEASE);
    data_ = nullptr;
    size_ = 0;
  }
}

void PageBlock::Protect(std::size_t offset, std::size_t length, PageAccess access) {
  const std::size_t page = SystemPageSize();
  if (offset % page != 0 || length % page != 0 || offset > size_ || length > size_ - offset) {
    throw std::logic_error("PageBlock::Protect: range is not whole pages inside the block");
  }
  if (length == 0) {
    return;
  }
  DWORD protection = PAGE_NOACCESS;
  if (access == PageAccess::kReadOnly) {
    protection = PAGE_READONLY;
  } else if (access == PageAccess::kReadWrite) {
    protection = PAGE_READWRITE;
  }
  DWORD previous = 0;
  if (::VirtualProtect(static_cast<char*>(data_) + offset, length, protection, &previous) == 0) {
    throw std::runtime_error("VirtualProtect failed: error " + std::to_string(::GetLastError()));
  }
}

}  // namespace sim
