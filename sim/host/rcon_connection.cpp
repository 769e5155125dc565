// RCON client connections as the host keeps them: the last messages sent on
// each, and the handler the server uses to forward them to the real client.
#include "sim/host/rcon_connection.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/engine/text_conversion.h"
#include "sim/host/host_reset.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

// What the host keeps of one connection. The engine's RCONClientConnection
// holds no data of its own here, so the record is the object a connection
// pointer points to.
struct ConnectionRecord {
  // The newest kRconMessageHistory messages: tests read what one command
  // sent, while a connection polled for months must not grow.
  std::deque<RconMessage> sent;
  // Called for each sent message after it is recorded; when empty, the message is only kept.
  std::function<void(const RconMessage&)> handler;
};

// Owns every open connection's record, keyed by the record's own address, which is the pointer
// handed out as the connection.
class RconConnections {
 public:
  RCONClientConnection* Create() {
    auto record = std::make_unique<ConnectionRecord>();
    auto* created = reinterpret_cast<RCONClientConnection*>(record.get());
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace(created, std::move(record));
    return created;
  }

  void Destroy(RCONClientConnection* connection) {
    // Declared before the lock so the removed record is freed only after the mutex is released.
    std::unique_ptr<ConnectionRecord> destroyed;
    std::lock_guard<std::mutex> lock(mutex_);
    // An unknown or already destroyed connection throws invalid_argument here, before at() is
    // reached.
    Require(connection);
    destroyed = std::move(connections_.at(connection));
    connections_.erase(connection);
  }

  void Send(RCONClientConnection* connection, RconMessage message) {
    std::function<void(const RconMessage&)> handler;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Sending on a closed connection prints the pointer to stderr and throws runtime_error,
      // unlike the invalid_argument the other calls throw.
      if (connections_.count(connection) == 0) {
        std::fprintf(stderr, "RCONClientConnection.SendMessage: 0x%llx is not an open connection\n",
                     static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(connection)));
        throw std::runtime_error("RCONClientConnection.SendMessage: not an open connection");
      }
      ConnectionRecord& record = *connections_.at(connection);
      // Once the history is full, each new message drops the oldest, so it holds at most
      // kRconMessageHistory entries.
      if (record.sent.size() == kRconMessageHistory) {
        record.sent.pop_front();
      }
      record.sent.push_back(message);
      // The handler is copied and run outside the lock, so it may call back into these functions
      // without blocking on the non-recursive mutex.
      handler = record.handler;
    }
    if (handler) {
      handler(message);
    }
  }

  std::vector<RconMessage> Messages(RCONClientConnection* connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    const ConnectionRecord& record = Require(connection);
    // Returns a copy, oldest first, so later sends do not change it.
    return std::vector<RconMessage>(record.sent.begin(), record.sent.end());
  }

  void ClearMessages(RCONClientConnection* connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    Require(connection).sent.clear();
  }

  void SetHandler(RCONClientConnection* connection, std::function<void(const RconMessage&)> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    Require(connection).handler = std::move(handler);
  }

  void RequireKnown(RCONClientConnection* connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    Require(connection);
  }

  void Clear() {
    // Swapped out under the lock and destroyed after the lock is released, like the record in
    // Destroy; every pointer handed out before becomes unknown.
    std::unordered_map<RCONClientConnection*, std::unique_ptr<ConnectionRecord>> closed;
    std::lock_guard<std::mutex> lock(mutex_);
    closed.swap(connections_);
  }

 private:
  ConnectionRecord& Require(RCONClientConnection* connection) {  // REQUIRES: mutex_ held
    const auto found = connections_.find(connection);
    if (found == connections_.end()) {
      throw std::invalid_argument("sim: not an open RCON connection");
    }
    return *found->second;
  }

  std::mutex mutex_;
  std::unordered_map<RCONClientConnection*, std::unique_ptr<ConnectionRecord>> connections_;
};

RconConnections& TheConnections() {
  static RconConnections* const connections = new RconConnections();
  return *connections;
}

}  // namespace

// A null body sends empty text; otherwise the body's Len() wide units are converted to UTF-8.
void SendRconMessage(RCONClientConnection* self, int id, int type, FString* body) {
  std::string text;
  if (body != nullptr) {
    text = WideToUtf8(std::wstring_view(**body, static_cast<std::size_t>(body->Len())));
  }
  TheConnections().Send(self, RconMessage{id, type, std::move(text)});
}

// Throws invalid_argument when the connection is not open.
void RequireRconConnection(RCONClientConnection* connection) {
  TheConnections().RequireKnown(connection);
}

void ResetRconConnections() {
  TheConnections().Clear();
}

// Each call makes a fresh, empty record with no handler.
RCONClientConnection* CreateRconConnection() {
  return TheConnections().Create();
}

void DestroyRconConnection(RCONClientConnection* connection) {
  TheConnections().Destroy(connection);
}

std::vector<RconMessage> RconMessages(RCONClientConnection* connection) {
  return TheConnections().Messages(connection);
}

// Clears only the history; the handler stays set.
void ClearRconMessages(RCONClientConnection* connection) {
  TheConnections().ClearMessages(connection);
}

void SetRconMessageHandler(RCONClientConnection* connection, std::function<void(const RconMessage&)> handler) {
  TheConnections().SetHandler(connection, std::move(handler));
}

}  // namespace sim
