// The host's log sinks. The list is built once, when it is first handed out,
// and never changes afterwards: a plugin copies the sinks into its logger at
// start and keeps writing to those same objects. Each logger formats its
// lines with its own pattern before a sink sees them, so the sinks hold
// nothing of any logger.
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <API/ARK/Ark.h>

#include "sim/host/console_log_sink.h"
#include "sim/host/file_log_sink.h"
#include "sim/host/host_log.h"
#include "sim/host/host_reset.h"
#include "sim/host/ring_sink.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

constexpr std::size_t kRingCapacity = 10000;

std::atomic<bool> sinksRefused{false};

class LogSinks {
 public:
  std::vector<spdlog::sink_ptr>& Sinks() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!handedOut_) {
      sinks_.push_back(ring_);
      if (fileSink_) {
        sinks_.push_back(fileSink_);
      }
      if (consoleLog_) {
        sinks_.push_back(MakeConsoleLogSink());
      }
      handedOut_ = true;
    }
    return sinks_;
  }

  // The file is opened now: a path it cannot have fails the start, not the
  // first line logged later.
  void EnableFile(const std::string& staticLogPath) {
    // The UTF-8 directory: the host's narrow report loses every character
    // outside the code page.
    auto sink = std::make_shared<FileLogSink>(HostLogFilePath(ServerDirectory(), staticLogPath), kHostLogFileSize,
                                              kHostLogFiles);
    std::lock_guard<std::mutex> lock(mutex_);
    RefuseAfterHandOut();
    fileSink_ = std::move(sink);
  }
  void EnableConsole() { Enable(consoleLog_); }

  std::shared_ptr<spdlog::logger> HostLogger() {
    const std::vector<spdlog::sink_ptr>& sinks = Sinks();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!hostLogger_) {
      hostLogger_ = std::make_shared<spdlog::logger>(kHostLoggerName, sinks.begin(), sinks.end());
      hostLogger_->set_pattern(kHostLogPattern);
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

void EnableFileLog(const std::string& staticLogPath) {
  TheLogSinks().EnableFile(staticLogPath);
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
