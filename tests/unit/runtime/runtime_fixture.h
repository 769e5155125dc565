// The world a runtime test needs in a few lines: a fresh simulation with a
// world, the plugin's logger on the host's sinks, configurations by what they
// change, readable snapshots of an actor's four evolution values and of the
// ownership registry, and the check every test ends with: the host got back
// every FMemory block it handed out.
//
// Usage:
//   class MyTest : public runtime_testing::RuntimeTest {};
//   TEST_F(MyTest, ...) {
//     AActor* ruzadar = SpawnRuzadar();
//     ReapplyToWorld(ConfigWith({.growth = 8.0, .chance = 0.5}), MissingWorld::kRefused);
//     EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.16, 120.0, 0.5, 40.0}));
//     EXPECT_EQ(RegistryRows(), (std::vector<RegistryRow>{...}));
//   }
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <API/ARK/Ark.h>
#include "config/config.h"
#include "runtime/actor_apply.h"
#include "runtime/observed_state.h"
#include "runtime/ownership_registry.h"
#include "runtime/ownership_registry_testing.h"
#include "runtime/world_reapply.h"
#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"
#include "support/engine_access.h"
#include "support/engine_names.h"
#include "support/plugin_logger.h"
#include "tests/support/plugin_counters.h"
#include "tests/support/sim_observations.h"
#include "tests/support/vocabulary.h"

