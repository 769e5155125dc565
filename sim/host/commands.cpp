// Command tables per channel, and dispatch of typed lines to them.
//
// Names are kept as registered and compared ignoring ASCII letter case, so
// a name is taken on a channel in every spelling. Callbacks are copied out
// of the table and run without the lock, so they may register or remove
// commands themselves.
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/commands.h"
#include "sim/engine/allocator.h"
#include "sim/engine/engine.h"
#include "sim/engine/text_conversion.h"
#include "sim/host/host_reset.h"
#include "sim/host/rcon_connection.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

std::u16string Fold(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) {
    if (unit >= u'A' && unit <= u'Z') {
      unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
  }
  return folded;
}

std::u16string_view Units(const FString& text) {
  return {*text, static_cast<std::size_t>(text.Len())};
}

// The first space-separated word of a typed line, folded.
std::u16string FirstWord(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return {};
  }
  const std::size_t end = line.find(' ', start);
  return Fold(Utf8ToUtf16(line.substr(start, end == std::string_view::npos ? end : end - start)));
}

const char* ChannelName(CommandChannel channel) {
  switch (channel) {
    case CommandChannel::kChat:
      return "chat";
    case CommandChannel::kConsole:
      return "console";
    case CommandChannel::kRcon:
      return "RCON";
  }
  return "unknown";
}

// One channel's commands and its armed faults. Thread-safe.
template <typename Callback>
class CommandTable {
 public:
  explicit CommandTable(CommandChannel channel) : channel_(channel) {}

  void Add(std::u16string_view name, Callback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::u16string folded = Fold(name);
    if (TakeFault(failRegistration_, folded)) {
      throw std::runtime_error(Describe("Registration", name) + " failed");
    }
    if (TakeFault(failRegistrationNonStandard_, folded)) {
      throw NonStandardFailure{};
    }
    if (FindLocked(folded) != entries_.end()) {
      throw std::runtime_error(Describe("Registration", name) + " failed: the name is taken");
    }
    entries_.push_back(Entry{std::u16string(name), folded, std::move(callback)});
  }

  bool Remove(std::u16string_view name) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::u16string folded = Fold(name);
    if (TakeFault(failUnregistration_, folded)) {
      throw std::runtime_error(Describe("Removal", name) + " failed");
    }
    const auto found = FindLocked(folded);
    if (found == entries_.end()) {
      return false;
    }
    entries_.erase(found);
    return true;
  }

  std::optional<Callback> Find(const std::u16string& folded) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = FindLocked(folded);
    if (found == entries_.end()) {
      return std::nullopt;
    }
    return found->callback;
  }

  std::vector<std::string> Names() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    for (const Entry& entry : entries_) {
      names.push_back(Utf16ToUtf8(entry.name));
    }
    return names;
  }

  void FailRegistration(std::u16string_view name) {
    std::lock_guard<std::mutex> lock(mutex_);
    failRegistration_.push_back(Fold(name));
  }

  void FailRegistrationNonStandard(std::u16string_view name) {
    std::lock_guard<std::mutex> lock(mutex_);
    failRegistrationNonStandard_.push_back(Fold(name));
  }

  void FailUnregistration(std::u16string_view name) {
    std::lock_guard<std::mutex> lock(mutex_);
    failUnregistration_.push_back(Fold(name));
  }

  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    failRegistration_.clear();
    failRegistrationNonStandard_.clear();
    failUnregistration_.clear();
  }

 private:
  struct Entry {
    std::u16string name;
    std::u16string folded;
    Callback callback;
  };

  typename std::vector<Entry>::iterator FindLocked(const std::u16string& folded) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->folded == folded) {
        return it;
      }
    }
    return entries_.end();
  }

  static bool TakeFault(std::vector<std::u16string>& armed, const std::u16string& folded) {
    for (auto it = armed.begin(); it != armed.end(); ++it) {
      if (*it == folded) {
        armed.erase(it);
        return true;
      }
    }
    return false;
  }

  std::string Describe(const char* what, std::u16string_view name) const {
    return std::string(what) + " of " + ChannelName(channel_) + " command \"" + Utf16ToUtf8(name) + "\"";
  }

  CommandChannel channel_;
  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::vector<std::u16string> failRegistration_;
  std::vector<std::u16string> failRegistrationNonStandard_;
  std::vector<std::u16string> failUnregistration_;
};

