#include "sim/server/rcon_server.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "sim/host/sim_host.h"

namespace simserver {

RconServer::RconServer(asio::io_context& io, std::uint16_t port, std::string password, CommandRouter& router)
    : acceptor_(io), retry_(io), password_(std::move(password)), router_(router) {
  const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  acceptor_.open(endpoint.protocol());
  // A restarted server must not wait for the old port's TIME_WAIT to pass.
  acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen();
  port_ = acceptor_.local_endpoint().port();
  Accept();
}

void RconServer::Stop() {
  stopped_ = true;
  retry_.cancel();
  asio::error_code ignored;
  acceptor_.close(ignored);
  for (const auto& weak : sessions_) {
    if (auto session = weak.lock()) {
      session->Close("disconnected: the server is stopping");
    }
  }
  sessions_.clear();
}

void RconServer::Accept() {
  acceptor_.async_accept([this](asio::error_code error, asio::ip::tcp::socket socket) {
    if (stopped_) {
      return;
    }
    if (error) {
      // Running out of descriptors must not end the listener, nor spin it.
      sim::HostLogger()->warn("RCON accept failed: {}", error.message());
      retry_.expires_after(std::chrono::milliseconds(100));
      retry_.async_wait([this](const asio::error_code& cancelled) {
        if (!cancelled && !stopped_) {
          Accept();
        }
      });
      return;
    }
    asio::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    auto session = std::make_shared<RconSession>(std::move(socket), password_, router_);
    std::erase_if(sessions_, [](const std::weak_ptr<RconSession>& weak) { return weak.expired(); });
    sessions_.push_back(session);
    session->Start();
    Accept();
  });
}

}  // namespace simserver
