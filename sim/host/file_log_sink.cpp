#include "sim/host/file_log_sink.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include <Logger/spdlog/details/os.h>
#include <Logger/spdlog/formatter.h>
#include <Logger/spdlog/sinks/file_sinks.h>

#include "sim/host/host_log.h"
#include "sim/host/long_path.h"

namespace sim {
namespace {

// A warning line of the host logger's own, written by the sink itself
// about the file (the logger's lock is held: it cannot log).
std::string HostWarning(const std::string& text) {
  const std::string name = kHostLoggerName;
  spdlog::details::log_msg warning(&name, spdlog::level::warn);
  warning.raw << text;
  spdlog::pattern_formatter(kHostLogPattern).format(warning);
  return warning.formatted.str();
}

std::string LostLinesWarning(std::uint64_t lost) {
  return HostWarning("Log lines lost while the log file could not be written: " + std::to_string(lost));
}

// What `path` is when it is there and not a regular file ("a FIFO"):
// writing to a FIFO waits for a reader, possibly for ever, and a device or
// a folder is no log. Looked at before the file is opened.
std::optional<std::string> NotARegularFile(const std::filesystem::path& path) {
  std::error_code unknown;
  switch (std::filesystem::status(path, unknown).type()) {
    case std::filesystem::file_type::fifo:
      return "a FIFO";
    case std::filesystem::file_type::directory:
      return "a folder";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
      return "a device";
    case std::filesystem::file_type::socket:
      return "a socket";
    case std::filesystem::file_type::regular:
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none:  // cannot be looked at: opening it says why
      return std::nullopt;
    default:
      return "a file of another kind";
  }
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string Failure(const char* what, const std::filesystem::path& path, const std::error_code& error) {
  return std::string(what) + " " + Utf8(path) + ": " + error.message();
}

// Whether the file's last line lacks its end: a write cut short.
bool EndsMidLine(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file.is_open() || file.tellg() <= 0) {
    return false;
  }
  file.seekg(-1, std::ios::end);
  return file.get() != '\n';
}

}  // namespace

FileLogSink::FileLogSink(const std::string& utf8Path, std::size_t maxSize, std::size_t maxFiles)
    : utf8Path_(utf8Path), maxSize_(maxSize), maxFiles_(maxFiles) {
  if (const std::optional<std::string> kind = NotARegularFile(PathOf(0))) {
    throw std::runtime_error("Failed opening file " + utf8Path + " for writing: it is " + *kind +
                             ", not a regular file");
  }
  if (!Open(std::ios::app)) {
    throw std::runtime_error("Failed opening file " + utf8Path + " for writing");
  }
}

std::filesystem::path FileLogSink::PathOf(std::size_t index) const {
  // Rotated names as the host's rotating sink makes them.
  const std::string name = spdlog::sinks::rotating_file_sink_mt::calc_filename(utf8Path_, index);
  return LongPathForm(std::filesystem::path(std::u8string(name.begin(), name.end())));
}

// Also after a failure: a folder removed meanwhile is made again.
bool FileLogSink::Open(std::ios::openmode mode) {
  std::error_code ignored;
  std::filesystem::create_directories(PathOf(0).parent_path(), ignored);
  if (NotARegularFile(PathOf(0))) {
    return false;
  }
  file_.clear();
  file_.open(PathOf(0), std::ios::binary | mode);
  if (!file_.is_open()) {
    return false;
  }
  std::error_code unknown;
  const std::uintmax_t size = std::filesystem::file_size(PathOf(0), unknown);
  size_ = unknown ? 0 : static_cast<std::size_t>(size);
  return true;
}

void FileLogSink::_sink_it(const spdlog::details::log_msg& message) {
  if (!file_.is_open() && !Open(std::ios::app)) {
    ++lost_;
    return;
  }
  std::string warning = lost_ > reportedInBuffer_ ? LostLinesWarning(lost_) : "";
  std::string rotationWarning;
  if (size_ > 0 && size_ + warning.size() + message.formatted.size() > maxSize_) {
    std::string failure;
    switch (Rotate(failure)) {
      case Rotation::kDone:
        rotationFailing_ = false;
        break;
      case Rotation::kNotDone:
        // Nothing is lost: the file grows past its limit until a later
        // rotation succeeds, and says so once.
        if (!rotationFailing_) {
          rotationFailing_ = true;
          rotationWarning = HostWarning("The log file could not be rotated (" + failure + "); it grows past " +
                                        std::to_string(maxSize_) + " bytes until a rotation succeeds");
        }
        break;
      case Rotation::kFileLost:
        ++lost_;
        return;
    }
  }
  // A warning of lost lines means the file was just opened again, so the
  // disk holds all of it: a last line cut short there gets its end first.
  if (!warning.empty() && size_ > 0 && EndsMidLine(PathOf(0))) {
    warning = std::string(spdlog::details::os::eol) + warning;
  }
  const std::size_t length = warning.size() + rotationWarning.size() + message.formatted.size();
  file_.write(warning.data(), static_cast<std::streamsize>(warning.size()));
  file_.write(rotationWarning.data(), static_cast<std::streamsize>(rotationWarning.size()));
  file_.write(message.formatted.data(), static_cast<std::streamsize>(message.formatted.size()));
  ++unflushedLines_;
  if (!file_) {
    Fail();
    return;
  }
  size_ += length;
  if (!warning.empty()) {
    reportedInBuffer_ = lost_;
  }
}

void FileLogSink::_flush() {
  if (file_.is_open()) {
    Flush();
  }
}

bool FileLogSink::Flush() {
  file_.flush();
  if (!file_) {
    Fail();
    return false;
  }
  lost_ -= reportedInBuffer_;
  reportedInBuffer_ = 0;
  unflushedLines_ = 0;
  return true;
}

void FileLogSink::Fail() {
  lost_ += unflushedLines_;
  unflushedLines_ = 0;
  reportedInBuffer_ = 0;
  file_.close();
  file_.clear();
}

FileLogSink::Rotation FileLogSink::Rotate(std::string& failure) {
  if (!Flush()) {
    return Rotation::kFileLost;
  }
  file_.close();
  failure = MoveFilesUp();
  if (failure.empty()) {
    return Open(std::ios::trunc) ? Rotation::kDone : Rotation::kFileLost;
  }
  return Open(std::ios::app) ? Rotation::kNotDone : Rotation::kFileLost;
}

// Into the first free name: the oldest file goes only when every name is
// taken, and only then does anything move. A step that fails (a folder
// where the oldest file should be, a file another program holds) stops the
// rotation with every file still there, each under its own name or one
// higher, so that trying again later loses nothing either.
std::string FileLogSink::MoveFilesUp() {
  std::size_t free = 1;
  for (; free <= maxFiles_; ++free) {
    std::error_code error;
    if (!std::filesystem::exists(PathOf(free), error)) {
      if (error) {
        return Failure("cannot look at", PathOf(free), error);
      }
      break;
    }
  }
  if (free > maxFiles_) {
    free = maxFiles_;
    std::error_code error;
    std::filesystem::remove(PathOf(free), error);
    if (error) {
      return Failure("cannot remove", PathOf(free), error);
    }
  }
  for (std::size_t index = free; index > 0; --index) {
    std::error_code error;
    std::filesystem::rename(PathOf(index - 1), PathOf(index), error);
    if (error) {
      return Failure("cannot rename", PathOf(index - 1), error) + " to " + Utf8(PathOf(index));
    }
  }
  return {};
}

}  // namespace sim
