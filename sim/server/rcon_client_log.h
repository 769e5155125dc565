// The log lines about RCON clients that have not authenticated, bounded:
// anyone who reaches the port can open connections and guess passwords, and
// a line or two for each would let them fill the log. In each interval the
// first `lines` such lines are logged; the rest are counted, and when the
// interval ends one line says how many were left out and how many of them
// were failed logins. Lines about authenticated clients are not limited.
//
// Usage:
//   auto log = std::make_shared<UnauthenticatedClientLog>(io, limits);
//   log->Write("RCON client 127.0.0.1:5000 connected");
//   log->Write("RCON client 127.0.0.1:5000 failed to authenticate", UnauthenticatedClientLog::kFailedLogin);
//   log->Stop();   // at shutdown: says at once what was left out
//
// Runs on the io_context's thread, the game thread; shared by the listener
// and its sessions (a session can outlive the listener by a few handlers).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include <asio.hpp>

#include "sim/server/rcon_limits.h"

namespace simserver {

class UnauthenticatedClientLog : public std::enable_shared_from_this<UnauthenticatedClientLog> {
 public:
  enum Kind { kConnection, kFailedLogin };

  UnauthenticatedClientLog(asio::io_context& io, const RconLimits& limits);

  void Write(const std::string& line, Kind kind = kConnection);
  // Logs what the current interval left out, and stops counting in intervals.
  void Stop();

 private:
  void ReportLeftOut();

  asio::steady_timer intervalEnd_;
  const std::chrono::milliseconds interval_;
  const std::size_t lines_;
  bool inInterval_ = false;
  std::size_t written_ = 0;
  std::size_t leftOut_ = 0;
  std::size_t failedLoginsLeftOut_ = 0;
  bool stopped_ = false;
};

}  // namespace simserver
