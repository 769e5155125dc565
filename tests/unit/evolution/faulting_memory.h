// Real memory that faults on demand, for proving the fault guard against the
// genuine article rather than a stand-in. One implementation file per
// platform: faulting_memory_posix.cpp (mmap), faulting_memory_windows.cpp
// (VirtualAlloc).
//
// Usage:
//   MappedPages pages(2);                      // two read-write pages
//   pages.Protect(1, PageAccess::kNone);       // touching page 1 now faults
//   FileTailMapping file;                      // Linux: file.Beyond() raises SIGBUS
#pragma once

#include <cstddef>

namespace raw_memory_testing {

std::size_t PageSize();

enum class PageAccess { kNone, kReadOnly, kReadWrite };

// `count` adjacent read-write pages, filled with zeros.
class MappedPages {
 public:
  explicit MappedPages(std::size_t count);
  ~MappedPages();
  MappedPages(const MappedPages&) = delete;
  MappedPages& operator=(const MappedPages&) = delete;

  char* Page(std::size_t index) const { return base_ + index * PageSize(); }

  void Protect(std::size_t index, PageAccess access);

  // Leaves a hole between the neighbouring pages: unmapped on Linux; on
  // Windows decommitted, so still reserved but with no memory behind it.
  void Release(std::size_t index);

 private:
  std::size_t size_;
  char* base_ = nullptr;
};

#if !defined(_WIN32)
// Two pages mapped from a file one page long: the first is ordinary shared
// memory, touching the second raises SIGBUS (there is no file behind it).
class FileTailMapping {
 public:
  FileTailMapping();
  ~FileTailMapping();
  FileTailMapping(const FileTailMapping&) = delete;
  FileTailMapping& operator=(const FileTailMapping&) = delete;

  char* Backed() const { return base_; }
  char* Beyond() const { return base_ + PageSize(); }

 private:
  char* base_ = nullptr;
};
#endif

}  // namespace raw_memory_testing
