// Command tables per channel, and dispatch of typed lines to them.
//
// As in the real host, a table is a list in registration order: a name may
// be registered again (by any module, in any letter case), a typed line runs
// the first entry whose name matches it ignoring ASCII letter case, from a
// copy of the list (command_table.h), and a removal takes out the first
// matching entry, whichever module added it.
//
// The game's chat path drops a player's line that comes within one second
// of that player's previous one, before any command is matched.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/engine/allocator.h"
#include "sim/engine/engine.h"
#include "sim/engine/text_conversion.h"
#include "sim/host/command_table.h"
#include "sim/host/host_reset.h"
#include "sim/host/module_of_address.h"
#include "sim/host/module_unloads.h"
#include "sim/host/rcon_connection.h"
#include "sim/host/sim_host.h"

namespace sim {
namespace {

std::wstring Fold(std::wstring_view name) {
  std::wstring folded(name);
  for (wchar_t& unit : folded) {
    if (unit >= L'A' && unit <= L'Z') {
      unit = static_cast<wchar_t>(unit - L'A' + L'a');
    }
  }
  return folded;
}

std::wstring_view Units(const FString& text) {
  return {*text, static_cast<std::size_t>(text.Len())};
}

// The first space-separated word of a typed line, folded.
std::wstring FirstWord(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return {};
  }
  const std::size_t end = line.find(' ', start);
  return Fold(Utf8ToWide(line.substr(start, end == std::string_view::npos ? end : end - start)));
}

using ChatCallback = std::function<void(AShooterPlayerController*, FString*, int, int)>;
using ConsoleCallback = std::function<void(APlayerController*, FString*, bool)>;
using RconCallback = std::function<void(RCONClientConnection*, RCONPacket*, UWorld*)>;

// Each command remembers the module whose code added it (the caller's
// return address), so the host can drop a module's commands when it unloads it.
class Commands final : public AsaApi::ICommands {
 public:
  // Not inlined: the return address must be the caller's, not a wrapper's.
  [[gnu::noinline]] void AddChatCommand(const FString& name, const ChatCallback& callback) override {
    chat.Add(std::wstring(Units(name)), Fold(Units(name)), callback, ModuleOfAddress(__builtin_return_address(0)));
  }
  [[gnu::noinline]] void AddConsoleCommand(const FString& name, const ConsoleCallback& callback) override {
    console.Add(std::wstring(Units(name)), Fold(Units(name)), callback, ModuleOfAddress(__builtin_return_address(0)));
  }
  [[gnu::noinline]] void AddRconCommand(const FString& name, const RconCallback& callback) override {
    rcon.Add(std::wstring(Units(name)), Fold(Units(name)), callback, ModuleOfAddress(__builtin_return_address(0)));
  }
  bool RemoveChatCommand(const FString& name) override { return chat.Remove(Units(name), Fold(Units(name))); }
  bool RemoveConsoleCommand(const FString& name) override { return console.Remove(Units(name), Fold(Units(name))); }
  bool RemoveRconCommand(const FString& name) override { return rcon.Remove(Units(name), Fold(Units(name))); }

  // The simulated game has no ticks or timers and hands chat to commands
  // only: such callbacks are kept under their ids, never run.
  void AddOnTickCallback(const FString& id, const std::function<void(float)>&) override { Keep(tickIds_, id); }
  void AddOnTimerCallback(const FString& id, const std::function<void()>&) override { Keep(timerIds_, id); }
  void AddOnChatMessageCallback(
      const FString& id,
      const std::function<bool(AShooterPlayerController*, FString*, int, int, bool, bool)>&) override {
    Keep(chatMessageIds_, id);
  }
  bool RemoveOnTickCallback(const FString& id) override { return Drop(tickIds_, id); }
  bool RemoveOnTimerCallback(const FString& id) override { return Drop(timerIds_, id); }
  bool RemoveOnChatMessageCallback(const FString& id) override { return Drop(chatMessageIds_, id); }

  CommandTable<ChatCallback> chat{"chat"};
  CommandTable<ConsoleCallback> console{"console"};
  CommandTable<RconCallback> rcon{"RCON"};

 private:
  void Keep(std::set<std::wstring>& ids, const FString& id) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    ids.insert(std::wstring(Units(id)));
  }
  bool Drop(std::set<std::wstring>& ids, const FString& id) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    return ids.erase(std::wstring(Units(id))) != 0;
  }

  std::mutex callbackMutex_;
  std::set<std::wstring> tickIds_;
  std::set<std::wstring> timerIds_;
  std::set<std::wstring> chatMessageIds_;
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
  packet->Body = FString::FromStringUTF8(std::string(line));
  // The wire length: id, type, body and its two terminating zeros.
  packet->Length = static_cast<std::int32_t>(line.size()) + 10;
  return packet;
}

}  // namespace

