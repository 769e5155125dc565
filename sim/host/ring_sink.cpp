#include "sim/host/ring_sink.h"

#include <string>

#include <Logger/spdlog/details/os.h>

namespace sim {

// The line keeps all its logger wrote but the one line end the formatter
// adds, so a line that carries more shows it.
void RingSink::_sink_it(const spdlog::details::log_msg& message) {
  std::string line = message.formatted.str();
  const auto lineEnd = static_cast<std::size_t>(spdlog::details::os::eol_size);
  if (line.size() >= lineEnd && line.compare(line.size() - lineEnd, lineEnd, spdlog::details::os::eol) == 0) {
    line.resize(line.size() - lineEnd);
  }
  if (lines_.size() == capacity_) {
    lines_.pop_front();
  }
  lines_.push_back(LogRecord{++lastSequence_, message.level,
                             message.logger_name != nullptr ? *message.logger_name : std::string(), message.raw.str(),
                             std::move(line)});
}

std::vector<LogRecord> RingSink::Lines() {
  std::lock_guard<std::mutex> lock(_mutex);
  return {lines_.begin(), lines_.end()};
}

void RingSink::Clear() {
  std::lock_guard<std::mutex> lock(_mutex);
  lines_.clear();
}

}  // namespace sim
