#include "sim/host/file_log_sink.h"

#include <stdexcept>
#include <system_error>

#include <Logger/spdlog/details/os.h>
#include <Logger/spdlog/formatter.h>
#include <Logger/spdlog/sinks/file_sinks.h>

#include "sim/host/host_log.h"
#include "sim/host/long_path.h"

namespace sim {
namespace {

// The host logger's own line about what the file missed.
std::string LostLinesWarning(std::uint64_t lost) {
  const std::string name = kHostLoggerName;
  spdlog::details::log_msg warning(&name, spdlog::level::warn);
  warning.raw << "Log lines lost while the log file could not be written: " << lost;
  spdlog::pattern_formatter(kHostLogPattern).format(warning);
  return warning.formatted.str();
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
  std::size_t length = warning.size() + message.formatted.size();
  if (size_ > 0 && size_ + length > maxSize_ && !Rotate()) {
    ++lost_;
    return;
  }
  // A warning means the file was just opened again, so the disk holds all
  // of it: a last line cut short there gets its end first.
  if (!warning.empty() && size_ > 0 && EndsMidLine(PathOf(0))) {
    warning = std::string(spdlog::details::os::eol) + warning;
    length = warning.size() + message.formatted.size();
  }
  file_.write(warning.data(), static_cast<std::streamsize>(warning.size()));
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

bool FileLogSink::Rotate() {
  if (!Flush()) {
    return false;
  }
  file_.close();
  for (std::size_t index = maxFiles_; index > 0; --index) {
    std::error_code error;
    if (std::filesystem::exists(PathOf(index), error)) {
      std::filesystem::remove(PathOf(index), error);
    }
    if (!error && std::filesystem::exists(PathOf(index - 1), error)) {
      std::filesystem::rename(PathOf(index - 1), PathOf(index), error);
    }
    if (error) {
      return false;
    }
  }
  return Open(std::ios::trunc);
}

}  // namespace sim
