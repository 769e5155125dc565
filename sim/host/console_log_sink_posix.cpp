#include <memory>

#include <Logger/spdlog/sinks/ansicolor_sink.h>

#include "sim/host/console_log_sink.h"

namespace sim {

// Leaves its colour codes out by itself where standard output is no terminal.
spdlog::sink_ptr MakeConsoleLogSink() {
  return std::make_shared<spdlog::sinks::ansicolor_stdout_sink_mt>();
}

}  // namespace sim