class Commands final : public AsaApi::ICommands {
 public:
  void RegisterChatCommand(const FString& name, AsaApi::ChatCommandCallback callback) override {
    chat.Add(Units(name), std::move(callback));
  }
  void RegisterConsoleCommand(const FString& name, AsaApi::ConsoleCommandCallback callback) override {
    console.Add(Units(name), std::move(callback));
  }
  void RegisterRconCommand(const FString& name, AsaApi::RconCommandCallback callback) override {
    rcon.Add(Units(name), std::move(callback));
  }
  bool UnregisterChatCommand(const FString& name) override { return chat.Remove(Units(name)); }
  bool UnregisterConsoleCommand(const FString& name) override { return console.Remove(Units(name)); }
  bool UnregisterRconCommand(const FString& name) override { return rcon.Remove(Units(name)); }

  CommandTable<AsaApi::ChatCommandCallback> chat{CommandChannel::kChat};
  CommandTable<AsaApi::ConsoleCommandCallback> console{CommandChannel::kConsole};
  CommandTable<AsaApi::RconCommandCallback> rcon{CommandChannel::kRcon};
};

Commands& TheCommands() {
  static Commands* const commands = new Commands();
  return *commands;
}

template <typename Action>
auto OnTable(CommandChannel channel, Action action) {
  Commands& commands = TheCommands();
  switch (channel) {
    case CommandChannel::kChat:
      return action(commands.chat);
    case CommandChannel::kConsole:
      return action(commands.console);
    case CommandChannel::kRcon:
      break;
  }
  return action(commands.rcon);
}

void RequirePlayer(AShooterPlayerController* player) {
  if (!IsPlayer(player)) {
    throw std::invalid_argument("sim: commands are dispatched for a connected player");
  }
}

// An RCONPacket in FMemory, as the host hands it to a callback.
struct PacketDeleter {
  void operator()(RCONPacket* packet) const {
    packet->~RCONPacket();
    EngineFree(packet);
  }
};

std::unique_ptr<RCONPacket, PacketDeleter> MakePacket(std::int32_t requestId, std::string_view line) {
  void* memory = EngineMalloc(sizeof(RCONPacket), alignof(RCONPacket));
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  std::unique_ptr<RCONPacket, PacketDeleter> packet(new (memory) RCONPacket{});
  packet->Id = requestId;
  packet->Type = 2;  // an execute-command request
  packet->Body = FString(line);
  // The wire length: id, type, body and its two terminating zeros.
  packet->Length = static_cast<std::int32_t>(line.size()) + 10;
  return packet;
}

}  // namespace

bool IsCommandRegistered(CommandChannel channel, std::string_view name) {
  const std::u16string folded = Fold(Utf8ToUtf16(name));
  return OnTable(channel, [&](auto& table) { return table.Find(folded).has_value(); });
}

std::vector<std::string> RegisteredCommands(CommandChannel channel) {
  return OnTable(channel, [](auto& table) { return table.Names(); });
}

void FailRegistration(CommandChannel channel, std::string_view name) {
  OnTable(channel, [&](auto& table) { table.FailRegistration(Utf8ToUtf16(name)); });
}

void FailRegistrationNonStandard(CommandChannel channel, std::string_view name) {
  OnTable(channel, [&](auto& table) { table.FailRegistrationNonStandard(Utf8ToUtf16(name)); });
}

void FailUnregistration(CommandChannel channel, std::string_view name) {
  OnTable(channel, [&](auto& table) { table.FailUnregistration(Utf8ToUtf16(name)); });
}

bool DispatchChatCommand(AShooterPlayerController* player, std::string_view line, int sendMode, int chatType) {
  RequirePlayer(player);
  const auto callback = TheCommands().chat.Find(FirstWord(line));
  if (!callback) {
    return false;
  }
  FString message(line);
  (*callback)(player, &message, sendMode, chatType);
  return true;
}

bool DispatchConsoleCommand(AShooterPlayerController* player, std::string_view line, bool checkCheat) {
  if (player != nullptr) {
    RequirePlayer(player);
  }
  const auto callback = TheCommands().console.Find(FirstWord(line));
  if (!callback) {
    return false;
  }
  FString command(line);
  (*callback)(reinterpret_cast<APlayerController*>(player), &command, checkCheat);
  return true;
}

bool DispatchRconCommand(RCONClientConnection* connection, std::int32_t requestId, std::string_view line) {
  RequireRconConnection(connection);
  const auto callback = TheCommands().rcon.Find(FirstWord(line));
  if (!callback) {
    return false;
  }
  const auto packet = MakePacket(requestId, line);
  (*callback)(connection, packet.get(), CurrentWorld());
  return true;
}

void ResetCommands() {
  Commands& commands = TheCommands();
  commands.chat.Clear();
  commands.console.Clear();
  commands.rcon.Clear();
}

}  // namespace sim

AsaApi::ICommands& AsaApi::GetCommands() {
  return sim::TheCommands();
}
