/*
 * POSIX implementations of module_files.h on raw descriptors. ReadFileContents opens without
 * blocking and judges type and size by fstat on the opened descriptor. It then reads 64 KiB chunks
 * while holding to the cap. WriteNewFile creates the file exclusively, writes it, fsyncs and
 * closes it, then leaves the comparison to the shared CheckWrittenFile. PutFileInPlace renames the
 * file and then syncs the folder.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "sim/server/module_files.h"

namespace simserver {
namespace {

// Owns one descriptor, with -1 meaning none; each early return closes whatever it still holds.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) noexcept : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  int get() const noexcept { return descriptor_; }
  // Closes now, reporting what close says (a delayed write error shows here).
  int Close() noexcept {
    // Setting -1 keeps the destructor from closing the same number a second time, by which point
    // it may have been reused.
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result;
  }

 private:
  int descriptor_;
};

std::string SystemReason(int error) {
  return std::error_code(error, std::system_category()).message();
}

std::int64_t Nanoseconds(const timespec& time) {
  // For example, 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileContents Problem(FileProblem problem, int error = 0) {
  FileContents contents;
  contents.problem = problem;
  if (error != 0) {
    contents.reason = SystemReason(error);
  }
  return contents;
}

}  // namespace

FileContents ReadFileContents(const std::filesystem::path& path, Links links, bool withBytes, std::uint64_t maxBytes) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == Links::kRefuse ? O_NOFOLLOW : 0);
  const Descriptor file(::open(path.c_str(), flags));
  if (file.get() < 0) {
    const int error = errno;
    if (error == ENOENT) {
      return Problem(FileProblem::kMissing);
    }
    // O_NOFOLLOW makes a final symbolic link fail with ELOOP. When links are followed, ELOOP is a
    // real loop and falls through to kUnreadable.
    if (error == ELOOP && links == Links::kRefuse) {
      return Problem(FileProblem::kSymbolicLink);
    }
    if (error == ENXIO) {  // a socket, or a device without its driver
      return Problem(FileProblem::kNotRegular);
    }
    return Problem(FileProblem::kUnreadable, error);
  }
  struct stat status {};
  // fstat on the descriptor rather than stat on the path judges the very file being read, even if
  // the path is swapped after the open.
  if (::fstat(file.get(), &status) != 0) {
    return Problem(FileProblem::kUnreadable, errno);
  }
  if (!S_ISREG(status.st_mode)) {
    return Problem(FileProblem::kNotRegular);
  }
  FileContents contents;
  contents.state =
      FileState{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                static_cast<std::uint64_t>(status.st_size), Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
  // The size from fstat refuses an oversized file before any byte is read.
  if (contents.state.size > maxBytes) {
    return FileTooLarge(maxBytes);
  }
  if (!withBytes) {
    return contents;
  }
  contents.bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count > 0) {
      contents.bytes.append(buffer, static_cast<std::size_t>(count));
      // The cap is checked again after every chunk, because the file may grow or its st_size may
      // understate what it holds.
      if (contents.bytes.size() > maxBytes) {
        return FileTooLarge(maxBytes);
      }
    } else if (count == 0) {
      return contents;
    } else if (errno != EINTR) {
      return Problem(FileProblem::kUnreadable, errno);
    }
  }
}

void WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
  // O_EXCL together with O_NOFOLLOW makes creation fail when anything, including a link, already
  // exists at `path`; the umask still trims mode 0755.
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755));
  if (file.get() < 0) {
    throw std::runtime_error("cannot create " + DisplayPath(path) + ": " + SystemReason(errno));
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    // A zero return with bytes still left counts as a full disk; FailWrite throws, which ends the
    // loop.
    if (count <= 0) {
      FailWrite(path, count < 0 ? SystemReason(errno) : "the disk took no more bytes");
    }
    written += static_cast<std::size_t>(count);
  }
  if (::fsync(file.get()) != 0) {
    FailWrite(path, SystemReason(errno));
  }
  if (file.Close() != 0) {
    FailWrite(path, SystemReason(errno));
  }
  CheckWrittenFile(path, bytes);
}

void PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    throw std::runtime_error("cannot put " + DisplayPath(from) + " in place of " + DisplayPath(to) + ": " +
                             SystemReason(errno));
  }
  // The new name reaches the disk with the folder.
  const Descriptor folder(
      ::open(to.parent_path().empty() ? "." : to.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A failure to open or sync the folder is not reported, since the rename has already taken
  // effect.
  if (folder.get() >= 0) {
    ::fsync(folder.get());
  }
}

std::string RemoveFile(const std::filesystem::path& path) {
  // ENOENT counts as success, so removing a file twice is harmless.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return SystemReason(errno);
  }
  return {};
}

std::string DisplayPath(const std::filesystem::path& path) {
  // The native narrow string, with its bytes as they are.
  return path.string();
}

}  // namespace simserver
