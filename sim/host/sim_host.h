// The simulated host's public face, for tests and the simulated server:
// command dispatch as players, the console and RCON clients type them, RCON
// connections, what the host's resolved names were used for, the server
// directory and log sinks, and one named switch per host fault.
//
// The plugin sees none of this: it uses host/ (GetAddress, AsaApi::GetHooks,
// GetCommands, GetApiUtils, Tools::GetCurrentDir, GetLogSinks), which this
// library implements over the simulated engine (sim/engine/engine.h).
//
// Usage:
//   AShooterPlayerController* admin = sim::CreatePlayer("Ada", true);
//   sim::DispatchChatCommand(admin, "brackwaterkit.status");
//   for (const sim::PlayerMessage& reply : sim::PlayerMessages(admin)) { ... }
//   RCONClientConnection* rcon = sim::CreateRconConnection();
//   sim::DispatchRconCommand(rcon, 7, "BrackwaterKit.Reload");
//   sim::RconMessages(rcon);   // {id 7, type 0, body}
//
// Thread safety: every call may be made from any thread. Command callbacks,
// RCON message handlers and hooks run without any host lock held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <Logger/spdlog/common.h>
#include <Logger/spdlog/logger.h>

#include <API/ARK/Ark.h>
#include "sim/engine/engine.h"

