// Page-granular memory for engine objects whose pages tests protect: actor
// instances and class default objects. The one place the simulated engine
// talks to the operating system's virtual memory: page_memory.cpp holds the
// portable part, and one platform file (page_memory_posix.cpp,
// page_memory_windows.cpp) the three primitives at the end of this header.
//
// Usage:
//   sim::PageBlock block(8192);              // zeroed, readable and writable
//   block.Protect(block.PageSize(), block.Size() - block.PageSize(),
//                 sim::PageAccess::kNone);   // everything past page 0
#pragma once

#include <cstddef>

namespace sim {

enum class PageAccess { kNone, kReadOnly, kReadWrite };

// The granularity of protection.
std::size_t SystemPageSize();

// An owned run of whole pages, zero-filled and read-write when made. Released
// (whatever its protection) when destroyed. Throws std::bad_alloc when the
// system refuses the mapping.
class PageBlock {
 public:
  PageBlock() = default;
  // Rounds `bytes` (at least 1) up to whole pages.
  explicit PageBlock(std::size_t bytes);
  PageBlock(PageBlock&& other) noexcept;
  PageBlock& operator=(PageBlock&& other) noexcept;
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;
  ~PageBlock();

  void* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  std::size_t PageSize() const { return SystemPageSize(); }

  // Sets the access of [offset, offset + length); both must be multiples of
  // the page size and inside the block. Throws std::logic_error otherwise,
  // std::runtime_error when the system refuses.
  void Protect(std::size_t offset, std::size_t length, PageAccess access);

 private:
  void Release() noexcept;

  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// The platform primitives behind PageBlock, on whole pages.
namespace platform {
// Zero-filled read-write pages, or null when the system refuses.
void* MapPages(std::size_t bytes) noexcept;
void UnmapPages(void* data, std::size_t bytes) noexcept;
// Throws std::runtime_error naming the system's error when it refuses.
void ProtectPages(void* data, std::size_t bytes, PageAccess access);
}  // namespace platform

}  // namespace sim
