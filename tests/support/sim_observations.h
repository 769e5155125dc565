// What a test can see of the plugin from the simulated host's side: a
// Ruzadar's four evolution values, the plugin's lines in the host's log ring,
// the command names registered on each channel, and a controlled stand-in
// for the game's BeginPlay. Depends on the sim
// only, so unit tests (plugin linked in) and integration tests (plugin
// dlopened) share it.
//
// Usage:
//   EXPECT_EQ(ReadEvolution(actor), (Evolution{0.08, 120, 0.25, 40}));
//   EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::info, "..."}}));
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <Logger/spdlog/common.h>

#include <API/ARK/Ark.h>
#include "sim/engine/begin_play.h"
#include "sim/engine/engine.h"
#include "sim/engine/engine_names.h"
#include "sim/host/sim_host.h"
#include "tests/support/vocabulary.h"

namespace plugintest {

using testsupport::Evolution;
using testsupport::kClassDefaults;
using testsupport::kInitializedLine;

inline Evolution ReadEvolution(AActor* actor) {
  using namespace sim::content;
  return {sim::GetActorDouble(actor, kEvolveAmountPerSurge), sim::GetActorDouble(actor, kEvolveSurgeInterval),
          sim::GetActorDouble(actor, kEvolveSurgeChance), sim::GetActorDouble(actor, kEvolveSurgeHealAmount)};
}

// One line the plugin's logger wrote: its level and its message.
struct LogEntry {
  spdlog::level::level_enum level = spdlog::level::info;
  std::string payload;

  bool operator==(const LogEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LogEntry& entry) {
  return out << "[" << spdlog::level::to_str(entry.level) << "] " << entry.payload;
}

// The line a successful start logs.
inline const LogEntry kInitialized{spdlog::level::info, kInitializedLine};

// The ring's lines written by the logger named "BrackwaterKit", oldest first.
inline std::vector<sim::LogRecord> PluginLogRecords() {
  std::vector<sim::LogRecord> lines;
  for (const sim::LogRecord& record : sim::LogLines()) {
    if (record.loggerName == "BrackwaterKit") {
      lines.push_back(record);
    }
  }
  return lines;
}

inline std::vector<LogEntry> PluginLog() {
  std::vector<LogEntry> entries;
  for (const sim::LogRecord& record : PluginLogRecords()) {
    entries.push_back({record.level, record.payload});
  }
  return entries;
}

// Command names as one channel holds them, in registration order.
using Names = std::vector<std::string>;

// Chat, console and RCON names in registration order.
inline std::vector<Names> RegisteredOnEveryChannel() {
  return {sim::RegisteredCommands(sim::CommandChannel::kChat), sim::RegisteredCommands(sim::CommandChannel::kConsole),
          sim::RegisteredCommands(sim::CommandChannel::kRcon)};
}

// RegisteredOnEveryChannel() with nothing registered.
inline const std::vector<Names> kNothingRegistered(3);

// The two commands' names when the configuration leaves them alone.
inline const Names kDefaultNames{"BrackwaterKit.Reload", "BrackwaterKit.Status"};

// A detour installed before the plugin's, so it sits between the plugin's
// detour and the game's own BeginPlay: it sees the actor exactly as the game
// receives it, and can run a test's action at that moment. Only for tests
// that spawn nothing but Ruzadars while it is installed.
class GameBeginPlayProbe {
 public:
  using Action = void (*)(AActor* actor);

  // Installs the probe; `action` runs before the game's BeginPlay.
  static void Install(Action action = nullptr) {
    action_ = action;
    AsaApi::GetHooks().SetHook(std::string(sim::names::kDinoBeginPlay), reinterpret_cast<void*>(&Detour),
                               reinterpret_cast<void**>(&original_));
  }

  // The values each Ruzadar held when the game's BeginPlay received it.
  static const std::vector<Evolution>& SeenByGame() { return seen_; }

 private:
  static void Detour(APrimalDinoCharacter* dino) {
    AActor* actor = dino;
    if (actor != nullptr) {
      seen_.push_back(ReadEvolution(actor));
    }
    if (action_ != nullptr) {
      action_(actor);
    }
    original_(dino);
  }

  static inline sim::DinoBeginPlayFunction original_ = nullptr;
  static inline Action action_ = nullptr;
  static inline std::vector<Evolution> seen_;
};

}  // namespace plugintest
