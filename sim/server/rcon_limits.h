// What the RCON listener allows its clients: how many connections, how long
// they may take, how many reply bytes they may leave unread. Clients are
// untrusted until they authenticate, and even then one must not cost the
// game its descriptors or memory. Every value is a server option
// (server_options.cpp), so tests can make them small.
#pragma once

#include <chrono>
#include <cstddef>

namespace simserver {

struct RconLimits {
  // Open connections; a new one beyond it replaces the oldest connection that
  // has not authenticated, or is closed at once when every one has.
  std::size_t maxConnections = 64;
  // Connections that have not authenticated; a new one beyond it replaces
  // one of them (rcon_server.h), so neither idle connections nor guessers
  // can lock the admin out.
  std::size_t maxUnauthenticated = 8;
  // From accepting a connection to its successful auth.
  std::chrono::milliseconds authTimeout{std::chrono::seconds(10)};
  // An authenticated connection that neither sends nor takes reply bytes.
  std::chrono::milliseconds idleTimeout{std::chrono::minutes(10)};
  // A connection with replies queued that takes none of their bytes.
  std::chrono::milliseconds writeTimeout{std::chrono::seconds(30)};
  // Reply bytes one client leaves unread behind the reply being written.
  std::size_t maxUnreadBytes = 8 * 1024 * 1024;
  // What the replies not yet taken by their sockets hold in memory, across
  // every connection (rcon_unread_budget.h).
  std::size_t maxTotalUnreadBytes = 64 * 1024 * 1024;
  // After a wrong password from a network (rcon_login_throttle.h), how long
  // every login from that network waits before its password is checked:
  // guesses cost time, however many connections or addresses make them.
  std::chrono::milliseconds failedLoginPause{std::chrono::seconds(1)};
  // Lines about clients that have not authenticated (connected, wrong
  // password, closed, refused): at most unauthenticatedLogLines in each
  // logInterval, then one line that counts the rest.
  std::chrono::milliseconds logInterval{std::chrono::seconds(10)};
  std::size_t unauthenticatedLogLines = 20;
};

}  // namespace simserver
