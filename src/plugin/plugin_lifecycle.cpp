#include <bit>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <API/ARK/Ark.h>
#include "config/config_loader.h"
#include "plugin/engine_name_check.h"
#include "plugin/plugin_entry_points.h"
#include "plugin/process_state.h"
#include "plugin/spawn_hook.h"
#include "runtime/unload_restoration.h"
#include "runtime/world_reapply.h"
#include "support/engine_access.h"
#include "support/engine_names.h"

namespace BrackwaterKit {
namespace {

static_assert(std::is_same_v<decltype(&BeginPlayDetour), EngineFunctions::DinoBeginPlay>,
              "the detour takes what the hooked BeginPlay takes");

// The host takes a detour as an untyped address; the bits stay the same.
LPVOID DetourAddress() {
  return std::bit_cast<LPVOID>(&BeginPlayDetour);
}

// The host answers false both for a detour it does not know and for a
// removal it could not make (its Detours transaction failed, or the chain is
// being rebuilt). Only a removal clears the hook's slot, so a slot that still
// leads somewhere means the detour is still in the chain: it stays counted as
// ours, so a later Plugin_Init does not hook over it and the next unload
// tries the removal again.
void RemoveHook() noexcept {
  SpawnHookState& state = GlobalSpawnHookState();
  if (!state.hookInstalled) {
    return;
  }
  bool removed = false;
  try {
    removed = AsaApi::GetHooks().DisableHook(EngineNames::kDinoBeginPlay, DetourAddress());
  } catch (...) {
    // The real host never throws here; another host's failure means the same.
  }
  if (removed || state.BeginPlayOriginal == nullptr) {
    state.hookInstalled = false;
    return;
  }
  LogQuietly(spdlog::level::err,
             "BrackwaterKit could not remove its hook on {}: it stays in place and the next unload tries again",
             EngineNames::kDinoBeginPlay);
}

void LoadAndPublishConfig() {
  try {
    PublishConfig(LoadConfig());
  } catch (const std::exception& error) {
    PublishConfig(MakeDisabledConfig());
    GlobalPluginLogger()->critical("Config load failed; plugin is safely disabled: {}", error.what());
  }
}

void InstallSpawnHook() {
  SpawnHookState& state = GlobalSpawnHookState();
  state.hookInstalled =
      AsaApi::GetHooks().SetHook(EngineNames::kDinoBeginPlay, DetourAddress(), &state.BeginPlayOriginal);
  if (!state.hookInstalled || state.BeginPlayOriginal == nullptr) {
    throw std::runtime_error("Could not install " + EngineNames::kDinoBeginPlay);
  }
}

void StartPlugin() {
  RequireEngineNames();
  LoadAndPublishConfig();
  InstallSpawnHook();
  {
    const ConfigSnapshot snapshot = AcquireConfig();
    RegisterCommands(snapshot->Commands);
  }
  const ConfigSnapshot snapshot = AcquireConfig();
  if (snapshot->Enabled) {
    TransactionFailure failure;
    try {
      const ReapplyResult result = ReapplyToWorld(snapshot, MissingWorld::kNothingToDo, &failure);
      GlobalRuntimeCounters().CountApplied(result.matched);
    } catch (...) {
      // Which Ruzadar stopped the start; the failure line follows.
      if (failure.creature != 0) {
        LogQuietly(spdlog::level::err, "{}", DescribeTransactionFailure(failure));
      }
      throw;
    }
  }
  GlobalPluginLogger()->info("BrackwaterKit initialized with exact Blueprint equality and transactional reloads");
}

// The host lists a plugin by the name it was asked to load, compared
// exactly, and on Windows finds the same file under another letter case:
// `plugins.load brackwaterkit` while BrackwaterKit runs loads the running
// module again and calls Plugin_Init on it. Were that load taken, the host
// would list the plugin twice, and its unload under either name would strip
// the module's commands and hook (the host removes them by module) while the
// other stays listed. Thrown out of Plugin_Init, the refusal makes the host
// report the load as failed and list nothing; the running plugin goes on.
void RefuseSecondLoad() {
  const std::string refusal =
      "BrackwaterKit is already running in this process; this second load of its module "
      "is refused";
  LogQuietly(spdlog::level::err, "{}", refusal);
  throw std::runtime_error(refusal);
}

void StartPluginSafely() noexcept {
  // A start over a hook the last unload could not remove would hook BeginPlay
  // over our own detour; the next unload tries the removal again.
  if (GlobalSpawnHookState().hookInstalled) {
    LogQuietly(spdlog::level::err, "BrackwaterKit is already initialized; Plugin_Init ignored until Plugin_Unload");
    return;
  }
  try {
    GlobalPluginLogger() = CreatePluginLogger();
  } catch (const std::exception& error) {
    // Without a logger nothing could be reported later: stay unstarted (no
    // hook, no commands) and say why where an operator can still see it.
    std::fprintf(stderr, "BrackwaterKit could not create its logger; plugin not started: %s\n", error.what());
    return;
  } catch (...) {
    std::fprintf(stderr, "BrackwaterKit could not create its logger; plugin not started\n");
    return;
  }

  try {
    StartPlugin();
    return;
  } catch (const std::exception& error) {
    LogQuietly(spdlog::level::critical, "BrackwaterKit initialization failed safely: {}", error.what());
  } catch (...) {
    LogQuietly(spdlog::level::critical, "BrackwaterKit initialization failed with an unknown error");
  }
  UnregisterCommands();
  RemoveHook();
}

void StopPlugin() noexcept {
  ConfigSnapshot disabled;
  try {
    disabled = MakeDisabledConfig();
    const UnloadRestoration outcome = RestoreWorldAtUnload(disabled);
    if (outcome.failed > 0) {
      LogQuietly(spdlog::level::err, "BrackwaterKit unload restoration failed for {} of {} Ruzadars: {}",
                 outcome.failed, outcome.ruzadars, outcome.firstError);
    }
  } catch (const std::exception& error) {
    LogQuietly(spdlog::level::err, "BrackwaterKit unload restoration failed: {}", error.what());
  } catch (...) {
  }
  // Published whatever the give-back did: the module no longer answers for
  // anything after unload, and a detour the host fails to remove below would
  // otherwise keep taking over new spawns with values nobody gives back. An
  // actor that kept its values keeps them: the registry goes with the module
  // (unload_restoration.h).
  if (disabled != nullptr) {
    PublishConfig(std::move(disabled));
  }
  LeaveCommandsToHost();
  RemoveHook();
}

}  // namespace
}  // namespace BrackwaterKit

extern "C" void Plugin_Init() {
  // Running: the commands are registered from a start's success until the
  // unload hands them to the host.
  if (BrackwaterKit::GlobalRegisteredCommands().registered) {
    BrackwaterKit::RefuseSecondLoad();
  }
  BrackwaterKit::StartPluginSafely();
}

extern "C" void Plugin_Unload() {
  BrackwaterKit::StopPlugin();
}
