/*
 * Writes RCON lines through the host logger in per-interval windows: Write opens a window and arms
 * the timer, the timer's handler or Stop calls ReportLeftOut to log the count and close the
 * window, and after Stop every line is logged without limit.
 */
#include "sim/server/rcon_client_log.h"

#include "sim/host/sim_host.h"
#include "sim/server/command_line.h"

namespace simserver {

UnauthenticatedClientLog::UnauthenticatedClientLog(asio::io_context& io, const RconLimits& limits)
    : intervalEnd_(io), interval_(limits.logInterval), lines_(limits.unauthenticatedLogLines) {}

void UnauthenticatedClientLog::Write(const std::string& line, Kind kind) {
  if (stopped_) {
    sim::HostLogger()->info("{}", line);
    return;
  }
  // An interval starts with the first line after the previous one ended.
  if (!inInterval_) {
    inInterval_ = true;
    written_ = 0;
    intervalEnd_.expires_after(interval_);
    // Capturing shared_from_this keeps the object alive until the handler runs, so it must be
    // owned by a shared_ptr.
    intervalEnd_.async_wait([self = shared_from_this()](const asio::error_code& error) {
      if (!error) {
        self->ReportLeftOut();
      }
    });
  }
  if (written_ < lines_) {
    ++written_;
    sim::HostLogger()->info("{}", line);
    return;
  }
  // With 20 lines allowed, the 21st and later lines of a window are counted here instead of
  // written.
  ++leftOut_;
  failedLoginsLeftOut_ += kind == kFailedLogin ? 1 : 0;
}

void UnauthenticatedClientLog::Stop() {
  stopped_ = true;
  // A wait still pending completes with an error, so its handler reports nothing more.
  intervalEnd_.cancel();
  ReportLeftOut();
}

void UnauthenticatedClientLog::ReportLeftOut() {
  // Clearing this makes the next Write start a new window and rearm the timer.
  inInterval_ = false;
  if (leftOut_ == 0) {
    return;
  }
  sim::HostLogger()->warn(
      "RCON: {} lines about clients that had not authenticated were not logged (at most {} every {} s), {} of them "
      "failed logins",
      leftOut_, lines_, FormatShort(std::chrono::duration<double>(interval_).count()), failedLoginsLeftOut_);
  leftOut_ = 0;
  failedLoginsLeftOut_ = 0;
}

}  // namespace simserver
