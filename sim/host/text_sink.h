// The host's shared sinks as every logger sees them: each writes the text a
// logger has already formatted, as it is, and keeps that behaviour whatever
// a logger asks of it.
//
// spdlog 1.x hands a logger's formatter to each of its sinks. A plugin's
// formatter is code of the plugin's module: kept in a shared sink, it would
// set the host's own lines in the plugin's pattern and outlive the module
// that holds its code. So a logger formats before its lines reach these
// sinks, and these refuse every pattern and formatter.
//
// Usage:
//   spdlog::sink_ptr shared = std::make_shared<TextSink>(std::make_shared<spdlog::sinks::basic_file_sink_mt>(path));
#pragma once

#include <memory>
#include <string>

#include <spdlog/details/log_msg.h>
#include <spdlog/formatter.h>
#include <spdlog/sinks/sink.h>

namespace sim {

// Writes a message's payload and the line end.
class PassThroughFormatter final : public spdlog::formatter {
 public:
  void format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& destination) override;
  std::unique_ptr<spdlog::formatter> clone() const override;
};

class TextSink final : public spdlog::sinks::sink {
 public:
  // Gives `target` the pass-through formatter; nothing changes it afterwards.
  explicit TextSink(spdlog::sink_ptr target);

  void log(const spdlog::details::log_msg& message) override { target_->log(message); }
  void flush() override { target_->flush(); }
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

 private:
  const spdlog::sink_ptr target_;
};

}  // namespace sim
