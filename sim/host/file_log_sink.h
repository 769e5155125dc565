// The host's log file: a spdlog sink that writes the lines its loggers
// formatted into a file rotated by size, as the host's own rotating sink
// does: when a line would take the file past `maxSize` bytes, <name>.ext
// becomes <name>.1.ext, <name>.1.ext becomes <name>.2.ext and so on up to
// <name>.<maxFiles>.ext, the oldest, which goes; the line starts a new file.
// A rotation that cannot be completed (a folder named like the oldest file,
// a file another program holds) loses neither a file nor a line: the file
// grows past its limit, with one warning line, and the rotation is tried
// again at the next line that would pass it.
//
// The file must be a regular file (or missing): anything else there, a FIFO
// that would hold every write until someone reads it, a device, a folder,
// is refused.
// The path is UTF-8 at any length (a narrow name on Windows would go through
// the ANSI code page and miss a server directory such as C:\Servers\Jörg\).
// Opening it creates the missing folders and appends to what is there.
//
// Lines are buffered until the sink is flushed (the host's loggers flush at
// every info line). A line the file cannot take, a full disk or a file that
// is gone, is counted and dropped, never thrown, so the loggers' other sinks
// still get it; the next line opens the file again, and the first one that
// reaches it follows a warning line with the count of lines lost.
//
// Usage:
//   auto sink = std::make_shared<sim::FileLogSink>(path, sim::kHostLogFileSize, sim::kHostLogFiles);
//   // std::runtime_error "Failed opening file <path> for writing" when it cannot be opened,
//   // "... for writing: it is a FIFO, not a regular file" for what is not a regular file
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include <Logger/spdlog/sinks/base_sink.h>

namespace sim {

class FileLogSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  FileLogSink(const std::string& utf8Path, std::size_t maxSize, std::size_t maxFiles);

 protected:
  void _sink_it(const spdlog::details::log_msg& message) override;
  void _flush() override;

 private:
  enum class Rotation {
    kDone,      // a fresh file is open
    kNotDone,   // the file is open again, past its limit; `failure` says why
    kFileLost,  // no file is open: lines are lost until one opens
  };

  bool Open(std::ios::openmode mode);
  Rotation Rotate(std::string& failure);
  // The step that failed, or empty.
  std::string MoveFilesUp();
  bool Flush();
  // The lines not known to be on disk are lost; the file is closed so that
  // the next line opens it again.
  void Fail();
  std::filesystem::path PathOf(std::size_t index) const;

  const std::string utf8Path_;
  const std::size_t maxSize_;
  const std::size_t maxFiles_;
  std::ofstream file_;
  std::size_t size_ = 0;  // of the open file, buffered bytes included
  std::size_t unflushedLines_ = 0;
  std::uint64_t lost_ = 0;              // lost and not yet reported on disk
  std::uint64_t reportedInBuffer_ = 0;  // of lost_, told by a warning still in the buffer
  bool rotationFailing_ = false;        // since the last rotation tried, which failed
};

}  // namespace sim
