// The host's log sinks. The list is built once, when it is first handed out,
// and never changes afterwards: a plugin copies the sinks into its logger at
// start and keeps writing to those same objects. Every shared sink writes
// text its logger formatted (text_sink.h); the host's own logger formats with
// the host's pattern in a sink of its own.
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <API/ARK/Ark.h>

#include "sim/host/file_log_sink.h"
#include "sim/host/host_reset.h"
#include "sim/host/ring_sink.h"
#include "sim/host/sim_host.h"
#include "sim/host/text_sink.h"

namespace sim {
namespace {

constexpr std::size_t kRingCapacity = 10000;

// The host logger's pattern (spdlog's default) applied to each line before
// the shared sinks write it.
class HostFormattingSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit HostFormattingSink(std::vector<spdlog::sink_ptr> targets) : targets_(std::move(targets)) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    std::size_t length = formatted.size();
    while (length > 0 && (formatted[length - 1] == '\n' || formatted[length - 1] == '\r')) {
      --length;
    }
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

std::atomic<bool> sinksRefused{false};

class LogSinks {
 public:
  std::vector<spdlog::sink_ptr>& Sinks() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!handedOut_) {
      sinks_.push_back(std::make_shared<TextSink>(ring_));
      if (fileSink_) {
        sinks_.push_back(std::make_shared<TextSink>(fileSink_));
      }
      if (consoleLog_) {
        sinks_.push_back(std::make_shared<TextSink>(std::make_shared<spdlog::sinks::stdout_color_sink_mt>()));
      }
      handedOut_ = true;
    }
    return sinks_;
  }

  // The file is opened now: a path it cannot have fails the start, not the
  // first line logged later.
  void EnableFile() {
    auto sink = std::make_shared<FileLogSink>(ServerDirectory() + "/ArkApi/Logs/ArkApi.log");
    std::lock_guard<std::mutex> lock(mutex_);
    RefuseAfterHandOut();
    fileSink_ = std::move(sink);
  }
  void EnableConsole() { Enable(consoleLog_); }

  std::shared_ptr<spdlog::logger> HostLogger() {
    const std::vector<spdlog::sink_ptr>& sinks = Sinks();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!hostLogger_) {
      hostLogger_ = std::make_shared<spdlog::logger>("AsaApi", std::make_shared<HostFormattingSink>(sinks));
      hostLogger_->flush_on(spdlog::level::info);
    }
    return hostLogger_;
  }

  RingSink& Ring() { return *ring_; }

 private:
  void Enable(bool& option) {
    std::lock_guard<std::mutex> lock(mutex_);
    RefuseAfterHandOut();
    option = true;
  }

  void RefuseAfterHandOut() const {
    if (handedOut_) {
      throw std::logic_error("sim: the log sinks were handed out already; configure logging before loading plugins");
    }
  }

  std::mutex mutex_;
  const std::shared_ptr<RingSink> ring_ = std::make_shared<RingSink>(kRingCapacity);
  std::vector<spdlog::sink_ptr> sinks_;
  std::shared_ptr<spdlog::logger> hostLogger_;
  spdlog::sink_ptr fileSink_;
  bool handedOut_ = false;
  bool consoleLog_ = false;
};

LogSinks& TheLogSinks() {
  static LogSinks* const sinks = new LogSinks();
  return *sinks;
}

}  // namespace

void EnableFileLog() {
  TheLogSinks().EnableFile();
}

void EnableConsoleLog() {
  TheLogSinks().EnableConsole();
}

std::shared_ptr<spdlog::logger> HostLogger() {
  return TheLogSinks().HostLogger();
}

std::vector<LogRecord> LogLines() {
  return TheLogSinks().Ring().Lines();
}

void ClearLog() {
  TheLogSinks().Ring().Clear();
}

void MakeLogSinksThrow(bool on) {
  sinksRefused.store(on);
}

bool LogSinksRefused() {
  return sinksRefused.load();
}

void ResetLogRing() {
  ClearLog();
  sinksRefused.store(false);
}

}  // namespace sim

std::vector<spdlog::sink_ptr>& APIENTRY GetLogSinks() {
  if (sim::LogSinksRefused()) {
    throw std::runtime_error("Log sinks are unavailable");
  }
  return sim::TheLogSinks().Sinks();
}
