// The host's log file: a spdlog sink over a file opened through a path made
// from UTF-8 (a narrow name on Windows would go through the ANSI code page
// and miss a server directory such as C:\Servers\Jörg\), at any length.
// Opening it creates the missing folders and appends to what is there.
//
// Usage:
//   auto sink = std::make_shared<sim::FileLogSink>(serverDir + "/ArkApi/Logs/ArkApi.log");
//   // std::runtime_error "Failed opening file <path>" when it cannot be opened
#pragma once

#include <fstream>
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace sim {

class FileLogSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit FileLogSink(const std::string& utf8Path);

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override;
  void flush_() override;

 private:
  std::ofstream file_;
};

}  // namespace sim
