// Actor memory faults are real page protection: the pages holding the
// reflected properties refuse writes (read-only) or every access
// (inaccessible), while the header page stays usable, until restored.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

// Adds the offset of the named property in ruzadar's class layout to the actor's base address, so
// it only fits ruzadar actors. The raw pointer skips the checked accessors, so every access
// through it meets the page protection directly.
double* PropertyOf(AActor* actor, std::string_view property) {
  return reinterpret_cast<double*>(reinterpret_cast<char*>(actor) + PropertyOffset(Classes().ruzadar, property));
}

class ActorMemoryTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The threadsafe style starts each death test in a fresh child process that replays this
    // SetUp, so the child builds its own world and actor before it faults.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CreateWorld();
    // A fresh actor for every test keeps one test's page protection from reaching the next.
    actor = SpawnActor(Classes().ruzadar);
  }
  AActor* actor = nullptr;
};

TEST_F(ActorMemoryTest, ReadOnlyActorRefusesWritesButNotReads) {
  MakeActorReadOnly(actor);
  // volatile makes each read and write through the pointer a real memory access, so the access
  // does reach the protected page.
  volatile double* chance = PropertyOf(actor, content::kEvolveSurgeChance);
  EXPECT_EQ(*chance, content::kEvolveSurgeChanceDefault);
  EXPECT_EQ(actor->ClassPrivateField(), Classes().ruzadar) << "header stays readable";
  // An empty pattern accepts any death; the raw write traps on the read-only page.
  EXPECT_DEATH(*chance = 0.5, "");
  // The checked setter reports the protection as logic_error instead of crashing, and the next
  // line shows the value was left untouched.
  EXPECT_THROW(SetActorDouble(actor, content::kEvolveSurgeChance, 0.5), std::logic_error);
  EXPECT_EQ(GetActorDouble(actor, content::kEvolveSurgeChance), content::kEvolveSurgeChanceDefault);
}

TEST_F(ActorMemoryTest, InaccessibleActorRefusesReadsAndWrites) {
  MakeActorInaccessible(actor);
  volatile double* interval = PropertyOf(actor, content::kEvolveSurgeInterval);
  // Through the volatile pointer even a discarded read is a real load, and it traps.
  EXPECT_DEATH((void)*interval, "");
  EXPECT_DEATH(*interval = 1.0, "");
  EXPECT_THROW(GetActorDouble(actor, content::kEvolveSurgeInterval), std::logic_error);
  EXPECT_EQ(actor->ClassPrivateField(), Classes().ruzadar) << "header stays readable";
  // The game can still begin play on it: the header page is writable.
  ClearBeginPlayCalls();
  // BeginPlay only needs the header page, so it succeeds while the property pages are closed.
  BeginPlay(actor);
  EXPECT_TRUE(HasBegunPlay(actor));
}

TEST_F(ActorMemoryTest, RestoredActorIsWritableAgain) {
  MakeActorInaccessible(actor);
  RestoreActorAccess(actor);
  *PropertyOf(actor, content::kEvolveSurgeChance) = 0.5;
  EXPECT_EQ(GetActorDouble(actor, content::kEvolveSurgeChance), 0.5);
}

TEST_F(ActorMemoryTest, ProtectedActorsCanStillBeDestroyedAndCollected) {
  MakeActorInaccessible(actor);
  DestroyActor(actor);
  // Destroying and collecting an inaccessible actor must not fault, and the next spawn of the
  // class reads the default value.
  CollectGarbage();
  AActor* next = SpawnActor(Classes().ruzadar);
  EXPECT_EQ(GetActorDouble(next, content::kEvolveSurgeChance), content::kEvolveSurgeChanceDefault);
}

TEST_F(ActorMemoryTest, DestroyedActorKeepsItsMemoryUntilCollected) {
  DestroyActor(actor);
  EXPECT_EQ(*PropertyOf(actor, content::kEvolveSurgeHealAmount), content::kEvolveSurgeHealAmountDefault)
      << "a pending-kill actor is still readable, as the engine frees only at collection";
  // A null actor is an argument error, kept apart from the logic_error raised for protected pages.
  EXPECT_THROW(SetActorDouble(nullptr, content::kEvolveSurgeChance, 1.0), std::invalid_argument);
}

}  // namespace
}  // namespace sim::testing
