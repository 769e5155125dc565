#include "sim/server/rcon_session.h"

#include <utility>

#include "sim/host/sim_host.h"

namespace simserver {
namespace {

std::string Describe(const asio::ip::tcp::socket& socket) {
  asio::error_code error;
  const asio::ip::tcp::endpoint peer = socket.remote_endpoint(error);
  return error ? std::string("(unknown peer)") : peer.address().to_string() + ":" + std::to_string(peer.port());
}

}  // namespace

RconSession::RconSession(asio::ip::tcp::socket socket, const std::string& password, CommandRouter& router)
    : socket_(std::move(socket)),
      password_(password),
      router_(router),
      connection_(sim::CreateRconConnection()),
      peer_(Describe(socket_)),
      authPause_(socket_.get_executor()),
      closeLinger_(socket_.get_executor()) {}

RconSession::~RconSession() {
  sim::DestroyRconConnection(connection_);
}

void RconSession::Start() {
  sim::HostLogger()->info("RCON client {} connected", peer_);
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
  Read();
}

void RconSession::Close(const std::string& reason) {
  if (closed_) {
    return;
  }
  closed_ = true;
  sim::HostLogger()->info("RCON client {} {}", peer_, reason);
  authPause_.cancel();
  closeLinger_.cancel();
  asio::error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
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
        RconFeed fed = self->decoder_.Feed(std::string_view(self->readBuffer_.data(), length));
        for (RconPacket& packet : fed.packets) {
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
    const RconPacket packet = std::move(inbox_.front());
    inbox_.pop_front();
    const bool goOn = Handle(packet);
    if (closed_ || closing_) {
      return;
    }
    if (!goOn) {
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

bool RconSession::Handle(const RconPacket& packet) {
  switch (packet.type) {
    case kRconAuth:
      authenticated_ = packet.body == password_;
      sim::HostLogger()->info("RCON client {} {}", peer_, authenticated_ ? "authenticated" : "failed to authenticate");
      // The type-2 half follows after the pause (HandleInbox).
      Queue(EncodeRconPacket(authenticated_ ? packet.id : kRconAuthFailedId, kRconResponseValue, ""));
      return false;
    case kRconExecCommand:
      if (!authenticated_) {
        Queue(EncodeRconPacket(kRconAuthFailedId, kRconAuthResponse, ""));
        return true;
      }
      router_.Run(connection_, packet.id, packet.body,
                  [this, id = packet.id](std::string reply) { Queue(EncodeRconReply(id, reply)); });
      return true;
    case kRconResponseValue:
      if (!authenticated_) {
        Queue(EncodeRconPacket(kRconAuthFailedId, kRconAuthResponse, ""));
        return true;
      }
      Queue(EncodeRconPacket(packet.id, kRconResponseValue, ""));
      return true;
    default:
      inbox_.clear();
      CloseAfterReplies("closed: unknown packet type " + std::to_string(packet.type));
      return true;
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
  const std::size_t waiting = outbox_.empty() ? 0 : unwrittenBytes_ - (outbox_.front().size() - frontWritten_);
  if (waiting > kMaxPendingOutput) {
    Close("closed: more than " + std::to_string(kMaxPendingOutput) + " bytes of replies unread");
    return;
  }
  unwrittenBytes_ += bytes.size();
  outbox_.push_back(std::move(bytes));
  if (!writing_) {
    WriteNext();
  }
}

// One write at a time, of what is left of the front reply, so that the
// unread count follows what the client actually takes.
void RconSession::WriteNext() {
  writing_ = true;
  socket_.async_write_some(asio::buffer(outbox_.front()) + frontWritten_,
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
                             if (self->frontWritten_ == self->outbox_.front().size()) {
                               self->outbox_.pop_front();
                               self->frontWritten_ = 0;
                             }
                             if (!self->outbox_.empty()) {
                               self->WriteNext();
                             } else if (self->closing_) {
                               self->Close(*self->closing_);
                             }
                           });
}

}  // namespace simserver
