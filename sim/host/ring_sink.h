// An spdlog sink that keeps the newest lines in memory, each with its level,
// logger name, message and the line its formatter wrote, for tests and for
// the server's log view. Thread-safe through the base sink's lock. As one of
// the host's shared sinks it gets lines already formatted (text_sink.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "sim/host/sim_host.h"

namespace sim {

class RingSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit RingSink(std::size_t capacity) : capacity_(capacity) {}

  std::vector<LogRecord> Lines();
  void Clear();

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override;
  void flush_() override {}

 private:
  std::size_t capacity_;
  std::deque<LogRecord> lines_;
  std::uint64_t lastSequence_ = 0;
};

}  // namespace sim
