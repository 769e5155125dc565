// The spawn hook's guards, which the integration road cannot reach through
// the module's two entry points: a lost original function, identification
// that throws, a null actor, applies that fail, and a configuration published
// while the game's BeginPlay runs.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "config/config.h"
#include "config/current_config.h"
#include "plugin/spawn_hook.h"
#include "plugin/spawn_hook_state.h"
#include "tests/support/vocabulary.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace plugintest {
namespace {

using BrackwaterKit::GlobalSpawnHookState;

class SpawnHookTest : public PluginUnitTest {
 protected:
  void SetUp() override {
    sim::CreateWorld();
    Start("{}");
    ASSERT_EQ(PluginLog(), std::vector<LogEntry>{kInitialized});
  }
};

TEST_F(SpawnHookTest, LostOriginalIsReportedAndTheRuzadarStillGetsItsCountedApply) {
  GlobalSpawnHookState().BeginPlayOriginal = nullptr;

  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);

  EXPECT_TRUE(sim::BeginPlayCalls().empty());
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120, 0.25, 40}));
  // matchEvents, applied, restored, externalReleases, failures, reloads.
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 1, .applied = 1, .failures = 1}));
  EXPECT_EQ(
      PluginLog(),
      (std::vector<LogEntry>{
          kInitialized,
          {spdlog::level::err, "Verirez urazaruration failure #1: BeginPlay original function pointer was null"}}));
}

struct IdentificationFailure {
  const char* name;
  void (*arm)();
  std::string reported;
};

void PrintTo(const IdentificationFailure& value, std::ostream* out) {
  *out << value.name;
}

class IdentificationFailureTest : public SpawnHookTest, public testing::WithParamInterface<IdentificationFailure> {};

TEST_P(IdentificationFailureTest, IsReportedAndOnlyTheGameBeginPlayRuns) {
  AActor* ruzadar = sim::SpawnActorWithoutBeginPlay(sim::Classes().ruzadar);
  GetParam().arm();

  sim::BeginPlay(ruzadar);

  EXPECT_EQ(sim::BeginPlayCalls(), std::vector<AActor*>{ruzadar});
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  EXPECT_EQ(ReadCounters(), (Counters{.failures = 1}));
  EXPECT_EQ(PluginLog(),
            (std::vector<LogEntry>{kInitialized,
                                   {spdlog::level::err, "Verirez urazaruration failure #1: " + GetParam().reported}}));
}

INSTANTIATE_TEST_SUITE_P(
    HostFaults, IdentificationFailureTest,
    testing::Values(IdentificationFailure{"TextAllocation", &sim::FailNextAllocation, testsupport::OutOfMemoryText()},
                    IdentificationFailure{"StandardError", [] { sim::MakeClassBlueprintThrow(true); },
                                          "Class Blueprint text is unavailable"},
                    IdentificationFailure{"NonStandardError", [] { sim::MakeClassBlueprintThrowNonStandard(true); },
                                          "unknown exception while identifying a Ruzadar"}),
    [](const testing::TestParamInfo<IdentificationFailure>& info) { return info.param.name; });

TEST_F(SpawnHookTest, NullActorGoesStraightToTheGameBeginPlay) {
  BrackwaterKit::BeginPlayDetour(nullptr);

  EXPECT_EQ(sim::BeginPlayCalls(), std::vector<AActor*>{nullptr});
  EXPECT_EQ(ReadCounters(), Counters{});
  EXPECT_EQ(PluginLog(), std::vector<LogEntry>{kInitialized});
}

TEST_F(SpawnHookTest, BothFailedAppliesAreCountedAndTheGameBeginPlayIsUnaffected) {
  sim::BreakPropertySize(sim::Classes().ruzadar, sim::content::kEvolveSurgeChance, 4);

  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);

  EXPECT_EQ(sim::BeginPlayCalls(), std::vector<AActor*>{ruzadar});
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  EXPECT_EQ(ReadCounters(), (Counters{.failures = 2}));
  // Only the first of a run of failures is logged.
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{kInitialized,
                                                {spdlog::level::err,
                                                 "Verirez urazaruration failure #1: Unexpected Ruzadar "
                                                 "property size: EvolveSurgeChance"}}));
}

void PublishTenfoldGrowth(AActor*) {
  BrackwaterKit::Config config;
  config.GrowthMultiplier = 10.0;
  BrackwaterKit::PublishConfig(std::make_shared<const BrackwaterKit::Config>(config));
}

// A spawn that began under one configuration and applies after another came
// into force writes the newer one: otherwise a reload finishing meanwhile
// would leave this Ruzadar with the values it had just replaced everywhere.
TEST_F(PluginUnitTest, EachApplyWritesTheConfigurationInForceWhenItRuns) {
  // Installed before the plugin's detour, the probe runs inside it, as the
  // game's BeginPlay does, and publishes a new configuration from there.
  plugintest::GameBeginPlayProbe::Install(&PublishTenfoldGrowth);
  sim::CreateWorld();
  Start("{}");

  AActor* first = sim::SpawnActor(sim::Classes().ruzadar);
  AActor* second = sim::SpawnActor(sim::Classes().ruzadar);

  EXPECT_EQ(plugintest::GameBeginPlayProbe::SeenByGame(),
            (std::vector<Evolution>{{0.08, 120, 0.25, 40}, {0.02 * 10.0, 120, 0.25, 40}}));
  EXPECT_EQ(ReadEvolution(first), (Evolution{0.02 * 10.0, 120, 0.25, 40}));
  EXPECT_EQ(ReadEvolution(second), (Evolution{0.02 * 10.0, 120, 0.25, 40}));
  EXPECT_EQ(ReadCounters(), (Counters{.matchEvents = 2, .applied = 2}));
}

}  // namespace
}  // namespace plugintest
