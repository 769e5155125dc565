#include "sim/host/ring_sink.h"

#include <string>
#include <string_view>

namespace sim {
namespace {

// The message is what follows the line's level tag ("[info] "): both the
// host's pattern and the plugin's end in "[<level>] <message>". A line
// without the tag is all message.
std::string MessageOf(std::string_view line, spdlog::level::level_enum level) {
  const spdlog::string_view_t name = spdlog::level::to_string_view(level);
  const std::string tag = "[" + std::string(name.data(), name.size()) + "] ";
  const std::size_t at = line.find(tag);
  return std::string(at == std::string_view::npos ? line : line.substr(at + tag.size()));
}

}  // namespace

void RingSink::sink_it_(const spdlog::details::log_msg& message) {
  spdlog::memory_buf_t formatted;
  formatter_->format(message, formatted);
  std::string line(formatted.data(), formatted.size());
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.pop_back();
  }
  if (lines_.size() == capacity_) {
    lines_.pop_front();
  }
  lines_.push_back(LogRecord{++lastSequence_, message.level,
                             std::string(message.logger_name.data(), message.logger_name.size()),
                             MessageOf(line, message.level), line});
}

std::vector<LogRecord> RingSink::Lines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

void RingSink::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace sim
