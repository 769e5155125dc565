// One RCON client on its TCP connection: reads packets, authenticates,
// runs commands through the router and writes the replies, each as its own
// write so the two auth reply packets leave in separate sends.
//
//   auth (3)          -> empty type 0, then type 2; both carry the request's
//                        id, or -1 for a wrong password. The type-2 packet
//                        follows after a short pause, during which nothing
//                        else from this client is handled: some clients read
//                        one packet per TCP read and would miss a type 2
//                        that arrived together with the type 0. While the
//                        client's network pauses after a wrong password
//                        (LoginThrottle), the password waits unchecked in
//                        line, and so does everything after it.
//   command (2)       -> the reply as type 0 with the request's id (split
//                        over 4096-byte bodies); before a successful auth:
//                        type 2 with id -1, the command does not run
//   type 0            -> an empty type 0 with the same id (the end marker
//                        clients send after a command to find a split
//                        reply's end)
//   anything else or a framing error closes this connection only, once the
//   packets before it have been handled and their replies written (or
//   after kCloseLinger, for a client that does not read them).
//
// Closed at once (RconLimits): a client that leaves more than
// maxUnreadBytes of replies unread behind the one being written; a reply
// that would take what the unread replies of all connections hold in
// memory over maxTotalUnreadBytes (rcon_unread_budget.h); no auth within authTimeout; nothing sent or taken
// for idleTimeout; no byte of its replies taken for writeTimeout, whether
// they wait in the server's queue or in the system's send buffer
// (send_backlog.h).
//
// Lines about the client go to the host's log; until it has authenticated,
// through the listener's UnauthenticatedClientLog, which bounds them.
//
// Each session has its own host RCONClientConnection, destroyed with it.
// Runs on the io_context's one thread, which is the game thread.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <asio.hpp>

#include <API/ARK/Ark.h>
#include "sim/server/command_router.h"
#include "sim/server/rcon_client_log.h"
#include "sim/server/rcon_framing.h"
#include "sim/server/rcon_limits.h"
#include "sim/server/rcon_login_throttle.h"
#include "sim/server/rcon_unread_budget.h"

namespace simserver {

class RconSession : public std::enable_shared_from_this<RconSession> {
 public:
  // How long replies may take to drain before a refused stream is closed.
  static constexpr std::chrono::seconds kCloseLinger{5};
  // Between the two packets of an auth reply.
  static constexpr std::chrono::milliseconds kAuthReplyPause{20};
  // At most this much of a reply per write, so that a platform whose writes
  // complete only when all is sent still shows the client's progress.
  static constexpr std::size_t kMaxWriteSize = 64 * 1024;

  // What the sessions of one listener share.
  struct Shared {
    std::shared_ptr<UnreadBudget> budget;
    std::shared_ptr<LoginThrottle> throttle;
    std::shared_ptr<UnauthenticatedClientLog> clientLog;
  };

  RconSession(asio::ip::tcp::socket socket, const std::string& password, CommandRouter& router,
              const RconLimits& limits, Shared shared);
  ~RconSession();
  RconSession(const RconSession&) = delete;
  RconSession& operator=(const RconSession&) = delete;

  void Start();
  // Closes the socket; outstanding reads and writes end, and with them the session.
  void Close(const std::string& reason);

  bool Open() const { return !closed_; }
  bool Authenticated() const { return authenticated_; }
  // A wrong password has been answered on this connection.
  bool FailedLogin() const { return failedLogin_; }
  // More than one login has arrived on this connection: no client that
  // waits for its answer sends a second one unanswered.
  bool SentSeveralLogins() const { return loginsReceived_ > 1; }
  // The place in line of a login that waits for its network's failed-login
  // pause to pass; 0 when none waits.
  LoginThrottle::Turn WaitingTurn() const { return waitingForLoginTurn_ ? placeInLine_ : 0; }
  // Bytes have arrived that the session has not handled yet (a login among
  // them, perhaps); a login waiting for its network's pause does not count.
  bool HasUnhandledInput();

 private:
  enum class Next { kGoOn, kAuthReplyPause, kLoginTurn };

  void Read();
  // Handles what has arrived, in order, until a pause or the end; then reads on.
  void HandleInbox();
  Next Handle(const RconPacket& packet);
  // A line about this client ("RCON client <peer> <what>").
  void Log(const std::string& what, UnauthenticatedClientLog::Kind kind = UnauthenticatedClientLog::kConnection);
  // Reads nothing more; closes once every queued reply is written.
  void CloseAfterReplies(const std::string& reason);
  void Queue(std::string bytes);
  void WriteNext();
  // Arms the timer for the earliest deadline that applies now.
  void Watch();
  // With the queue written, what the system still holds: less than before
  // is bytes the client took.
  void SampleBacklog();
  // Replies not taken yet, in the queue or in the system's send buffer.
  bool RepliesPending() const { return !outbox_.empty() || systemHeld_ > 0; }
  // The reason to close now, when a deadline has passed.
  std::optional<std::string> PassedDeadline() const;
  std::chrono::steady_clock::time_point NextDeadline() const;

  asio::ip::tcp::socket socket_;
  const std::string password_;
  CommandRouter& router_;
  const RconLimits limits_;
  const std::shared_ptr<UnreadBudget> budget_;
  const std::shared_ptr<LoginThrottle> throttle_;
  const std::shared_ptr<UnauthenticatedClientLog> clientLog_;
  RCONClientConnection* connection_;
  std::string peer_;
  std::string network_;  // whose failed-login pause this client shares (LoginThrottle)
  RconDecoder decoder_;
  std::deque<RconPacket> inbox_;
  asio::steady_timer authPause_;
  asio::steady_timer loginTurn_;
  asio::steady_timer closeLinger_;
  asio::steady_timer watchdog_;
  bool watching_ = false;
  const std::chrono::steady_clock::time_point connectedAt_ = std::chrono::steady_clock::now();
  // Last byte received or taken by the socket.
  std::chrono::steady_clock::time_point lastActivity_ = connectedAt_;
  // Last byte of a reply taken (or the queue's start, from empty).
  std::chrono::steady_clock::time_point lastWriteProgress_ = connectedAt_;
  // Reply bytes the system held at the last look, and when that was.
  std::size_t systemHeld_ = 0;
  std::chrono::steady_clock::time_point lastBacklogSample_ = connectedAt_;
  // When the login at the inbox's front may be checked.
  std::chrono::steady_clock::time_point loginTurnAt_;
  std::array<char, 4096> readBuffer_{};
  // What the stream did wrong after the packets in the inbox.
  std::optional<std::string> refusal_;
  // Why the connection closes once the outbox is written.
  std::optional<std::string> closing_;
  // After budget_, which its shares need.
  std::deque<QueuedReply> outbox_;
  // Of outbox_.front(), the bytes the socket has taken.
  std::size_t frontWritten_ = 0;
  // Bytes in the outbox the socket has not taken: what the client left unread.
  std::size_t unwrittenBytes_ = 0;
  bool writing_ = false;
  bool authenticated_ = false;
  bool everAuthenticated_ = false;
  bool failedLogin_ = false;
  bool waitingForLoginTurn_ = false;
  // The login at the inbox's front, when it has a place in line.
  LoginThrottle::Turn placeInLine_ = 0;
  std::size_t loginsReceived_ = 0;
  bool closed_ = false;
};

}  // namespace simserver
