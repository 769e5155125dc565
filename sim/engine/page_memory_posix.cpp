// POSIX pages: anonymous private mappings, so a block is page-aligned,
// zero-filled, and its protection can change without touching neighbours.
#include "sim/engine/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace sim {

std::size_t SystemPageSize() {
  static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

PageBlock::PageBlock(std::size_t bytes) {
  const std::size_t page = SystemPageSize();
  const std::size_t wanted = bytes == 0 ? 1 : bytes;
  size_ = (wanted + page - 1) / page * page;
  void* mapped = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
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
    ::munmap(data_, size_);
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
  int protection = PROT_NONE;
  if (access == PageAccess::kReadOnly) {
    protection = PROT_READ;
  } else if (access == PageAccess::kReadWrite) {
    protection = PROT_READ | PROT_WRITE;
  }
  if (::mprotect(static_cast<char*>(data_) + offset, length, protection) != 0) {
    throw std::runtime_error(std::string("mprotect failed: ") + std::strerror(errno));
  }
}

}  // namespace sim
