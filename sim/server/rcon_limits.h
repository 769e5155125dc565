// What the RCON listener allows its clients: how many connections, how long
// they may take, how many reply bytes they may leave unread. Clients are
// untrusted until they authenticate, and even then one must not cost the
// game its descriptors or memory. Every value is a server option
// (server_options.cpp), so tests can make them small.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace simserver {

struct RconLimits {
  // Open connections; a new one beyond it replaces the oldest connection that
  // has not authenticated, or is closed at once when every one has.
  std::size_t maxConnections = 64;
  // Connections that have not authenticated; a new one beyond it replaces
  // the oldest of them, so idle connections cannot lock the admin out.
  std::size_t maxUnauthenticated = 8;
  // From accepting a connection to its successful auth.
  std::chrono::milliseconds authTimeout{std::chrono::seconds(10)};
  // An authenticated connection that neither sends nor takes reply bytes.
  std::chrono::milliseconds idleTimeout{std::chrono::minutes(10)};
  // A connection with replies queued that takes none of their bytes.
  std::chrono::milliseconds writeTimeout{std::chrono::seconds(30)};
  // Reply bytes one client leaves unread behind the reply being written.
  std::size_t maxUnreadBytes = 8 * 1024 * 1024;
  // Reply bytes not yet taken by their socket, across every connection.
  std::size_t maxTotalUnreadBytes = 64 * 1024 * 1024;
  // After a wrong password from an address, how long every login from that
  // address waits before its password is checked: guesses cost time, however
  // many connections make them.
  std::chrono::milliseconds failedLoginPause{std::chrono::seconds(1)};
  // Lines about clients that have not authenticated (connected, wrong
  // password, closed, refused): at most unauthenticatedLogLines in each
  // logInterval, then one line that counts the rest.
  std::chrono::milliseconds logInterval{std::chrono::seconds(10)};
  std::size_t unauthenticatedLogLines = 20;
};

// The reply bytes not yet taken by their sockets, shared by every session
// (and kept alive by them, as a session can outlive the listener by a few
// handlers).
class UnreadBudget {
 public:
  explicit UnreadBudget(std::size_t limit) : limit_(limit) {}

  // Takes `bytes` from the budget, or returns false (and takes nothing)
  // when that would go over the limit.
  bool Take(std::size_t bytes) {
    if (bytes > limit_ - used_) {
      return false;
    }
    used_ += bytes;
    return true;
  }
  void Give(std::size_t bytes) { used_ -= bytes; }
  std::size_t Limit() const { return limit_; }

 private:
  const std::size_t limit_;
  std::size_t used_ = 0;
};

}  // namespace simserver
