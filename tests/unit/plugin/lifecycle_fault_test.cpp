// Start and unload against a host that fails them: a logger that cannot be
// created, a hook that cannot be removed, and which configuration is left in
// force after an unload, clean or not.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "config/current_config.h"
#include "plugin/spawn_hook.h"
#include "plugin/spawn_hook_state.h"
#include "support/engine_names.h"
#include "support/plugin_logger.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace plugintest {
namespace {

std::size_t OurDetours() {
  return sim::InstalledDetours(EngineNames::kDinoBeginPlay).size();
}

const LogEntry kHookStays{spdlog::level::err,
                          "BrackwaterKit could not remove its hook on APrimalDinoCharacter.BeginPlay(): it stays in "
                          "place and the next unload tries again"};

TEST_F(PluginUnitTest, LoggerThatCannotBeCreatedLeavesThePluginUnstartedAndSaysSoOnStandardError) {
  sim::CreateWorld();
  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  sim::MakeLogSinksThrow(true);

  testing::internal::CaptureStderr();
  Start("{}");
  const std::string standardError = testing::internal::GetCapturedStderr();

  EXPECT_EQ(standardError,
            "BrackwaterKit could not create its logger; plugin not started: Log sinks are unavailable\n");
  EXPECT_EQ(BrackwaterKit::GlobalPluginLogger(), nullptr);
  EXPECT_EQ(OurDetours(), 0U);
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  EXPECT_TRUE(sim::LogLines().empty());
}

// A hook the host could not remove (its DisableHook answered false) may
// still be in its chain: the plugin says so, keeps it as its own, refuses to
// hook again over it, and removes it at the next unload that succeeds; after
// that a start hooks as usual.
TEST_F(PluginUnitTest, HookThatCouldNotBeRemovedBlocksANewStartUntilAnUnloadRemovesIt) {
  sim::CreateWorld();
  Start("{}");
  sim::MakeRemoveHookFail(true);

  UnloadAsTheHost();

  EXPECT_EQ(OurDetours(), 1U);
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  // The detour left behind runs with the disabled configuration: the game only.
  EXPECT_EQ(ReadEvolution(sim::SpawnActor(sim::Classes().ruzadar)), kClassDefaults);

  Plugin_Init();
  EXPECT_EQ(OurDetours(), 1U);
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{kInitialized,
                                                kHookStays,
                                                {spdlog::level::err,
                                                 "BrackwaterKit is already initialized; Plugin_Init ignored until "
                                                 "Plugin_Unload"}}));

  sim::MakeRemoveHookFail(false);
  UnloadAsTheHost();
  EXPECT_EQ(OurDetours(), 0U);

  Plugin_Init();
  EXPECT_EQ(OurDetours(), 1U);
  EXPECT_EQ(RegisteredOnEveryChannel(), (std::vector<Names>{kDefaultNames, kDefaultNames, kDefaultNames}));
  EXPECT_EQ(ReadEvolution(sim::SpawnActor(sim::Classes().ruzadar)), (Evolution{0.08, 120, 0.25, 40}));
  UnloadAsTheHost();
}

// A refused hook fails the start even when the plugin's slot still holds a
// function from before: the host's answer, not the slot, says whether the
// detour is in.
TEST_F(PluginUnitTest, AHookTheHostRefusesFailsTheStartAlsoWhenTheSlotIsFilledFromBefore) {
  sim::CreateWorld();
  Start("{}");
  UnloadAsTheHost();
  BrackwaterKit::GlobalSpawnHookState().BeginPlayOriginal = &BrackwaterKit::BeginPlayDetour;
  sim::ClearLog();
  sim::FailNextHookInstall();

  Plugin_Init();

  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::critical,
                                                 "BrackwaterKit initialization failed safely: Could not install "
                                                 "APrimalDinoCharacter.BeginPlay()"}}));
  EXPECT_EQ(OurDetours(), 0U);
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_EQ(ReadEvolution(sim::SpawnActor(sim::Classes().ruzadar)), kClassDefaults);
  // Not taken for a running plugin: the next start hooks as usual.
  Plugin_Init();
  EXPECT_EQ(OurDetours(), 1U);
  UnloadAsTheHost();
}

