// The hook table: the game calls BeginPlay through a slot that detours take
// over in a chain; removal relinks; the two install faults; the game's own
// BeginPlay with its faults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/engine/begin_play.h"
#include "sim/engine/engine_names.h"
#include "sim_fixture.h"

namespace sim::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using BeginPlayFunction = sim::DinoBeginPlayFunction;

// Three detours that note their passage and call what they replaced.
std::vector<std::string> trail;
BeginPlayFunction originalA = nullptr;
BeginPlayFunction originalB = nullptr;
BeginPlayFunction originalC = nullptr;

void DetourA(APrimalDinoCharacter* actor) {
  trail.push_back("A");
  originalA(actor);
}
void DetourB(APrimalDinoCharacter* actor) {
  trail.push_back("B");
  originalB(actor);
}
void DetourC(APrimalDinoCharacter* actor) {
  trail.push_back("C");
  originalC(actor);
}

class HooksTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    trail.clear();
    originalA = originalB = originalC = nullptr;
    CreateWorld();
  }

  static bool Install(BeginPlayFunction detour, BeginPlayFunction* original) {
    return AsaApi::GetHooks().SetHook(std::string(sim::names::kDinoBeginPlay), reinterpret_cast<void*>(detour),
                                      reinterpret_cast<void**>(original));
  }
  static bool Remove(BeginPlayFunction detour) {
    return AsaApi::GetHooks().DisableHook(std::string(sim::names::kDinoBeginPlay), reinterpret_cast<void*>(detour));
  }
  // Spawns a Ruzadar and returns the detours it passed on its way to the game.
  static std::vector<std::string> SpawnTrail() {
    trail.clear();
    AActor* actor = SpawnActor(Classes().ruzadar);
    EXPECT_TRUE(HasBegunPlay(actor));
    return trail;
  }
};

TEST_F(HooksTest, InstallRoutesBeginPlayThroughTheDetourAndRemoveRestoresTheGame) {
  ASSERT_TRUE(Install(&DetourA, &originalA));
  ASSERT_NE(originalA, nullptr);
  AActor* actor = SpawnActor(Classes().ruzadar);
  EXPECT_THAT(trail, ElementsAre("A"));
  EXPECT_THAT(BeginPlayCalls(), ElementsAre(actor)) << "the game got the same actor pointer";

  ASSERT_TRUE(Remove(&DetourA));
  EXPECT_EQ(originalA, nullptr) << "as the host does, the removed hook's slot leads nowhere";
  EXPECT_THAT(SpawnTrail(), IsEmpty());
  EXPECT_FALSE(Remove(&DetourA));
}

// The host never throws from DisableHook: a removal it cannot make answers
// false and changes nothing, and its own removal of an unloaded module's
// hooks then leaves them with its FATAL line.
TEST_F(HooksTest, ARemovalThatFailsAnswersFalseAndLeavesTheChainAsItWas) {
  ASSERT_TRUE(Install(&DetourA, &originalA));
  BeginPlayFunction const inner = originalA;
  MakeRemoveHookFail(true);

  EXPECT_FALSE(Remove(&DetourA));
  EXPECT_EQ(originalA, inner);
  EXPECT_THAT(SpawnTrail(), ElementsAre("A"));
  ClearLog();
  RemoveEverythingOfModule(reinterpret_cast<const void*>(&DetourA));
  EXPECT_THAT(InstalledDetours(sim::names::kDinoBeginPlay), ElementsAre(reinterpret_cast<void*>(&DetourA)));
  const std::vector<LogRecord> lines = LogLines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].level, spdlog::level::err);
  EXPECT_THAT(lines[0].payload,
              ::testing::EndsWith("] FATAL: hook for APrimalDinoCharacter.BeginPlay() could not be removed after 5 "
                                  "retries (500ms each). FreeLibrary will proceed with a dangling hook — "
                                  "expect a crash."));

  MakeRemoveHookFail(false);
  EXPECT_TRUE(Remove(&DetourA));
  EXPECT_THAT(SpawnTrail(), IsEmpty());
}

TEST_F(HooksTest, ChainsRelinkWhenADetourLeavesFromAnyPlace) {
  ASSERT_TRUE(Install(&DetourA, &originalA));
  ASSERT_TRUE(Install(&DetourB, &originalB));
  ASSERT_TRUE(Install(&DetourC, &originalC));
  EXPECT_THAT(SpawnTrail(), ElementsAre("C", "B", "A"));
  EXPECT_THAT(InstalledDetours(sim::names::kDinoBeginPlay),
              ElementsAre(reinterpret_cast<void*>(&DetourC), reinterpret_cast<void*>(&DetourB),
                          reinterpret_cast<void*>(&DetourA)));

  ASSERT_TRUE(Remove(&DetourB));
  EXPECT_THAT(SpawnTrail(), ElementsAre("C", "A"));
  ASSERT_TRUE(Remove(&DetourA));
  EXPECT_THAT(SpawnTrail(), ElementsAre("C"));
  ASSERT_TRUE(Remove(&DetourC));
  EXPECT_THAT(SpawnTrail(), IsEmpty());
}

