// Spawns through the plugin's hook on two threads while world reapplies run
// on a third, as reloads do: no data race, no deadlock, and afterwards every
// Ruzadar holding the configuration in force, and counters and the registry
// that agree with what happened.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "commands/status_report.h"
#include "config/current_config.h"
#include "config/current_config_testing.h"
#include "plugin/plugin_entry_points.h"
#include "runtime/world_reapply.h"
#include "runtime_fixture.h"
#include "tests/support/server_directory.h"

namespace runtime_testing {
namespace {

using BrackwaterKit::ConfigSnapshot;

constexpr int kRoundsPerSpawner = 40;

// Two configurations with the same overrides, so switching between them
// updates values but never restores or releases anything.
ConfigSnapshot Variant(int n) {
  return ConfigWith({.growth = n % 2 == 0 ? 4.0 : 8.0, .chance = n % 2 == 0 ? 0.5 : 0.75});
}

// The owned-actor count of a status line built by the status command's own
// builder (which takes RegistryMutex itself).
std::uint64_t OwnedActorsInStatus(const std::string& status) {
  const std::string key = ", owned-actors=";
  const std::size_t at = status.find(key);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no owned-actors in: " << status;
    return 0;
  }
  return std::stoull(status.substr(at + key.size()));
}

class RuntimeConcurrencyTest : public RuntimeTest {};

TEST_F(RuntimeConcurrencyTest, SpawnsOnTwoThreadsWhileTheWorldIsReapplied) {
  testsupport::TempServerDirectory server;
  server.WriteConfig(R"({"GrowthMultiplier": 4, "Advanced": {"OverrideSurgeChance": true, "SurgeChance": 0.5}})");
  // Ruzadars that exist before the plugin starts are taken over by its start.
  std::vector<AActor*> ruzadars = {SpawnRuzadar(), SpawnRuzadar(), SpawnRuzadar()};
  Plugin_Init();
  ASSERT_EQ(ReadCounters(), (Counters{.matchEvents = 3, .applied = 3}));

  // Every thread waits at the gate, so the spawns overlap the reapplies
  // instead of racing ahead while the reapplier is still being created.
  std::atomic<bool> gateOpen{false};
  const auto waitAtGate = [&gateOpen] {
    while (!gateOpen.load()) {
      std::this_thread::yield();
    }
  };
  std::atomic<int> spawnersRunning{2};
  std::vector<AActor*> spawned[2];
  std::vector<AActor*> children[2];
  const auto spawner = [&](int id) {
    waitAtGate();
    for (int round = 0; round < kRoundsPerSpawner; ++round) {
      spawned[id].push_back(SpawnRuzadar());
      if (round % 2 == 0) {
        sim::SpawnActor(sim::Classes().raptor);
      } else {
        children[id].push_back(sim::SpawnActor(sim::Classes().ruzadarChild));
      }
    }
    spawnersRunning.fetch_sub(1);
  };

  std::vector<std::uint32_t> matchedByReapply;
  std::vector<std::uint64_t> ownedCounts;
  const auto reapplier = [&] {
    waitAtGate();
    // At least one round even if both spawners finish first.
    int n = 1;
    do {
      // What a reload does (the transaction, and the configuration put in
      // force before its lock is released); then what a status command shows
      // while spawns go on.
      matchedByReapply.push_back(BrackwaterKit::ReapplyAndPublish(Variant(n++)).matched);
      ownedCounts.push_back(OwnedActorsInStatus(BrackwaterKit::BuildStatusText()));
    } while (spawnersRunning.load() > 0);
  };

  std::thread reapplyThread(reapplier);
  std::thread first(spawner, 0);
  std::thread second(spawner, 1);
  gateOpen.store(true);
  first.join();
  second.join();
  reapplyThread.join();

  for (const std::vector<AActor*>& batch : spawned) {
    ruzadars.insert(ruzadars.end(), batch.begin(), batch.end());
  }
  const std::uint64_t ruzadarCount = ruzadars.size();
  ASSERT_FALSE(matchedByReapply.empty());
  for (std::size_t i = 0; i < matchedByReapply.size(); ++i) {
    EXPECT_GE(matchedByReapply[i], 3U);
    EXPECT_LE(matchedByReapply[i], ruzadarCount);
    EXPECT_LE(ownedCounts[i], ruzadarCount);
    if (i > 0) {
      EXPECT_GE(matchedByReapply[i], matchedByReapply[i - 1]) << "Ruzadars are never removed";
    }
  }
  // Start's reapply plus one counted apply per spawned Ruzadar; nothing else counts.
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = ruzadarCount, .applied = ruzadarCount}));

  // Every Ruzadar holds the configuration in force, also one whose spawn
  // began before the last reload and applied after it.
  const ConfigSnapshot inForce = BrackwaterKit::AcquireConfig();
  const Evolution configured =
      inForce->GrowthMultiplier == 4.0 ? Evolution{0.08, 120.0, 0.5, 40.0} : Evolution{0.16, 120.0, 0.75, 40.0};
  for (AActor* ruzadar : ruzadars) {
    EXPECT_EQ(ReadEvolution(ruzadar), configured);
  }
  // Subclass instances carry the same properties but are never touched.
  for (const std::vector<AActor*>& batch : children) {
    for (AActor* child : batch) {
      EXPECT_EQ(ReadEvolution(child), kClassDefaults);
    }
  }
  EXPECT_EQ(OwnedActorCount(), ruzadarCount);
  EXPECT_EQ(ReadCounters().failures, 0U);

  // Unload gives everything back.
  Plugin_Unload();
  for (AActor* ruzadar : ruzadars) {
    EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  }
  EXPECT_EQ(OwnedActorCount(), 0U);
}