// A detour someone else already took out cannot be removed again: the host
// answers false, but that removal cleared the hook's slot, so the detour is
// not in the chain and no longer the plugin's; the next start hooks as usual.
TEST_F(PluginUnitTest, AHookRemovedBehindThePluginsBackIsNoLongerCountedAsItsOwn) {
  sim::CreateWorld();
  Start("{}");
  ASSERT_TRUE(AsaApi::GetHooks().DisableHook(EngineNames::kDinoBeginPlay,
                                             reinterpret_cast<LPVOID>(&BrackwaterKit::BeginPlayDetour)));
  UnloadAsTheHost();

  Plugin_Init();

  EXPECT_EQ(OurDetours(), 1U);
  EXPECT_EQ(RegisteredOnEveryChannel(), (std::vector<Names>{kDefaultNames, kDefaultNames, kDefaultNames}));
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{kInitialized, kInitialized}));
  EXPECT_EQ(ReadEvolution(sim::SpawnActor(sim::Classes().ruzadar)), (Evolution{0.08, 120, 0.25, 40}));
  UnloadAsTheHost();
}

// An unload leaves the disabled configuration in force whatever the give-back
// did: a detour the host fails to remove keeps running, and with the enabled
// configuration it would take over new spawns nobody gives back.
struct UnloadCase {
  const char* name;
  bool withWorld;
  bool restoreFails;
  bool hookStays;
  bool giveBackThrows = false;  // the world's creatures cannot even be listed
};

void PrintTo(const UnloadCase& value, std::ostream* out) {
  *out << value.name;
}

class UnloadConfigTest : public PluginUnitTest, public testing::WithParamInterface<UnloadCase> {};

TEST_P(UnloadConfigTest, LeavesTheDisabledConfigurationInForce) {
  const UnloadCase& c = GetParam();
  if (c.withWorld) {
    sim::CreateWorld();
  }
  Start(R"({"GrowthMultiplier": 2})");
  AActor* ruzadar = c.withWorld ? sim::SpawnActor(sim::Classes().ruzadar) : nullptr;
  if (c.restoreFails) {
    sim::MakeActorInaccessible(ruzadar);
  }
  sim::MakeRemoveHookFail(c.hookStays);
  const BrackwaterKit::ConfigSnapshot before = BrackwaterKit::AcquireConfig();
  if (c.giveBackThrows) {
    sim::FailNextAllocation();
  }

  UnloadAsTheHost();

  const BrackwaterKit::ConfigSnapshot after = BrackwaterKit::AcquireConfig();
  EXPECT_NE(after, before);
  EXPECT_FALSE(after->Enabled);
  EXPECT_EQ(after->GrowthMultiplier, 4.0);
  EXPECT_EQ(OurDetours(), c.hookStays ? 1U : 0U);
  if (c.withWorld) {
    // Whatever detour is left leaves a new Ruzadar to the game.
    EXPECT_EQ(ReadEvolution(sim::SpawnActor(sim::Classes().ruzadar)), kClassDefaults);
  }
  if (ruzadar != nullptr) {
    sim::RestoreActorAccess(ruzadar);
    const Evolution kept = c.restoreFails || c.giveBackThrows ? Evolution{0.04, 120, 0.25, 40} : kClassDefaults;
    EXPECT_EQ(ReadEvolution(ruzadar), kept);
  }
  sim::MakeRemoveHookFail(false);
  UnloadAsTheHost();
}

INSTANTIATE_TEST_SUITE_P(Unloads, UnloadConfigTest,
                         testing::Values(UnloadCase{"Clean", true, false, false},
                                         UnloadCase{"WithoutAWorld", false, false, false},
                                         UnloadCase{"RestoreFails", true, true, false},
                                         UnloadCase{"RestoreFailsAndHookStays", true, true, true},
                                         UnloadCase{"GiveBackThrows", true, false, false, true}),
                         [](const testing::TestParamInfo<UnloadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace plugintest
