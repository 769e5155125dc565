#include <bit>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <API/ARK/Ark.h>
#include "config/config_loader.h"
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

void RemoveHookQuietly() noexcept {
  SpawnHookState& state = GlobalSpawnHookState();
  if (!state.hookInstalled) {
    return;
  }
  try {
    AsaApi::GetHooks().DisableHook(EngineNames::kDinoBeginPlay, DetourAddress());
    state.hookInstalled = false;
  } catch (...) {
    // The detour may still sit in the host's chain: keep counting it as ours,
    // so a later Plugin_Init does not hook over it and the next unload tries
    // the removal again.
  }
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

void StartPluginSafely() noexcept {
  // A second start while running would hook BeginPlay over our own detour and
  // register taken names; its failure path would then remove the running
  // plugin's commands and leave a hook it no longer tracks.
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
  RemoveHookQuietly();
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
  UnregisterCommands();
  RemoveHookQuietly();
}

}  // namespace
}  // namespace BrackwaterKit

extern "C" void Plugin_Init() {
  BrackwaterKit::StartPluginSafely();
}

extern "C" void Plugin_Unload() {
  BrackwaterKit::StopPlugin();
}
