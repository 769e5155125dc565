#include "sim/server/rcon_session.h"

#include <algorithm>
#include <utility>

#include "sim/host/sim_host.h"
#include "sim/server/command_line.h"
#include "sim/server/send_backlog.h"

namespace simserver {
namespace {

std::string Describe(const asio::ip::tcp::socket& socket) {
  asio::error_code error;
  const asio::ip::tcp::endpoint peer = socket.remote_endpoint(error);
  return error ? std::string("(unknown peer)") : peer.address().to_string() + ":" + std::to_string(peer.port());
}

std::string NetworkOf(const asio::ip::tcp::socket& socket) {
  asio::error_code error;
  const asio::ip::tcp::endpoint peer = socket.remote_endpoint(error);
  return error ? std::string() : LoginThrottle::NetworkOf(peer.address());
}

std::string Seconds(std::chrono::milliseconds duration) {
  return FormatShort(std::chrono::duration<double>(duration).count()) + " s";
}

}  // namespace

RconSession::RconSession(asio::ip::tcp::socket socket, const std::string& password, CommandRouter& router,
                         const RconLimits& limits, Shared shared)
    : socket_(std::move(socket)),
      password_(password),
      router_(router),
      limits_(limits),
      budget_(std::move(shared.budget)),
      throttle_(std::move(shared.throttle)),
      clientLog_(std::move(shared.clientLog)),
      connection_(sim::CreateRconConnection()),
      peer_(Describe(socket_)),
      network_(NetworkOf(socket_)),
      authPause_(socket_.get_executor()),
      loginTurn_(socket_.get_executor()),
      closeLinger_(socket_.get_executor()),
      watchdog_(socket_.get_executor()) {
  LimitSendBuffer(socket_);
}

RconSession::~RconSession() {
  sim::DestroyRconConnection(connection_);
}

void RconSession::Start() {
  Log("connected");
  // The plugin answers on the host connection; its messages go to this
  // client in the order they are sent. dispatch runs them at once on the
  // game thread, so a reply always precedes whatever the client sent next.
  std::weak_ptr<RconSession> weak = weak_from_this();
  sim::SetRconMessageHandler(connection_, [weak](const sim::RconMessage& message) {
    if (auto self = weak.lock()) {
      asio::dispatch(self->socket_.get_executor(), [self, message] {
        self->Queue(message.type == kRconResponseValue ? EncodeRconReply(message.id, message.body)
                                                       : EncodeRconPacket(message.id, message.type, message.body));
      });
    }
  });
  Watch();
  Read();
}

void RconSession::Close(const std::string& reason) {
  if (closed_) {
    return;
  }
  closed_ = true;
  Log(reason);
  // A login waiting in line must not hold up those behind it.
  throttle_->Leave(network_, placeInLine_);
  authPause_.cancel();
  loginTurn_.cancel();
  closeLinger_.cancel();
  watchdog_.cancel();
  asio::error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  // Its replies, never to be written, give their share of the budget back
  // with the session, once the handlers under way have ended (at once).
}

void RconSession::Read() {
  socket_.async_read_some(
      asio::buffer(readBuffer_), [self = shared_from_this()](asio::error_code error, std::size_t length) {
        if (self->closed_) {
          return;
        }
        if (error) {
          self->Close(self->decoder_.HasPartialPacket() ? "disconnected in the middle of a packet" : "disconnected");
          return;
        }
        self->lastActivity_ = std::chrono::steady_clock::now();
        RconFeed fed = self->decoder_.Feed(std::string_view(self->readBuffer_.data(), length));
        for (RconPacket& packet : fed.packets) {
          self->loginsReceived_ += packet.type == kRconAuth ? 1 : 0;
          self->inbox_.push_back(std::move(packet));
        }
        if (fed.error) {
          self->refusal_ = "closed: " + *fed.error;
        }
        self->HandleInbox();
      });
}

void RconSession::HandleInbox() {
  while (!inbox_.empty()) {
    RconPacket packet = std::move(inbox_.front());
    inbox_.pop_front();
    const Next next = Handle(packet);
    if (closed_ || closing_) {
      return;
    }
    if (next == Next::kLoginTurn) {
      // The login is checked when its address's pause has passed; nothing
      // behind it is handled or read before.
      inbox_.push_front(std::move(packet));
      waitingForLoginTurn_ = true;
      loginTurn_.expires_at(loginTurnAt_);
      loginTurn_.async_wait([self = shared_from_this()](asio::error_code error) {
        if (error || self->closed_) {
          return;
        }
        self->waitingForLoginTurn_ = false;
        self->HandleInbox();
      });
      return;
    }
    if (next == Next::kAuthReplyPause) {
      const std::int32_t id = authenticated_ ? packet.id : kRconAuthFailedId;
      authPause_.expires_after(kAuthReplyPause);
      authPause_.async_wait([self = shared_from_this(), id](asio::error_code error) {
        if (error || self->closed_) {
          return;
        }
        self->Queue(EncodeRconPacket(id, kRconAuthResponse, ""));
        self->HandleInbox();
      });
      return;
    }
  }
  if (refusal_) {
    CloseAfterReplies(*refusal_);
    return;
  }
  Read();
}

RconSession::Next RconSession::Handle(const RconPacket& packet) {
  switch (packet.type) {
    case kRconAuth: {
      const auto now = std::chrono::steady_clock::now();
      if (const auto turn = throttle_->WaitUntil(network_, placeInLine_, now)) {
        loginTurnAt_ = *turn;
        return Next::kLoginTurn;
      }
      authenticated_ = packet.body == password_;
      throttle_->Checked(network_, placeInLine_, !authenticated_, now);
      if (authenticated_) {
        everAuthenticated_ = true;
        Log("authenticated");
      } else {
        failedLogin_ = true;
        Log("failed to authenticate", UnauthenticatedClientLog::kFailedLogin);
      }
      // The type-2 half follows after the pause (HandleInbox).
      Queue(EncodeRconPacket(authenticated_ ? packet.id : kRconAuthFailedId, kRconResponseValue, ""));
      return Next::kAuthReplyPause;
    }
    case kRconExecCommand:
      if (!authenticated_) {
        Queue(EncodeRconPacket(kRconAuthFailedId, kRconAuthResponse, ""));
        return Next::kGoOn;
      }
      router_.Run(connection_, packet.id, packet.body,
                  [this, id = packet.id](std::string reply) { Queue(EncodeRconReply(id, reply)); });
      return Next::kGoOn;
    case kRconResponseValue:
      if (!authenticated_) {
        Queue(EncodeRconPacket(kRconAuthFailedId, kRconAuthResponse, ""));
        return Next::kGoOn;
      }
      Queue(EncodeRconPacket(packet.id, kRconResponseValue, ""));
      return Next::kGoOn;
    default:
      inbox_.clear();
      CloseAfterReplies("closed: unknown packet type " + std::to_string(packet.type));
      return Next::kGoOn;
  }
}

bool RconSession::HasUnhandledInput() {
  if (closed_) {
    return false;
  }
  asio::error_code error;
  const std::size_t waiting = socket_.available(error);
  return (!error && waiting > 0) || (!inbox_.empty() && !waitingForLoginTurn_);
}

void RconSession::Log(const std::string& what, UnauthenticatedClientLog::Kind kind) {
  const std::string line = "RCON client " + peer_ + " " + what;
  if (everAuthenticated_) {
    sim::HostLogger()->info("{}", line);
  } else {
    clientLog_->Write(line, kind);
  }
}

void RconSession::CloseAfterReplies(const std::string& reason) {
  if (outbox_.empty()) {
    Close(reason);
    return;
  }
  closing_ = reason;
  closeLinger_.expires_after(kCloseLinger);
  closeLinger_.async_wait([self = shared_from_this()](asio::error_code error) {
    if (!error) {
      self->Close(*self->closing_ + " (its replies were not read)");
    }
  });
}

void RconSession::Queue(std::string bytes) {
  if (closed_) {
    return;
  }
  // The reply being written is one the client is taking now, however large
  // and however small the socket's share of it at a time; what waits behind
  // it is what the client has left unread.
  const std::size_t waiting = outbox_.empty() ? 0 : unwrittenBytes_ - (outbox_.front().bytes.size() - frontWritten_);
  if (waiting > limits_.maxUnreadBytes) {
    Close("closed: more than " + std::to_string(limits_.maxUnreadBytes) + " bytes of replies unread");
    return;
  }
  // Across connections every reply counts, the one being written too, at
  // what it holds in memory: many clients that each take nothing of one
  // large reply, or many tiny ones, would otherwise hold far more.
  std::optional<UnreadBudget::Share> share = budget_->Take(QueuedReplyCost(bytes));
  if (!share) {
    Close("closed: more than " + std::to_string(budget_->Limit()) + " bytes of replies unread across all connections");
    return;
  }
  if (outbox_.empty()) {
    lastWriteProgress_ = std::chrono::steady_clock::now();
  }
  unwrittenBytes_ += bytes.size();
  outbox_.push_back(QueuedReply{std::move(*share), std::move(bytes)});
  if (!writing_) {
    WriteNext();
  }
  Watch();
}

std::optional<std::string> RconSession::PassedDeadline() const {
  const auto now = std::chrono::steady_clock::now();
  if (!authenticated_ && now >= connectedAt_ + limits_.authTimeout) {
    return "closed: no successful auth within " + Seconds(limits_.authTimeout);
  }
  if (RepliesPending() && now >= lastWriteProgress_ + limits_.writeTimeout) {
    return "closed: no reply bytes taken for " + Seconds(limits_.writeTimeout);
  }
  if (now >= lastActivity_ + limits_.idleTimeout) {
    return "closed: idle for " + Seconds(limits_.idleTimeout);
  }
  return std::nullopt;
}

std::chrono::steady_clock::time_point RconSession::NextDeadline() const {
  auto next = lastActivity_ + limits_.idleTimeout;
  if (!authenticated_) {
    next = std::min(next, connectedAt_ + limits_.authTimeout);
  }
  if (RepliesPending()) {
    next = std::min(next, lastWriteProgress_ + limits_.writeTimeout);
  }
  // Nothing tells the server when the client takes bytes the system holds:
  // it looks, eight times per write deadline.
  if (outbox_.empty() && systemHeld_ > 0) {
    next = std::min(next, lastBacklogSample_ + std::max(limits_.writeTimeout / 8, std::chrono::milliseconds(1)));
  }
  return next;
}

void RconSession::SampleBacklog() {
  if (!outbox_.empty()) {
    return;
  }
  const std::size_t held = SendBacklog(socket_);
  const auto now = std::chrono::steady_clock::now();
  if (held < systemHeld_) {
    lastWriteProgress_ = now;
    lastActivity_ = now;
  }
  systemHeld_ = held;
  lastBacklogSample_ = now;
}

// One timer for every deadline. Activity only moves deadlines later, so it
// does not re-arm the timer: when it fires early, it is armed again for the
// deadline that applies then. A deadline that comes nearer (replies queued,
// or a queue written into the system's buffer, which is looked at often)
// re-arms it.
void RconSession::Watch() {
  if (closed_) {
    return;
  }
  const auto next = NextDeadline();
  if (watching_ && next >= watchdog_.expiry()) {
    return;
  }
  watching_ = true;
  watchdog_.expires_at(next);
  watchdog_.async_wait([self = shared_from_this()](asio::error_code error) {
    if (error == asio::error::operation_aborted || self->closed_) {
      return;  // re-armed or closed
    }
    self->watching_ = false;
    self->SampleBacklog();
    if (const std::optional<std::string> reason = self->PassedDeadline()) {
      self->Close(*reason);
      return;
    }
    self->Watch();
  });
}

// One write at a time, of what is left of the front reply, so that the
// unread count follows what the client actually takes.
void RconSession::WriteNext() {
  writing_ = true;
  const std::string& front = outbox_.front().bytes;
  socket_.async_write_some(
      asio::buffer(front.data() + frontWritten_, std::min(front.size() - frontWritten_, kMaxWriteSize)),
      [self = shared_from_this()](asio::error_code error, std::size_t written) {
        self->writing_ = false;
        if (self->closed_) {
          return;
        }
        if (error) {
          self->Close("disconnected while a reply was written");
          return;
        }
        self->unwrittenBytes_ -= written;
        self->frontWritten_ += written;
        if (written > 0) {
          self->lastWriteProgress_ = std::chrono::steady_clock::now();
          self->lastActivity_ = self->lastWriteProgress_;
        }
        if (self->frontWritten_ == self->outbox_.front().bytes.size()) {
          self->outbox_.pop_front();
          self->frontWritten_ = 0;
        }
        if (!self->outbox_.empty()) {
          self->WriteNext();
        } else if (self->closing_) {
          self->Close(*self->closing_);
        } else {
          // The rest is the system's to deliver: the
          // write deadline follows it there.
          self->systemHeld_ = 0;
          self->SampleBacklog();
          self->Watch();
        }
      });
}

}  // namespace simserver
