/*
 * Formats a message as its payload plus the platform line end, and wraps a target sink with that
 * formatter fixed on it.
 */
#include "sim/host/text_sink.h"

#include <cstring>

#include <spdlog/details/os.h>

namespace sim {

void PassThroughFormatter::format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& destination) {
  // No level, time or logger name is added, because the payload already holds the text its logger
  // formatted.
  destination.append(message.payload.data(), message.payload.data() + message.payload.size());
  const char* lineEnd = spdlog::details::os::default_eol;
  destination.append(lineEnd, lineEnd + std::strlen(lineEnd));
}

std::unique_ptr<spdlog::formatter> PassThroughFormatter::clone() const {
  return std::make_unique<PassThroughFormatter>();
}

TextSink::TextSink(spdlog::sink_ptr target) : target_(std::move(target)) {
  target_->set_formatter(std::make_unique<PassThroughFormatter>());
}

}  // namespace sim