namespace runtime_testing {

using BrackwaterKit::ApplyCounting;
using BrackwaterKit::MissingWorld;
using plugintest::ReadEvolution;
using testsupport::Evolution;
using testsupport::kClassDefaults;

// What a test's configuration changes from the defaults (progress x4, no
// value taken over): the growth multiplier, and each value it takes over.
struct Overrides {
  double growth = 4.0;
  std::optional<double> chance = std::nullopt;
  std::optional<double> cooldown = std::nullopt;
  std::optional<double> healing = std::nullopt;
};

// The default configuration with `overrides`, shared as the runtime takes it.
inline BrackwaterKit::ConfigSnapshot ConfigWith(const Overrides& overrides) {
  BrackwaterKit::Config config;
  config.GrowthMultiplier = overrides.growth;
  config.OverrideSurgeChance = overrides.chance.has_value();
  config.SurgeChance = overrides.chance.value_or(config.SurgeChance);
  config.OverrideSurgeCooldown = overrides.cooldown.has_value();
  config.SurgeCooldownSeconds = overrides.cooldown.value_or(config.SurgeCooldownSeconds);
  config.OverrideHealingRequirement = overrides.healing.has_value();
  config.HealingRequiredPerSurge = overrides.healing.value_or(config.HealingRequiredPerSurge);
  return std::make_shared<const BrackwaterKit::Config>(config);
}

// One ownership record, comparable and printable.
struct Owned {
  bool owned = false;
  double baseline = 0.0;
  double written = 0.0;
  bool operator==(const Owned&) const = default;
};
inline constexpr Owned kUnowned{};

inline void PrintTo(const Owned& record, std::ostream* out) {
  if (!record.owned) {
    *out << "unowned";
    if (record.baseline != 0.0 || record.written != 0.0) {
      *out << "(baseline=" << record.baseline << ", written=" << record.written << ")";
    }
    return;
  }
  *out << std::setprecision(17) << "owned(baseline=" << record.baseline << ", written=" << record.written << ")";
}

// One registry entry: what its weak reference resolves to now (null for a
// stale entry), its raw reference bytes and its four records.
struct RegistryRow {
  const void* actor = nullptr;
  std::array<unsigned char, 8> reference{};
  std::array<Owned, 4> records{};
  bool operator==(const RegistryRow&) const = default;
};

inline void PrintTo(const RegistryRow& row, std::ostream* out) {
  *out << "{actor=" << row.actor << ", records=[";
  for (std::size_t i = 0; i < row.records.size(); ++i) {
    *out << (i == 0 ? "" : ", ");
    PrintTo(row.records[i], out);
  }
  *out << "]}";
}

inline UObject* Resolve(FWeakObjectPtr reference) {
  return reference.Get();
}

inline FWeakObjectPtr Track(const void* object) {
  FWeakObjectPtr reference;
  reference = static_cast<const UObject*>(object);
  return reference;
}

inline RegistryRow RowOf(const BrackwaterKit::OwnershipEntry& entry) {
  RegistryRow row;
  row.actor = Resolve(entry.actor);
  std::memcpy(row.reference.data(), &entry.actor, row.reference.size());
  for (std::size_t i = 0; i < row.records.size(); ++i) {
    const BrackwaterKit::PropertyOwnership& record = entry.Record(i);
    row.records[i] = {record.owned, record.baseline, record.written};
  }
  return row;
}

// The registry as it stands, without walking it (so nothing is swept).
inline std::vector<RegistryRow> RegistryRows() {
  const std::lock_guard lock(BrackwaterKit::RegistryMutex);
  std::vector<RegistryRow> rows;
  for (const BrackwaterKit::OwnershipEntry& entry :
       BrackwaterKit::OwnershipRegistryTestAccess::StoredEntries(BrackwaterKit::GlobalOwnershipRegistry())) {
    rows.push_back(RowOf(entry));
  }
  return rows;
}

// The row an actor spawned and taken over by the plugin should have.
inline RegistryRow ExpectedRow(const void* actor, std::array<Owned, 4> records) {
  const FWeakObjectPtr reference = Track(actor);
  RegistryRow row{actor, {}, records};
  std::memcpy(row.reference.data(), &reference, row.reference.size());
  return row;
}

inline std::uint64_t OwnedActorCount() {
  const std::lock_guard lock(BrackwaterKit::RegistryMutex);
  return BrackwaterKit::CountOwnedActors();
}

struct ObservedValues {
  bool hasValues = false;
  Evolution values{};
  double vanillaProgress = 0.0;
  bool operator==(const ObservedValues&) const = default;
};

inline void PrintTo(const ObservedValues& observed, std::ostream* out) {
  if (!observed.hasValues) {
    *out << "waiting";
    return;
  }
  *out << std::setprecision(17) << "{values=[" << observed.values[0] << ", " << observed.values[1] << ", "
       << observed.values[2] << ", " << observed.values[3] << "], vanilla-progress=" << observed.vanillaProgress << "}";
}

inline ObservedValues Observed() {
  const std::lock_guard lock(BrackwaterKit::ObservationMutex);
  const BrackwaterKit::ObservedState& state = BrackwaterKit::GlobalObservedState();
  return {state.hasValues,
          {state.values.progress, state.values.interval, state.values.chance, state.values.healing},
          state.table.progress.classDefault};
}

using testsupport::Counters;
using testsupport::ReadCounters;

// Payloads of the lines the plugin's logger wrote at `level`, oldest first.
inline std::vector<std::string> PluginLogPayloads(spdlog::level::level_enum level) {
  std::vector<std::string> payloads;
  for (const sim::LogRecord& record : sim::LogLines()) {
    if (record.loggerName == "BrackwaterKit" && record.level == level) {
      payloads.push_back(record.payload);
    }
  }
  return payloads;
}

// Where the Ruzadar class keeps each property, in table order.
inline std::array<std::int32_t, 4> RuzadarOffsets() {
  UClass* ruzadar = sim::Classes().ruzadar;
  return {sim::PropertyOffset(ruzadar, "EvolveAmountPerSurge"), sim::PropertyOffset(ruzadar, "EvolveSurgeInterval"),
          sim::PropertyOffset(ruzadar, "EvolveSurgeChance"), sim::PropertyOffset(ruzadar, "EvolveSurgeHealAmount")};
}

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetSimulation();
    sim::CreateWorld();
    BrackwaterKit::GlobalPluginLogger() = BrackwaterKit::CreatePluginLogger();
    allocationsAtStart_ = sim::LiveAllocations();
  }

  void TearDown() override { EXPECT_EQ(sim::LiveAllocations(), allocationsAtStart_) << "FMemory blocks leaked"; }

  static AActor* SpawnRuzadar() { return sim::SpawnActor(sim::Classes().ruzadar); }

 private:
  std::int64_t allocationsAtStart_ = 0;
};

}  // namespace runtime_testing
