// Weak references carry an object index and a serial number: they resolve
// to the live object, to null once it is destroyed (unless asked for objects
// pending kill, until collected), and never to a newcomer that took over its
// slot.
#include <gtest/gtest.h>

#include <cstring>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

class WeakReferenceTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    CreateWorld();
  }

  static FWeakObjectPtr Track(void* object) {
    FWeakObjectPtr weak;
    weak = static_cast<UObject*>(object);
    return weak;
  }

  static UObject* Resolve(FWeakObjectPtr weak, bool evenIfPendingKill = false) { return weak.Get(evenIfPendingKill); }
};

TEST_F(WeakReferenceTest, ResolvesLiveActorAndNullOnceDestroyed) {
  AActor* actor = SpawnActor(Classes().ruzadar);
  const FWeakObjectPtr weak = Track(actor);
  EXPECT_EQ(Resolve(weak), static_cast<void*>(actor));

  DestroyActor(actor);
  EXPECT_EQ(Resolve(weak), nullptr);
  // Asked for it, a destroyed actor is found until its memory is collected.
  EXPECT_EQ(Resolve(weak, true), static_cast<void*>(actor));
  CollectGarbage();
  EXPECT_EQ(Resolve(weak), nullptr);
  EXPECT_EQ(Resolve(weak, true), nullptr);
}

TEST_F(WeakReferenceTest, StaysNullWhenTheSlotIsReused) {
  AActor* first = SpawnActor(Classes().ruzadar);
  const std::int32_t slot = ObjectIndex(first);
  const FWeakObjectPtr weak = Track(first);
  DestroyActor(first);
  CollectGarbage();

  AActor* second = SpawnActor(Classes().ruzadar);
  ASSERT_EQ(ObjectIndex(second), slot) << "the newcomer must take the freed slot for this test to mean anything";
  EXPECT_EQ(Resolve(weak), nullptr);
  EXPECT_EQ(Resolve(Track(second)), static_cast<void*>(second));
}

TEST_F(WeakReferenceTest, EmptyAndNullReferencesResolveToNull) {
  EXPECT_EQ(Resolve(FWeakObjectPtr{}), nullptr);
  EXPECT_EQ(Resolve(Track(nullptr)), nullptr);
}

TEST_F(WeakReferenceTest, DestroyingTheWorldKillsItsActorsReferences) {
  const FWeakObjectPtr weak = Track(SpawnActor(Classes().raptor));
  DestroyWorld();
  EXPECT_EQ(Resolve(weak), nullptr);
}

TEST_F(WeakReferenceTest, ReferencesAreCopiedAsPlainData) {
  AActor* actor = SpawnActor(Classes().raptor);
  const FWeakObjectPtr weak = Track(actor);
  FWeakObjectPtr copy;
  std::memcpy(&copy, &weak, sizeof copy);
  EXPECT_EQ(Resolve(copy), static_cast<void*>(actor));
}

}  // namespace
}  // namespace sim::testing