namespace sim {

// What the faults named "...NonStandard" throw: not a std::exception, so the
// plugin's paths for unknown errors can be reached.
struct NonStandardFailure {};

// ---- Resolved names --------------------------------------------------------

// How often the function resolved under this engine name (a name of
// sim/engine/engine_names.h, FMemory included) was called through its resolved
// address. The host's own FString buffers go through the same FMemory
// addresses and count too; its internal engine calls do not. Throws
// std::invalid_argument for a name the host does not resolve.
ARK_API std::uint64_t ResolvedCallCount(std::string_view functionName);
ARK_API void ResetResolvedCallCounts();

// After the next `callsThatSucceed` calls, every call of the resolved
// "FWeakObjectPtr.Get(bool)" throws std::runtime_error("weak object table is
// unavailable"), or NonStandardFailure, until ClearWeakObjectGetFault(). For
// the plugin's paths where its registry itself fails midway.
ARK_API void FailWeakObjectGet(std::uint64_t callsThatSucceed, bool nonStandard = false);
ARK_API void ClearWeakObjectGetFault();

// From now on the host resolves `name` (a function, field or bit field) no
// more, as after a game update that renamed or removed it: GetAddress and
// GetBitField log the host's critical line naming it and the plugin that
// asked, then end the process (std::terminate), except that a function comes
// back null while SetHooksDoNotThrow is on. SetHook of a hidden function
// then logs "[<module>] <name> does not exist" and returns false.
ARK_API void HideEngineName(std::string_view name);
// The host's setting HooksDoNotThrow (its config.json), off until set.
ARK_API void SetHooksDoNotThrow(bool on);

// Every name GetAddress and GetBitField were asked for, known or not, since
// the start or ForgetRequestedEngineNames, sorted.
ARK_API std::vector<std::string> RequestedEngineNames();
ARK_API void ForgetRequestedEngineNames();

// The file a module was loaded from (UTF-8), when the loader knows it by
// another name (a private copy): the host names a plugin in its lines, and
// recognises a plugin module, by its file in the plugin folder.
ARK_API void SetModuleOrigin(const void* addressInModule, const std::string& path);

// ---- Hooks -----------------------------------------------------------------

// The next SetHook returns false and installs nothing.
ARK_API void FailNextHookInstall();
// The next SetHook installs its detour and returns true, but leaves the
// caller's *original null (and never fills it later).
ARK_API void LeaveNextHookSlotNull();
// While on, DisableHook returns false and removes nothing, as the host's
// does when its Detours transaction fails or the function's chain is being
// rebuilt; the host's own removal of an unloaded module's hooks then leaves
// them too, with its FATAL error line. A DisableHook that succeeds sets the
// removed hook's slot to null.
ARK_API void MakeRemoveHookFail(bool on);
// Detours installed on the named function, outermost (last installed) first.
ARK_API std::vector<void*> InstalledDetours(std::string_view functionName);

// ---- Commands --------------------------------------------------------------

enum class CommandChannel { kChat, kConsole, kRcon };

// As in the real host, each channel keeps its commands in registration
// order and accepts a name that is registered already (by any module, in
// any letter case): a typed line runs the first one registered, and a
// removal takes out the first whose name matches ignoring ASCII letter case,
// whichever module added it.
ARK_API bool IsCommandRegistered(CommandChannel channel, std::string_view name);
// In registration order; a name registered twice is listed twice.
ARK_API std::vector<std::string> RegisteredCommands(CommandChannel channel);
// The next registration of `name` on `channel` throws std::runtime_error
// "Registration of <channel> command \"<name>\" failed".
ARK_API void FailRegistration(CommandChannel channel, std::string_view name);
// The same, throwing NonStandardFailure.
ARK_API void FailRegistrationNonStandard(CommandChannel channel, std::string_view name);
// The next removal of `name` on `channel` throws std::runtime_error
// "Removal of <channel> command \"<name>\" failed".
ARK_API void FailUnregistration(CommandChannel channel, std::string_view name);

// Each runs the command whose name is the first space-separated word of
// `line` and returns true, or returns false when no command has that name.
// The callback gets the whole line; an exception it throws propagates.
// `player` must be a connected player (console: or null).
ARK_API bool DispatchChatCommand(AShooterPlayerController* player, std::string_view line, int sendMode = 0,
                                 int chatType = 0);
ARK_API bool DispatchConsoleCommand(AShooterPlayerController* player, std::string_view line, bool checkCheat = true);
// What became of a line a player sent on chat.
enum class ChatOutcome { kCommandRan, kNoCommand, kDropped };
// The game's chat path, where the real host looks for chat commands: a line
// that comes within one second of game time after the player's previous
// taken line is dropped before any command is matched (kDropped; nothing
// runs, nothing is replied); any other line goes to DispatchChatCommand.
ARK_API ChatOutcome SendChatMessage(AShooterPlayerController* player, std::string_view line, int sendMode = 0,
                                    int chatType = 0);
// Moves the game clock that rule reads on by `seconds`.
ARK_API void AdvanceGameTime(double seconds);
// Hands the callback an RCONPacket (Id = requestId, Type = 2, Body = line)
// allocated through FMemory, freed again when the callback returns.
ARK_API bool DispatchRconCommand(RCONClientConnection* connection, std::int32_t requestId, std::string_view line);

// ---- RCON connections ------------------------------------------------------

// A message sent on a connection through
// "RCONClientConnection.SendMessage(int,int,FString&)".
struct RconMessage {
  std::int32_t id = 0;
  std::int32_t type = 0;
  std::string body;  // UTF-8
};

ARK_API RCONClientConnection* CreateRconConnection();
ARK_API void DestroyRconConnection(RCONClientConnection* connection);
// A connection remembers only its newest messages, oldest first.
inline constexpr std::size_t kRconMessageHistory = 32;
ARK_API std::vector<RconMessage> RconMessages(RCONClientConnection* connection);
ARK_API void ClearRconMessages(RCONClientConnection* connection);
// Also called (on the sending thread, no host lock held) for every message
// sent on the connection from now on, after it is recorded.
ARK_API void SetRconMessageHandler(RCONClientConnection* connection, std::function<void(const RconMessage&)> handler);

// ---- API utilities ---------------------------------------------------------

// The host's setting DefaultMessaging (its config.json). "AsaApiUtilsMod"
// asks for the AsaApiUtils mod's sender, which this simulated game lacks: as
// the real host's readiness check does, it logs the two "[OPTIONAL...]"
// warnings and erases its default sender instead of falling back to it, so
// a plugin with no sender of its own gets a null manager from then on (the
// real host reads past the end of its table there). Anything else: nothing.
ARK_API void SetDefaultMessaging(const std::string& name);

// While on, sending a server message throws std::runtime_error("Server message could
// not be sent") instead of sending.
ARK_API void MakeMessageSenderThrow(bool on);
// While on, SendServerMessage throws NonStandardFailure.
ARK_API void MakeMessageSenderThrowNonStandard(bool on);
// While on, the engine's "UVictoryCore.ClassToStringReference" (under
// IApiUtils::GetClassBlueprint) throws std::runtime_error("Class Blueprint
// text is unavailable"), or NonStandardFailure.
ARK_API void MakeClassBlueprintThrow(bool on);
ARK_API void MakeClassBlueprintThrowNonStandard(bool on);
// What "UVictoryCore.ClassToStringReference" gives for `cls` from now on,
// unit for unit, instead of its Blueprint path followed by "_C".
ARK_API void SetClassReferenceText(UClass* cls, std::wstring text);

// ---- Server directory and logging ------------------------------------------

// The server directory, in UTF-8 (a trailing separator is dropped). Until
// set: the process's current directory. AsaApi::Tools::GetCurrentDir reports
// it as the real host does, in narrow text: on Windows in the ANSI code page,
// with "?" for each character the code page lacks; elsewhere as it is.
ARK_API void SetServerDirectory(std::string path);
ARK_API std::string ServerDirectory();

// The sinks GetLogSinks hands out are fixed at its first call (a plugin keeps
// copies of them): an in-memory ring always, then the host's log file
// (host_log.h: <server dir>/logs/ArkApi_<pid>_<date>_<hh-mm>.log, or
// `staticLogPath` when not empty, the host config.json's StaticLogPath;
// rotated at 1 MiB, five kept) if EnableFileLog was called, then a console
// sink on standard output if EnableConsoleLog() was called. Both throw
// std::logic_error once the sinks have been handed out; EnableFileLog throws
// std::runtime_error when the file cannot be opened.
ARK_API void EnableFileLog(const std::string& staticLogPath = "");
// While on, GetLogSinks throws std::runtime_error("Log sinks are unavailable").
ARK_API void MakeLogSinksThrow(bool on);
ARK_API void EnableConsoleLog();
// The host's own logger ("AsaApi", pattern "%D %R [%n][%l] %v") over the
// same sinks, flushed at every info line.
ARK_API std::shared_ptr<spdlog::logger> HostLogger();

// One line as the ring sink received it.
struct LogRecord {
  std::uint64_t sequence = 0;  // 1 for the first line ever, then counting up
  spdlog::level::level_enum level = spdlog::level::info;
  std::string loggerName;
  std::string payload;  // the message itself
  std::string line;     // as its logger formatted it, without the end of line
};
// The newest lines the ring holds (at most 10000), oldest first.
ARK_API std::vector<LogRecord> LogLines();
ARK_API void ClearLog();

// ---- Module unload ---------------------------------------------------------

// What the host does after a plugin's Plugin_Unload and before freeing the
// module: clears the callbacks of every command the module's code added and
// removes them, and removes every hook whose detour lies in the module.
// `addressInModule` is any address inside it (its Plugin_Unload, say); the
// module must still be loaded.
ARK_API void RemoveEverythingOfModule(const void* addressInModule);

// How many commands outlived their module's unload with their callback still
// set, so that their last copy ran the module's code after the module was
// freed (a crash on Windows; each is also logged at critical). A plugin that
// removes its own commands in Plugin_Unload while a dispatch's copy of the
// table holds them (plugins.unload of itself) makes one per command.
ARK_API std::uint64_t CommandsOutlivingTheirModule();

// ---- Reset -----------------------------------------------------------------

// Removes every hook and command, every RCON connection, every host fault and
// record, clears the log ring and the call counts; then ResetEngine(). The
// log sinks and the server directory stay. Only while no plugin is loaded.
ARK_API void ResetSimulation();

}  // namespace sim
