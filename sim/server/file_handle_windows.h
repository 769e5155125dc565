// A Windows handle owned by one scope: closed when the scope ends, unless it
// is INVALID_HANDLE_VALUE (what a failed CreateFileW returns) or was closed
// already through Close(), which reports whether closing succeeded.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace simserver {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) noexcept : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle_);
    }
  }
  HANDLE get() const noexcept { return handle_; }
  bool Close() noexcept {
    const bool closed = ::CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

}  // namespace simserver