bool IsCommandRegistered(CommandChannel channel, std::string_view name) {
  const std::wstring folded = Fold(Utf8ToWide(name));
  return OnTable(channel, [&](auto& table) { return table.Contains(folded); });
}

std::vector<std::string> RegisteredCommands(CommandChannel channel) {
  std::vector<std::string> names;
  for (const std::wstring& name : OnTable(channel, [](auto& table) { return table.Names(); })) {
    names.push_back(WideToUtf8(name));
  }
  return names;
}

void FailRegistration(CommandChannel channel, std::string_view name) {
  OnTable(channel, [&](auto& table) { table.FailRegistration(Fold(Utf8ToWide(name))); });
}

void FailRegistrationNonStandard(CommandChannel channel, std::string_view name) {
  OnTable(channel, [&](auto& table) { table.FailRegistrationNonStandard(Fold(Utf8ToWide(name))); });
}

void FailUnregistration(CommandChannel channel, std::string_view name) {
  OnTable(channel, [&](auto& table) { table.FailUnregistration(Fold(Utf8ToWide(name))); });
}

bool DispatchChatCommand(AShooterPlayerController* player, std::string_view line, int sendMode, int chatType) {
  RequirePlayer(player);
  FString message = FString::FromStringUTF8(std::string(line));
  return TheCommands().chat.Dispatch(
      FirstWord(line), [&](const ChatCallback& callback) { callback(player, &message, sendMode, chatType); });
}

bool DispatchConsoleCommand(AShooterPlayerController* player, std::string_view line, bool checkCheat) {
  if (player != nullptr) {
    RequirePlayer(player);
  }
  FString command = FString::FromStringUTF8(std::string(line));
  return TheCommands().console.Dispatch(
      FirstWord(line), [&](const ConsoleCallback& callback) { callback(player, &command, checkCheat); });
}

bool DispatchRconCommand(RCONClientConnection* connection, std::int32_t requestId, std::string_view line) {
  RequireRconConnection(connection);
  const auto packet = MakePacket(requestId, line);
  return TheCommands().rcon.Dispatch(
      FirstWord(line), [&](const RconCallback& callback) { callback(connection, packet.get(), CurrentWorld()); });
}

namespace {

// The world's clock as the chat rule reads it: seconds of game time, above
// zero from the start as a running world's is, moved on by AdvanceGameTime.
class ChatClock {
 public:
  // Whether a line `player` sends now is taken; a taken line restarts its second.
  bool Take(const AShooterPlayerController* player) {
    std::lock_guard<std::mutex> lock(mutex_);
    const double now =
        1.0 + std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() + advanced_;
    double& last = lastLine_[player];
    if (last > 0 && now - last < 1.0) {
      return false;
    }
    last = now;
    return true;
  }

  void Advance(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    advanced_ += seconds;
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    lastLine_.clear();
  }

 private:
  std::mutex mutex_;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  double advanced_ = 0;
  std::map<const AShooterPlayerController*, double> lastLine_;
};

ChatClock& TheChatClock() {
  static ChatClock* const clock = new ChatClock();
  return *clock;
}

}  // namespace

ChatOutcome SendChatMessage(AShooterPlayerController* player, std::string_view line, int sendMode, int chatType) {
  RequirePlayer(player);
  if (!TheChatClock().Take(player)) {
    return ChatOutcome::kDropped;
  }
  return DispatchChatCommand(player, line, sendMode, chatType) ? ChatOutcome::kCommandRan : ChatOutcome::kNoCommand;
}

void AdvanceGameTime(double seconds) {
  TheChatClock().Advance(seconds);
}

void RemoveCommandsOfModule(const void* module) {
  Commands& commands = TheCommands();
  commands.chat.RemoveModule(module);
  commands.console.RemoveModule(module);
  commands.rcon.RemoveModule(module);
}

void ResetCommands() {
  Commands& commands = TheCommands();
  commands.chat.Clear();
  commands.console.Clear();
  commands.rcon.Clear();
  ResetModuleUnloads();
  TheChatClock().Reset();
}

}  // namespace sim

AsaApi::ICommands& APIENTRY AsaApi::GetCommands() {
  return sim::TheCommands();
}
