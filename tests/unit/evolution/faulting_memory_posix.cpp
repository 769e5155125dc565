/*
 * POSIX memory for fault tests. MappedPages maps anonymous private pages, which start zero-filled,
 * then changes the protection of single pages or unmaps them. FileTailMapping maps two pages over
 * a one-page memfd, so the second page has no file behind it. Every failure throws
 * std::runtime_error, and each destructor unmaps the whole range.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

#include "faulting_memory.h"

namespace raw_memory_testing {

std::size_t PageSize() {
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The size is counted in bytes, for example 2 pages of 4096 bytes give 8192.
MappedPages::MappedPages(std::size_t count) : size_(count * PageSize()) {
  void* base = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) {
    throw std::runtime_error("mmap failed");
  }
  base_ = static_cast<char*>(base);
}

MappedPages::~MappedPages() {
  munmap(base_, size_);
}

// Only the page at Page(index) changes. The index is not checked against the page count.
void MappedPages::Protect(std::size_t index, PageAccess access) {
  const int protection = access == PageAccess::kNone       ? PROT_NONE
                         : access == PageAccess::kReadOnly ? PROT_READ
                                                           : PROT_READ | PROT_WRITE;
  if (mprotect(Page(index), PageSize(), protection) != 0) {
    throw std::runtime_error("mprotect failed");
  }
}

// The destructor later unmaps the whole range again, which munmap allows even where pages are
// already unmapped.
void MappedPages::Release(std::size_t index) {
  if (munmap(Page(index), PageSize()) != 0) {
    throw std::runtime_error("munmap failed");
  }
}

// Touching a mapped page that lies wholly past the end of the file raises SIGBUS. The descriptor
// can be closed right after mmap, because the mapping keeps the file alive.
FileTailMapping::FileTailMapping() {
  const int fd = memfd_create("raw-memory-test", 0);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(PageSize())) != 0) {
    throw std::runtime_error("memfd failed");
  }
  void* base = mmap(nullptr, 2 * PageSize(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (base == MAP_FAILED) {
    throw std::runtime_error("mmap failed");
  }
  base_ = static_cast<char*>(base);
}

FileTailMapping::~FileTailMapping() {
  munmap(base_, 2 * PageSize());
}

}  // namespace raw_memory_testing