TEST_F(HooksTest, TheResolvedAddressOfTheHookedFunctionRunsTheHooks) {
  ASSERT_TRUE(Install(&DetourA, &originalA));
  AActor* actor = SpawnActorWithoutBeginPlay(Classes().ruzadar);
  static_cast<APrimalDinoCharacter*>(actor)->BeginPlay();
  EXPECT_THAT(trail, ElementsAre("A"));
  EXPECT_TRUE(HasBegunPlay(actor));
}

TEST_F(HooksTest, RefusedInstallsChangeNothing) {
  EXPECT_FALSE(Install(nullptr, &originalA));
  // An unknown function comes back null only with HooksDoNotThrow; the host
  // then says so and refuses the hook.
  SetHooksDoNotThrow(true);
  EXPECT_FALSE(AsaApi::GetHooks().SetHook("APrimalDinoCharacter.Tick(float)", reinterpret_cast<void*>(&DetourA),
                                          reinterpret_cast<void**>(&originalA)));
  EXPECT_THAT(LogLines().back().payload, ::testing::EndsWith("] APrimalDinoCharacter.Tick(float) does not exist"));
  FailNextHookInstall();
  EXPECT_FALSE(Install(&DetourA, &originalA));
  EXPECT_EQ(originalA, nullptr);
  EXPECT_THAT(SpawnTrail(), IsEmpty());
  // The fault was for one install only.
  EXPECT_TRUE(Install(&DetourA, &originalA));
}

// As the real host: the same detour goes in twice, its slot then names the
// detour itself (a call would never reach the game), and each removal takes
// out one of the two.
TEST_F(HooksTest, TheSameDetourInstalledTwiceIsChainedTwice) {
  ASSERT_TRUE(Install(&DetourA, &originalA));
  ASSERT_TRUE(Install(&DetourA, &originalA));
  EXPECT_THAT(InstalledDetours(sim::names::kDinoBeginPlay),
              ElementsAre(reinterpret_cast<void*>(&DetourA), reinterpret_cast<void*>(&DetourA)));
  EXPECT_EQ(originalA, &DetourA);
  ASSERT_TRUE(Remove(&DetourA));
  EXPECT_THAT(InstalledDetours(sim::names::kDinoBeginPlay), ElementsAre(reinterpret_cast<void*>(&DetourA)));
  EXPECT_NE(originalA, &DetourA) << "the one left calls the game again";
  EXPECT_THAT(SpawnTrail(), ElementsAre("A"));
}

TEST_F(HooksTest, LeftNullSlotInstallsTheDetourButNeverFillsItsOriginal) {
  originalA = reinterpret_cast<BeginPlayFunction>(&DetourC);  // stale value the host must overwrite
  LeaveNextHookSlotNull();
  ASSERT_TRUE(Install(&DetourA, &originalA));
  EXPECT_EQ(originalA, nullptr);
  EXPECT_THAT(InstalledDetours(sim::names::kDinoBeginPlay), ElementsAre(reinterpret_cast<void*>(&DetourA)));
  ASSERT_TRUE(Install(&DetourB, &originalB));
  EXPECT_EQ(originalA, nullptr) << "a later relink does not fill it either";
  EXPECT_TRUE(Remove(&DetourB));
  EXPECT_TRUE(Remove(&DetourA));
  EXPECT_THAT(SpawnTrail(), IsEmpty());
}

TEST_F(HooksTest, GameExceptionPassesThroughTheDetourUnchanged) {
  ASSERT_TRUE(Install(&DetourA, &originalA));
  ThrowFromBeginPlay(Classes().ruzadar, "Ruzadar failed to begin play");
  try {
    SpawnActor(Classes().ruzadarChild);
    FAIL() << "BeginPlay did not throw";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Ruzadar failed to begin play");
  }
  EXPECT_THAT(trail, ElementsAre("A"));
  EXPECT_THAT(SpawnActor(Classes().raptor), ::testing::NotNull()) << "another species is not affected";
}

TEST_F(HooksTest, GameCanResetAPropertyToItsClassDefaultOnBeginPlay) {
  ResetPropertyOnBeginPlay(Classes().ruzadar, content::kEvolveSurgeChance);
  AActor* actor = SpawnActorWithoutBeginPlay(Classes().ruzadar);
  SetActorDouble(actor, content::kEvolveSurgeChance, 0.9);
  SetActorDouble(actor, content::kEvolveSurgeInterval, 60.0);
  BeginPlay(actor);
  EXPECT_EQ(GetActorDouble(actor, content::kEvolveSurgeChance), content::kEvolveSurgeChanceDefault);
  EXPECT_EQ(GetActorDouble(actor, content::kEvolveSurgeInterval), 60.0);
}

TEST_F(HooksTest, ResetSimulationRemovesEveryHook) {
  ASSERT_TRUE(Install(&DetourA, &originalA));
  ResetSimulation();
  CreateWorld();
  EXPECT_THAT(SpawnTrail(), IsEmpty());
  EXPECT_THAT(InstalledDetours(sim::names::kDinoBeginPlay), IsEmpty());
}

}  // namespace
}  // namespace sim::testing
