// The RCON listener: accepts TCP clients on the loopback interface only and
// gives each its own RconSession, within the RconLimits it was given.
//
// Usage:
//   RconServer rcon(io, 0, "secret", router, limits);   // port 0: a free port
//   rcon.Port();                                         // the port it listens on
//   ...
//   rcon.Stop();                                         // no new clients; every session closed
//
// Listening starts in the constructor (std::system_error when the port is
// taken), so clients can connect as soon as it returns. Runs on the
// io_context's thread, the game thread.
//
// Room: a new connection past maxUnauthenticated replaces an unauthenticated
// one, chosen so that guessers cannot hold the slots and a login that has
// arrived is always read first: one that has sent several logins goes
// first, then one that failed a login, then the oldest that has sent
// nothing, then, of the logins waiting in line for a failed-login pause,
// the one furthest back. Only when every one is fresh with input waiting is
// the new connection refused instead.
//
// Descriptors: connections never take more than half of the process's
// descriptor limit (maxConnections is lowered to that, with a warning), so
// the game's own files and plugins always find one. An accept that fails all
// the same (the process is out of descriptors for other reasons) is retried
// after a pause and logged at most once per kAcceptFailureReportInterval.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <asio.hpp>

#include "sim/server/command_router.h"
#include "sim/server/rcon_client_log.h"
#include "sim/server/rcon_limits.h"
#include "sim/server/rcon_session.h"

namespace simserver {

class RconServer {
 public:
  static constexpr std::chrono::seconds kAcceptFailureReportInterval{10};

  RconServer(asio::io_context& io, std::uint16_t port, std::string password, CommandRouter& router,
             const RconLimits& limits);

  std::uint16_t Port() const { return port_; }
  void Stop();

 private:
  void Accept();
  void OnAcceptFailed(const asio::error_code& error);
  // Makes room for one more connection; false when there is none to make.
  bool MakeRoom();

  asio::ip::tcp::acceptor acceptor_;
  // After a failed accept (out of descriptors, say), a pause before the next.
  asio::steady_timer retry_;
  std::string password_;
  CommandRouter& router_;
  RconLimits limits_;
  RconSession::Shared shared_;
  std::uint16_t port_;
  // Oldest first.
  std::vector<std::weak_ptr<RconSession>> sessions_;
  std::optional<std::chrono::steady_clock::time_point> lastAcceptFailureReport_;
  std::size_t unreportedAcceptFailures_ = 0;
  bool stopped_ = false;
};

}  // namespace simserver
