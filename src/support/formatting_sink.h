// The plugin logger's own sink under spdlog 1.x: it formats each line with
// the logger's pattern and hands the finished text to the host's shared
// sinks, which write it as it is.
//
// spdlog 1.x keeps a logger's pattern in its sinks; on the host's shared sinks
// the plugin's pattern would change the host's own lines and leave a
// formatter of this module inside host objects that outlive it. Here the
// formatter stays in this sink, which only the plugin's logger holds.
//
// Usage:
//   auto sink = std::make_shared<FormattingSink>(GetLogSinks());
//   auto logger = std::make_shared<spdlog::logger>("BrackwaterKit", sink);
//   logger->set_pattern("%D %R [%n][%l] %v");
#pragma once

#include <mutex>
#include <vector>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

namespace BrackwaterKit {

class FormattingSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit FormattingSink(std::vector<spdlog::sink_ptr> targets) : targets_(std::move(targets)) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    std::size_t length = formatted.size();
    while (length > 0 && (formatted[length - 1] == '\n' || formatted[length - 1] == '\r')) {
      --length;
    }
    // The copy carries the colour range the formatter just marked.
    spdlog::details::log_msg text = message;
    text.payload = spdlog::string_view_t(formatted.data(), length);
    for (const spdlog::sink_ptr& target : targets_) {
      if (target->should_log(text.level)) {
        target->log(text);
      }
    }
  }

  void flush_() override {
    for (const spdlog::sink_ptr& target : targets_) {
      target->flush();
    }
  }

 private:
  const std::vector<spdlog::sink_ptr> targets_;
};

}  // namespace BrackwaterKit
