// An spdlog sink that keeps the newest lines in memory, each with its level,
// logger name, message and the line its logger formatted, for tests and for
// the server's log view. Thread-safe through the base sink's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include <Logger/spdlog/sinks/base_sink.h>

#include "sim/host/sim_host.h"

namespace sim {

class RingSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit RingSink(std::size_t capacity) : capacity_(capacity) {}

  std::vector<LogRecord> Lines();
  void Clear();

 protected:
  void _sink_it(const spdlog::details::log_msg& message) override;
  void _flush() override {}

 private:
  std::size_t capacity_;
  std::deque<LogRecord> lines_;
  std::uint64_t lastSequence_ = 0;
};

}  // namespace sim
