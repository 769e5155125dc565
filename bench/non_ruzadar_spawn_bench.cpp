// What the plugin costs a creature that is not a Ruzadar: the BeginPlay of a
// raptor with the plugin enabled and disabled, beside the bare BeginPlay (no
// plugin) and beside the least that identification can cost on this host,
// written plainly below: one Blueprint-text call, the "Default__" removal,
// the narrow conversion and the compare. The enabled plugin's ratio is to
// that least cost; the others' to the bare BeginPlay.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <API/ARK/Ark.h>
#include "bench/support/allocation_counter.h"
#include "bench/support/bench_main.h"
#include "bench/support/plugin_world.h"
#include "config/current_config.h"
#include "evolution/ruzadar_identification.h"
#include "sim/engine/engine.h"

namespace {

// The identification with nothing but its four steps, in one pass over the
// text: skip each "Default__", narrow each unit, then compare.
bool PlainIsRuzadar(AActor* actor) {
  UClass* cls = actor->ClassPrivateField();
  FString text = AsaApi::GetApiUtils().GetClassBlueprint(cls);
  const std::wstring_view units(*text, static_cast<std::size_t>(text.Len()));

  constexpr std::wstring_view kMarker = L"Default__";
  char narrow[256];
  std::size_t length = 0;
  for (std::size_t i = 0; i < units.size();) {
    if (units[i] == L'D' && units.substr(i, kMarker.size()) == kMarker) {
      i += kMarker.size();
      continue;
    }
    if (length == sizeof narrow) {
      return false;  // longer than the path
    }
    narrow[length++] = static_cast<std::uint32_t>(units[i]) <= 127 ? static_cast<char>(units[i]) : '?';
    ++i;
  }
  return std::string_view(narrow, length) == BrackwaterKit::RuzadarBlueprintPath;
}

enum class Plugin { kNone, kPlainIdentification, kDisabled, kEnabled };

void RaptorBeginPlay(benchmark::State& state, Plugin plugin) {
  benchutil::BuildWorld(0, 100);
  AActor* raptor = benchutil::SpawnWithoutBeginPlay(sim::Classes().raptor);
  BrackwaterKit::PublishConfig(benchutil::Snapshot(4.0, plugin != Plugin::kDisabled));
  std::unique_ptr<benchutil::PluginSpawnHook> hook;
  if (plugin == Plugin::kDisabled || plugin == Plugin::kEnabled) {
    hook = std::make_unique<benchutil::PluginSpawnHook>();
  }

  const benchutil::AllocationWindow allocations;
  for (auto _ : state) {
    if (plugin == Plugin::kPlainIdentification) {
      benchmark::DoNotOptimize(PlainIsRuzadar(raptor));
    }
    benchutil::BeginPlay(raptor);
  }
  allocations.Report(state);
}

void RegisterAll(bool) {
  benchutil::Register(
      "non_ruzadar_spawn/bare_begin_play", [](benchmark::State& state) { RaptorBeginPlay(state, Plugin::kNone); }, "");
  benchutil::Register(
      "non_ruzadar_spawn/plain_identification",
      [](benchmark::State& state) { RaptorBeginPlay(state, Plugin::kPlainIdentification); },
      "non_ruzadar_spawn/bare_begin_play");
  benchutil::Register(
      "non_ruzadar_spawn/plugin_disabled", [](benchmark::State& state) { RaptorBeginPlay(state, Plugin::kDisabled); },
      "non_ruzadar_spawn/bare_begin_play");
  benchutil::Register(
      "non_ruzadar_spawn/plugin_enabled", [](benchmark::State& state) { RaptorBeginPlay(state, Plugin::kEnabled); },
      "non_ruzadar_spawn/plain_identification");
}

const benchutil::Registration registration(&RegisterAll);

}  // namespace
