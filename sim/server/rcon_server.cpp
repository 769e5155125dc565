#include "sim/server/rcon_server.h"

#include <algorithm>
#include <utility>

#include "sim/host/sim_host.h"
#include "sim/server/descriptor_limit.h"

namespace simserver {
namespace {

RconLimits WithinDescriptorLimit(RconLimits limits) {
  const std::optional<std::size_t> limit = DescriptorLimit();
  if (limit && limits.maxConnections > *limit / 2) {
    limits.maxConnections = *limit / 2;
    sim::HostLogger()->warn("RCON: at most {} connections, half of the process's descriptor limit",
                            limits.maxConnections);
  }
  limits.maxUnauthenticated = std::min(limits.maxUnauthenticated, limits.maxConnections);
  return limits;
}

// Why an unauthenticated connection gives its slot to a new one, the most
// readily first. A connection that may be an admin whose login is on its
// way keeps its slot: a fresh one (under a flood of connections the accepts
// can run ahead of the reads) whose input has not been handled yet. Any
// other gives way, guessers first; of the logins waiting in line for a
// failed-login pause, the one furthest back goes, so that no login is
// pushed out by those that came after it.
enum class GivesWay { kSentSeveralLogins, kFailedLogin, kSentNothing, kWaitingInLine };

std::optional<GivesWay> HowItGivesWay(RconSession& session) {
  if (session.SentSeveralLogins()) {
    return GivesWay::kSentSeveralLogins;
  }
  if (session.FailedLogin()) {
    return GivesWay::kFailedLogin;
  }
  if (session.WaitingTurn() != 0) {
    return GivesWay::kWaitingInLine;
  }
  if (session.HasUnhandledInput()) {
    return std::nullopt;
  }
  return GivesWay::kSentNothing;
}

}  // namespace

RconServer::RconServer(asio::io_context& io, std::uint16_t port, std::string password, CommandRouter& router,
                       const RconLimits& limits)
    : acceptor_(io),
      retry_(io),
      password_(std::move(password)),
      router_(router),
      limits_(WithinDescriptorLimit(limits)),
      shared_{std::make_shared<UnreadBudget>(limits.maxTotalUnreadBytes),
              std::make_shared<LoginThrottle>(limits.failedLoginPause),
              std::make_shared<UnauthenticatedClientLog>(io, limits)} {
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
  shared_.clientLog->Stop();
}

bool RconServer::MakeRoom() {
  std::erase_if(sessions_, [](const std::weak_ptr<RconSession>& weak) {
    const auto session = weak.lock();
    return !session || !session->Open();
  });
  std::vector<std::shared_ptr<RconSession>> unauthenticated;  // oldest first
  for (const auto& weak : sessions_) {
    if (auto session = weak.lock(); !session->Authenticated()) {
      unauthenticated.push_back(std::move(session));
    }
  }
  if (unauthenticated.size() < limits_.maxUnauthenticated && sessions_.size() < limits_.maxConnections) {
    return true;
  }
  std::shared_ptr<RconSession> replaced;
  std::optional<GivesWay> replacedWay;
  for (const auto& session : unauthenticated) {
    const std::optional<GivesWay> way = HowItGivesWay(*session);
    if (!way || (replacedWay && *way > *replacedWay)) {
      continue;
    }
    // Of equals the oldest, but of logins in line the one furthest back.
    if (!replacedWay || *way < *replacedWay ||
        (*way == GivesWay::kWaitingInLine && session->WaitingTurn() > replaced->WaitingTurn())) {
      replaced = session;
      replacedWay = way;
    }
  }
  if (!replaced) {
    return false;
  }
  replaced->Close("closed: too many connections, this one had not authenticated");
  return true;
}

void RconServer::OnAcceptFailed(const asio::error_code& error) {
  // Running out of descriptors must not end the listener, nor spin it, nor
  // flood the log.
  const auto now = std::chrono::steady_clock::now();
  if (lastAcceptFailureReport_ && now < *lastAcceptFailureReport_ + kAcceptFailureReportInterval) {
    ++unreportedAcceptFailures_;
  } else {
    if (unreportedAcceptFailures_ > 0) {
      sim::HostLogger()->warn("RCON accept failed: {} ({} more failures not logged)", error.message(),
                              unreportedAcceptFailures_);
    } else {
      sim::HostLogger()->warn("RCON accept failed: {}", error.message());
    }
    lastAcceptFailureReport_ = now;
    unreportedAcceptFailures_ = 0;
  }
  retry_.expires_after(std::chrono::milliseconds(100));
  retry_.async_wait([this](const asio::error_code& cancelled) {
    if (!cancelled && !stopped_) {
      Accept();
    }
  });
}

void RconServer::Accept() {
  acceptor_.async_accept([this](asio::error_code error, asio::ip::tcp::socket socket) {
    if (stopped_) {
      return;
    }
    if (error) {
      OnAcceptFailed(error);
      return;
    }
    if (!MakeRoom()) {
      asio::error_code ignored;
      shared_.clientLog->Write("RCON client " + socket.remote_endpoint(ignored).address().to_string() +
                               " refused: " + std::to_string(sessions_.size()) + " connections are open");
      socket.close(ignored);
      Accept();
      return;
    }
    asio::error_code ignored;
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    auto session = std::make_shared<RconSession>(std::move(socket), password_, router_, limits_, shared_);
    sessions_.push_back(session);
    session->Start();
    Accept();
  });
}

}  // namespace simserver
