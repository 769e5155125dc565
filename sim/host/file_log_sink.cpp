#include "sim/host/file_log_sink.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "sim/host/long_path.h"

namespace sim {

FileLogSink::FileLogSink(const std::string& utf8Path) {
  const std::filesystem::path path =
      LongPathForm(std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end())));
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  file_.open(path, std::ios::binary | std::ios::app);
  if (!file_.is_open()) {
    throw std::runtime_error("Failed opening file " + utf8Path + " for writing");
  }
}

void FileLogSink::sink_it_(const spdlog::details::log_msg& message) {
  spdlog::memory_buf_t formatted;
  formatter_->format(message, formatted);
  file_.write(formatted.data(), static_cast<std::streamsize>(formatted.size()));
}

void FileLogSink::flush_() {
  file_.flush();
}

}  // namespace sim
