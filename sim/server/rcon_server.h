// The RCON listener: accepts TCP clients on the loopback interface only and
// gives each its own RconSession.
//
// Usage:
//   RconServer rcon(io, 0, "secret", router);   // port 0: a free port
//   rcon.Port();                                 // the port it listens on
//   ...
//   rcon.Stop();                                 // no new clients; every session closed
//
// Listening starts in the constructor (std::system_error when the port is
// taken), so clients can connect as soon as it returns. Runs on the
// io_context's thread, the game thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <asio.hpp>

#include "sim/server/command_router.h"
#include "sim/server/rcon_session.h"

namespace simserver {

class RconServer {
 public:
  RconServer(asio::io_context& io, std::uint16_t port, std::string password, CommandRouter& router);

  std::uint16_t Port() const { return port_; }
  void Stop();

 private:
  void Accept();

  asio::ip::tcp::acceptor acceptor_;
  // After a failed accept (out of descriptors, say), a pause before the next.
  asio::steady_timer retry_;
  std::string password_;
  CommandRouter& router_;
  std::uint16_t port_;
  std::vector<std::weak_ptr<RconSession>> sessions_;
  bool stopped_ = false;
};

}  // namespace simserver
