#include "sim/host/ring_sink.h"

#include <string>

namespace sim {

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
                             std::string(message.payload.data(), message.payload.size()), std::move(line)});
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
