// The engine under the load the plugin's tests put on it: two threads spawn
// (BeginPlay through an installed detour that resolves names and weak
// references) while a third runs what a world reapply does.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/engine/begin_play.h"
#include "sim/engine/engine_names.h"
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using BeginPlayFunction = sim::DinoBeginPlayFunction;
// Filled by SetHook with the function to call onward; Detour calls it so every spawn still begins
// play.
BeginPlayFunction original = nullptr;
// Atomic because both spawner threads run Detour.
std::atomic<int> detourCalls{0};

FProperty* FindProperty(UClass* cls, const char* name) {
  // FNAME_Add creates the name if it is not there yet, so the lookup always has an FName to search
  // with.
  return cls->FindPropertyByName(FName(name, FNAME_Add));
}

// Checks that a weak pointer resolves to the dino during its BeginPlay and that only the ruzadar
// class has the EvolveSurgeChance property.
void Detour(APrimalDinoCharacter* dino) {
  detourCalls.fetch_add(1);
  UObject* actor = dino;
  FWeakObjectPtr weak;
  weak = actor;
  EXPECT_EQ(weak.Get(), actor);
  UClass* cls = actor->ClassPrivateField();
  EXPECT_EQ(FindProperty(cls, "EvolveSurgeChance") != nullptr, cls == Classes().ruzadar);
  original(dino);
}

class ConcurrencyTest : public SimTest {};

TEST_F(ConcurrencyTest, SpawningOnTwoThreadsWhileAThirdQueriesTheWorld) {
  constexpr int kSpawnsPerThread = 200;
  CreateWorld();
  ASSERT_TRUE(AsaApi::GetHooks().SetHook(std::string(sim::names::kDinoBeginPlay), reinterpret_cast<void*>(&Detour),
                                         reinterpret_cast<void**>(&original)));
  std::atomic<bool> spawning{true};
  std::vector<AActor*> spawned[2];
  std::vector<std::thread> spawners;
  for (int t = 0; t < 2; ++t) {
    // Each thread pushes only to its own vector spawned[t], so no lock is needed.
    spawners.emplace_back([t, &spawned] {
      for (int i = 0; i < kSpawnsPerThread; ++i) {
        AActor* actor = SpawnActor(i % 2 == 0 ? Classes().ruzadar : Classes().raptor);
        spawned[t].push_back(actor);
        // i = 0, 10, ..., 190 destroys 20 actors per thread.
        if (i % 10 == 0) {
          DestroyActor(actor);
        }
      }
    });
  }
  int queries = 0;
  std::thread reapplier([&] {
    // do-while makes at least one query even if the spawners finish first.
    do {
      TArray<AActor*> actors;
      UGameplayStatics::GetAllActorsOfClass(CurrentWorld(), Classes().dino, &actors);
      for (AActor* actor : actors) {
        FWeakObjectPtr weak;
        weak = actor;
        const UObject* resolved = weak.Get();
        // Null is accepted as well as the actor itself.
        EXPECT_TRUE(resolved == nullptr || resolved == actor);
        FindProperty(Classes().ruzadar, "EvolveAmountPerSurge");
      }
      ++queries;
    } while (spawning.load());
  });
  for (std::thread& spawner : spawners) {
    spawner.join();
  }
  spawning.store(false);
  reapplier.join();

  EXPECT_GT(queries, 0);
  // Each spawn goes through Detour, destroyed ones included: 2 * 200 = 400.
  EXPECT_EQ(detourCalls.load(), 2 * kSpawnsPerThread);
  EXPECT_EQ(BeginPlayCalls().size(), static_cast<std::size_t>(2 * kSpawnsPerThread));
  const std::vector<AActor*> liveActors = WorldActors();
  const std::set<AActor*> live(liveActors.begin(), liveActors.end());
  // 2 * (200 - 20) = 360 actors stay in the world.
  EXPECT_EQ(live.size(), static_cast<std::size_t>(2 * (kSpawnsPerThread - kSpawnsPerThread / 10)));
  for (const auto& perThread : spawned) {
    for (AActor* actor : perThread) {
      EXPECT_TRUE(HasBegunPlay(actor));
    }
  }
  // Removing the detour leaves BeginPlay unhooked for later tests.
  EXPECT_TRUE(
      AsaApi::GetHooks().DisableHook(std::string(sim::names::kDinoBeginPlay), reinterpret_cast<void*>(&Detour)));
}

}  // namespace
}  // namespace sim::testing