// A Ruzadar spawning just as a reload's configuration comes into force.
namespace spawn_at_publish {

BrackwaterKit::ConfigSnapshot reloaded;  // the reload's configuration
std::future<AActor*> spawn;              // started as it comes into force

// Whether RegistryMutex is free, asked from a thread of its own: its holder
// may not ask.
bool RegistryMutexIsFree() {
  return std::async(std::launch::async,
                    [] {
                      const std::unique_lock probe(BrackwaterKit::RegistryMutex, std::try_to_lock);
                      return probe.owns_lock();
                    })
      .get();
}

// Watches the publishes: starts the spawn as `reloaded` is about to come into
// force. Should RegistryMutex be free there, the world already follows the
// reload while the older configuration is still in force: the spawn is let
// run to its end first, so that order fails every time, not by chance.
void SpawnAsTheReloadComesIntoForce(const BrackwaterKit::ConfigSnapshot& next) {
  if (next != reloaded) {
    return;
  }
  const bool registryFree = RegistryMutexIsFree();
  spawn = std::async(std::launch::async, [] { return sim::SpawnActor(sim::Classes().ruzadar); });
  if (registryFree) {
    spawn.wait();
  }
}

}  // namespace spawn_at_publish

// The reload puts its configuration in force before it releases
// RegistryMutex, so a Ruzadar whose spawn comes between the world following
// the reload and the reload coming into force waits, and gets the reload's
// values like every other Ruzadar.
TEST_F(RuntimeConcurrencyTest, RuzadarSpawningAsAReloadComesIntoForceGetsTheReloadsValues) {
  testsupport::TempServerDirectory server;
  server.WriteConfig(R"({"GrowthMultiplier": 4, "Advanced": {"OverrideSurgeChance": true, "SurgeChance": 0.5}})");
  AActor* before = SpawnRuzadar();
  Plugin_Init();
  ASSERT_EQ(ReadEvolution(before), (Evolution{0.08, 120.0, 0.5, 40.0}));

  spawn_at_publish::reloaded = Variant(1);
  BrackwaterKit::WatchConfigPublishes(&spawn_at_publish::SpawnAsTheReloadComesIntoForce);
  BrackwaterKit::ReapplyAndPublish(spawn_at_publish::reloaded);
  BrackwaterKit::WatchConfigPublishes(nullptr);
  ASSERT_TRUE(spawn_at_publish::spawn.valid()) << "the reload published no configuration";
  AActor* during = spawn_at_publish::spawn.get();

  const Evolution reloadedValues = {0.16, 120.0, 0.75, 40.0};
  EXPECT_EQ(ReadEvolution(before), reloadedValues);
  EXPECT_EQ(ReadEvolution(during), reloadedValues);
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 2, .applied = 2}));
  Plugin_Unload();
  EXPECT_EQ(ReadEvolution(during), kClassDefaults);
}

// The status command counts the registry while spawns change it: the count
// must take RegistryMutex, or ThreadSanitizer reports the race here.
TEST_F(RuntimeConcurrencyTest, StatusIsTakenWhileRuzadarsSpawn) {
  testsupport::TempServerDirectory server;
  server.WriteConfig(R"({"GrowthMultiplier": 4})");
  Plugin_Init();

  std::atomic<bool> gateOpen{false};
  std::atomic<int> spawnersRunning{2};
  std::vector<AActor*> spawned[2];
  const auto spawner = [&](int id) {
    while (!gateOpen.load()) {
      std::this_thread::yield();
    }
    for (int round = 0; round < kRoundsPerSpawner; ++round) {
      spawned[id].push_back(SpawnRuzadar());
    }
    spawnersRunning.fetch_sub(1);
  };
  std::vector<std::uint64_t> ownedCounts;
  std::thread first(spawner, 0);
  std::thread second(spawner, 1);
  gateOpen.store(true);
  do {
    ownedCounts.push_back(OwnedActorsInStatus(BrackwaterKit::BuildStatusText()));
  } while (spawnersRunning.load() > 0);
  first.join();
  second.join();

  // No actor dies here, so every count lies between none and all, and never falls.
  for (std::size_t i = 0; i < ownedCounts.size(); ++i) {
    EXPECT_LE(ownedCounts[i], 2U * kRoundsPerSpawner);
    if (i > 0) {
      EXPECT_GE(ownedCounts[i], ownedCounts[i - 1]);
    }
  }
  EXPECT_EQ(OwnedActorsInStatus(BrackwaterKit::BuildStatusText()), 2U * kRoundsPerSpawner);
  Plugin_Unload();
}

// The owned-actor count of a status and the give-back at unload read and
// change the registry: while another thread holds RegistryMutex, neither may
// finish, however long it is given.
TEST_F(RuntimeConcurrencyTest, StatusCountAndUnloadGiveBackWaitForTheRegistryMutex) {
  testsupport::TempServerDirectory server;
  server.WriteConfig("{}");
  AActor* ruzadar = SpawnRuzadar();
  Plugin_Init();
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"status", [] { BrackwaterKit::BuildStatusText(); }},
      {"unload", [] { Plugin_Unload(); }},
  };
  for (const auto& [name, run] : cases) {
    std::unique_lock held(BrackwaterKit::RegistryMutex);
    std::future<void> done = std::async(std::launch::async, run);
    EXPECT_EQ(done.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << name << " finished while RegistryMutex was held elsewhere";
    held.unlock();
    done.get();
  }
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
}

}  // namespace
}  // namespace runtime_testing
