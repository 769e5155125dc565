// "UGameplayStatics.GetAllActorsOfClass": every live actor of the class or a
// subclass, in spawn order, into the caller's engine array; and the world's
// actor list that it reads, as actors leave it from anywhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ActorQueryTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    CreateWorld();
  }

  // Copies the results into a std::vector so gmock matchers apply; the engine array frees its
  // buffer when it leaves scope.
  static std::vector<AActor*> Query(UObject* context, UClass* cls) {
    TArray<AActor*> actors;
    Query(context, cls, actors);
    return {actors.begin(), actors.end()};
  }

  // Writes into the caller's own array, so tests can watch its buffer being reused or grown.
  static void Query(UObject* context, UClass* cls, TArray<AActor*>& into) {
    UGameplayStatics::GetAllActorsOfClass(context, cls, &into);
  }

  static UObject* World() { return CurrentWorld(); }
};

TEST_F(ActorQueryTest, MatchesSubclassesInSpawnOrderAndSkipsOthersAndTheDestroyed) {
  AActor* ruzadar = SpawnActor(Classes().ruzadar);
  AActor* raptor = SpawnActor(Classes().raptor);
  AActor* child = SpawnActor(Classes().ruzadarChild);
  AActor* destroyed = SpawnActor(Classes().ruzadar);
  AActor* last = SpawnActor(Classes().ruzadar);
  DestroyActor(destroyed);

  // The dino query takes the ruzadar child through its subclass chain, and skips the destroyed
  // actor even before any collection.
  EXPECT_THAT(Query(World(), Classes().dino), ElementsAre(ruzadar, raptor, child, last));
  EXPECT_THAT(Query(World(), Classes().ruzadar), ElementsAre(ruzadar, child, last));
  EXPECT_THAT(Query(World(), Classes().ruzadarChild), ElementsAre(child));
  EXPECT_THAT(Query(World(), Classes().raptor), ElementsAre(raptor));
  // The player controller class has no spawned instances here, so the query finds nothing.
  EXPECT_THAT(Query(World(), Classes().shooterPlayerController), IsEmpty());
}

TEST_F(ActorQueryTest, DestroyingAnywhereKeepsTheRestInSpawnOrderAndCollectsOnlyTheDestroyed) {
  std::vector<AActor*> actors;
  // Even i gives ruzadar and odd i raptor, so indices 0, 2, 4 are ruzadar and 1, 3, 5 are raptor.
  for (int i = 0; i < 6; ++i) {
    actors.push_back(SpawnActor(i % 2 == 0 ? Classes().ruzadar : Classes().raptor));
  }
  DestroyActor(actors[0]);
  DestroyActor(actors[3]);
  DestroyActor(actors[3]);  // twice before a collection: still one collection
  DestroyActor(actors[5]);

  // Before collection the query already leaves out the three destroyed actors and keeps the rest
  // in spawn order.
  EXPECT_THAT(Query(World(), Classes().dino), ElementsAre(actors[1], actors[2], actors[4]));
  CollectGarbage();
  // The second collection finds nothing new and leaves the list as the first one left it.
  CollectGarbage();
  EXPECT_THAT(WorldActors(), ElementsAre(actors[1], actors[2], actors[4]));
  EXPECT_NO_THROW(ObjectIndex(actors[2])) << "a survivor is still a live engine object";
  // Once collected, the actor is unknown to the world, so destroying it again is an argument
  // error, not a no-op.
  EXPECT_THROW(DestroyActor(actors[3]), std::invalid_argument) << "a collected actor is gone from the world";

  AActor* newcomer = SpawnActor(Classes().ruzadar);
  // A new spawn goes to the end, after the survivors.
  EXPECT_THAT(Query(World(), Classes().dino), ElementsAre(actors[1], actors[2], actors[4], newcomer));
}

TEST_F(ActorQueryTest, AnActorWithoutClassMatchesNothing) {
  AActor* ruzadar = SpawnActor(Classes().ruzadar);
  AActor* classless = SpawnActor(Classes().ruzadar);
  // With its class pointer cleared the actor fails every class test, even for the base dino class.
  ClearActorClass(classless);
  EXPECT_THAT(Query(World(), Classes().dino), ElementsAre(ruzadar));
}

TEST_F(ActorQueryTest, AContextThatIsNotTheWorldOrANullClassGivesNothing) {
  SpawnActor(Classes().ruzadar);
  EXPECT_THAT(Query(nullptr, Classes().dino), IsEmpty());
  // A class object is not a world, so it gives an empty result like a null context.
  EXPECT_THAT(Query(Classes().dino, Classes().dino), IsEmpty());
  EXPECT_THAT(Query(World(), nullptr), IsEmpty());
}

TEST_F(ActorQueryTest, ReusesTheCallersBufferAndGrowsItWhenTooSmall) {
  AActor* first = SpawnActor(Classes().ruzadar);
  TArray<AActor*> actors;
  // This first query allocates a buffer for one entry.
  Query(World(), Classes().dino, actors);
  ASSERT_EQ(actors.Num(), 1);
  AActor** buffer = actors.GetData();

  Query(World(), Classes().raptor, actors);
  EXPECT_EQ(actors.Num(), 0);
  // An empty result sets Num to 0 but keeps the same buffer.
  EXPECT_EQ(actors.GetData(), buffer);

  AActor* second = SpawnActor(Classes().raptor);
  AActor* third = SpawnActor(Classes().ruzadar);
  const std::int64_t before = LiveAllocations();
  Query(World(), Classes().dino, actors);
  EXPECT_THAT(std::vector<AActor*>(actors.begin(), actors.end()), ElementsAre(first, second, third));
  // Three results do not fit the one-entry buffer, so the list grows to hold at least three.
  EXPECT_GE(actors.Max(), 3);
  // The net count stays the same: the new buffer is allocated and the old one is freed.
  EXPECT_EQ(LiveAllocations(), before) << "the old buffer is given back when the list grows";
}

TEST_F(ActorQueryTest, RefusedAllocationLeavesTheListAsItWas) {
  SpawnActor(Classes().ruzadar);
  TArray<AActor*> actors;
  // The refusal hits the first buffer allocation; the array stays with no buffer and no entries,
  // as it was before the call.
  FailNextAllocation();
  EXPECT_THROW(Query(World(), Classes().dino, actors), std::bad_alloc);
  EXPECT_EQ(actors.GetData(), nullptr);
  EXPECT_EQ(actors.Num(), 0);
}

TEST_F(ActorQueryTest, WithoutAWorldNothingIsSpawned) {
  DestroyWorld();
  EXPECT_EQ(CurrentWorld(), nullptr);
  // With no world, any spawn is a logic_error whatever the class.
  EXPECT_THROW(SpawnActor(Classes().ruzadar), std::logic_error);
  EXPECT_THROW(SpawnActor(Classes().shooterPlayerController), std::logic_error);
  CreateWorld();
  // The plain object class is not an actor, so spawning it is an argument error even with a world.
  EXPECT_THROW(SpawnActor(Classes().object), std::invalid_argument);
  // A second world while one exists is refused.
  EXPECT_THROW(CreateWorld(), std::logic_error);
}

}  // namespace
}  // namespace sim::testing
