// Real memory that faults on demand, for proving the fault guard against the
// genuine article rather than a stand-in.
//
// Usage:
//   MappedPages pages(2);                  // two read-write pages
//   pages.Protect(1, PROT_NONE);           // touching page 1 now raises SIGSEGV
//   FileTailMapping file;                  // file.Beyond() raises SIGBUS
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace raw_memory_testing {

inline std::size_t PageSize() {
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// `count` adjacent anonymous read-write pages, filled with zeros.
class MappedPages {
 public:
  explicit MappedPages(std::size_t count) : size_(count * PageSize()) {
    void* base = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
      throw std::runtime_error("mmap failed");
    }
    base_ = static_cast<char*>(base);
  }
  ~MappedPages() { munmap(base_, size_); }
  MappedPages(const MappedPages&) = delete;
  MappedPages& operator=(const MappedPages&) = delete;

  char* Page(std::size_t index) const { return base_ + index * PageSize(); }

  // PROT_NONE, PROT_READ or PROT_READ | PROT_WRITE.
  void Protect(std::size_t index, int protection) {
    if (mprotect(Page(index), PageSize(), protection) != 0) {
      throw std::runtime_error("mprotect failed");
    }
  }

  // Leaves a hole between the neighbouring pages.
  void Unmap(std::size_t index) {
    if (munmap(Page(index), PageSize()) != 0) {
      throw std::runtime_error("munmap failed");
    }
  }

 private:
  std::size_t size_;
  char* base_ = nullptr;
};

// Two pages mapped from a file one page long: the first is ordinary shared
// memory, touching the second raises SIGBUS (there is no file behind it).
class FileTailMapping {
 public:
  FileTailMapping() {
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
  ~FileTailMapping() { munmap(base_, 2 * PageSize()); }
  FileTailMapping(const FileTailMapping&) = delete;
  FileTailMapping& operator=(const FileTailMapping&) = delete;

  char* Backed() const { return base_; }
  char* Beyond() const { return base_ + PageSize(); }

 private:
  char* base_ = nullptr;
};

}  // namespace raw_memory_testing
