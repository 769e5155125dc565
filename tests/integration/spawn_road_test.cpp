// The road of a spawning creature through the real module's hook: which
// actors are Ruzadars, the two applies around the game's own BeginPlay, and
// the game's BeginPlay always running, unchanged, with the same actor.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/integration/module_fixture.h"

namespace plugintest {
namespace {

// Progress is the class default 0.02 scaled by the default growth, 0.02 x 4 = 0.08; the interval,
// chance and healing keep the class values 120, 0.25 and 40.
const Evolution kConfigured{0.08, 120, 0.25, 40};

// Status of a running plugin that has matched nothing yet: no owned actors, every counter zero and
// no applied values.
const std::string kUntouchedStatus = StatusLine({});

// Status after one matched Ruzadar: one owned actor, one match event and one counted apply, with
// the observed baseline progress 0.02 beside the values written.
const std::string kOneRuzadarStatus = StatusLine({.ownedActors = 1,
                                                  .counters = {.matchEvents = 1, .applied = 1},
                                                  .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}});

// The probe must be installed before the world exists so that it records what every later game
// BeginPlay sees.
TEST_F(ModuleTest, RuzadarIsAppliedBeforeAndAfterTheGameBeginPlayAndCountedOnce) {
  GameBeginPlayProbe::Install();
  sim::CreateWorld();
  Start(R"({"General": {"DebugLogging": true},
            "Advanced": {"OverrideSurgeCooldown": true, "SurgeCooldownSeconds": 90}})");

  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);

  // The cooldown override replaces the class interval of 120 with 90, while progress is still 0.02
  // x 4.
  const Evolution configured{0.08, 90, 0.25, 40};
  // One snapshot per game BeginPlay, already holding the configured values, shows that the first
  // apply ran before the game's BeginPlay.
  EXPECT_EQ(GameBeginPlayProbe::SeenByGame(), std::vector<Evolution>{configured});
  EXPECT_EQ(ReadEvolution(ruzadar), configured);
  // The game's BeginPlay ran exactly once, and with the spawned actor itself.
  EXPECT_EQ(sim::BeginPlayCalls(), std::vector<AActor*>{ruzadar});
  EXPECT_EQ(Status(), StatusLine({.ownedActors = 1,
                                  .counters = {.matchEvents = 1, .applied = 1},
                                  .applied = AppliedValues{0.02, {0.08, 90, 0.25, 40}}}));
  // Two applies run, but the log holds a single debug line, just as the status counts a single
  // apply.
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::info, kInitializedLine},
                                                {spdlog::level::info,
                                                 "Applied exact Ruzadar values: progress=0.08, interval=90, "
                                                 "chance=0.25, healing=40"}}));
}

// The debug line's numbers come from the host's {fmt} 4.1 ("{}" of a double
// is printf's "%g"), with the exponent in two digits at least, as MSVC's
// runtime writes it.
TEST_F(ModuleTest, TheDebugLineWritesNumbersAsTheHostsFormatterDoes) {
  sim::CreateWorld();
  // Both values leave printf's fixed form under "%g": 0.00001 has exponent -5, below -4, and 1e9
  // has exponent 9, at least the precision of 6, so they print as 1e-05 and 1e+09.
  Start(R"({"General": {"DebugLogging": true},
            "Advanced": {"OverrideSurgeChance": true, "SurgeChance": 0.00001,
                         "OverrideHealingRequirement": true, "HealingRequiredPerSurge": 1000000000}})");

  sim::SpawnActor(sim::Classes().ruzadar);

  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::info, kInitializedLine},
                                                {spdlog::level::info,
                                                 "Applied exact Ruzadar values: progress=0.08, interval=120, "
                                                 "chance=1e-05, healing=1e+09"}}));
}

TEST_F(ModuleTest, GameBeginPlayResettingAValueMakesTheSecondApplyRebaselineAndRewrite) {
  // The game's BeginPlay for this class writes progress back to the class value, after the first
  // apply has already written its own.
  sim::ResetPropertyOnBeginPlay(sim::Classes().ruzadar, sim::content::kEvolveAmountPerSurge);
  sim::CreateWorld();
  Start("{}");
  AActor* ruzadar = sim::SpawnActorWithoutBeginPlay(sim::Classes().ruzadar);
  // A non-default progress before BeginPlay gives the first apply a baseline that the reset then
  // discards, so the final 0.08 is 0.02 x 4, not 0.03 x 4 = 0.12.
  sim::SetActorDouble(ruzadar, sim::content::kEvolveAmountPerSurge, 0.03);

  sim::BeginPlay(ruzadar);

  EXPECT_EQ(ReadEvolution(ruzadar), kConfigured);
  EXPECT_EQ(Status(), kOneRuzadarStatus);  // no external release counted

  plugin_->Unload();

  // The value the game set in BeginPlay comes back, not the one from before it.
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
}

// One case of the class's Blueprint text: the case name, the wide text the class reports, and
// whether that text must be matched as a Ruzadar.
struct BlueprintText {
  const char* name;
  std::wstring text;
  bool isRuzadar;
};

// Only the case name is printed, so the wide text never reaches test names or failure messages.
void PrintTo(const BlueprintText& value, std::ostream* out) {
  *out << value.name;
}

class BlueprintTextTest : public ModuleTest, public testing::WithParamInterface<BlueprintText> {};

// The class is the Ruzadar class in every case and only its reported text changes, so the verdict
// rests on the text alone.
TEST_P(BlueprintTextTest, OnlyTheExactPathAfterRemovingDefaultMarkersIsARuzadar) {
  sim::CreateWorld();
  Start("{}");
  sim::SetClassBlueprintText(sim::Classes().ruzadar, GetParam().text);

  AActor* actor = sim::SpawnActor(sim::Classes().ruzadar);

  // Whatever the verdict, the game's BeginPlay runs once with the actor.
  EXPECT_EQ(sim::BeginPlayCalls(), std::vector<AActor*>{actor});
  EXPECT_EQ(ReadEvolution(actor), GetParam().isRuzadar ? kConfigured : kClassDefaults);
  EXPECT_EQ(Status(), GetParam().isRuzadar ? kOneRuzadarStatus : kUntouchedStatus);
}

// Shared directory prefix, joined with the adjacent wide literals of each case at compile time.
#define RUZADAR_DIR L"Blueprint'/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"

// Each case's name becomes the suffix of its generated test name.
INSTANTIATE_TEST_SUITE_P(
    Texts, BlueprintTextTest,
    testing::Values(
        BlueprintText{"Exact", RUZADAR_DIR L"Axolotl_Small_Character_BP.Axolotl_Small_Character_BP'", true},
        BlueprintText{"DefaultAfterTheLastPeriod",
                      RUZADAR_DIR L"Axolotl_Small_Character_BP.Default__Axolotl_Small_Character_BP'", true},
        BlueprintText{"DefaultSeveralTimes",
                      L"Blueprint'Default__/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
                      L"Axolotl_Small_Character_BP.Default__Default__Axolotl_Small_Character_BP'",
                      true},
        BlueprintText{"DefaultInLowerCase",
                      RUZADAR_DIR L"Axolotl_Small_Character_BP.default__Axolotl_Small_Character_BP'", false},
        BlueprintText{"DefaultInUpperCase",
                      RUZADAR_DIR L"Axolotl_Small_Character_BP.DEFAULT__Axolotl_Small_Character_BP'", false},
        // Removing the inner marker forms a new one, which stays.
        BlueprintText{"DefaultFormedByTheRemoval",
                      RUZADAR_DIR L"Axolotl_Small_Character_BP.DDefault__efault__Axolotl_Small_Character_BP'", false},
        BlueprintText{"OtherLetterCase",
                      L"Blueprint'/Game/Packs/TidesOfFortune/Dinos/Axolotl/Axolotl_Small/"
                      L"Axolotl_Small_Character_BP.axolotl_Small_Character_BP'",
                      false},
        BlueprintText{"OneCharacterMore", RUZADAR_DIR L"Axolotl_Small_Character_BP.Axolotl_Small_Character_BP_'",
                      false},
        BlueprintText{"OneCharacterFewer", RUZADAR_DIR L"Axolotl_Small_Character_BP.Axolotl_Small_Character_B'", false},
        BlueprintText{"ObjectNameWithoutItsDirectory",
                      L"Blueprint'Axolotl_Small_Character_BP.Axolotl_Small_Character_BP'", false},
        // U+0142 truncated to a byte would be 'B'.
        BlueprintText{"CharacterAbove127", RUZADAR_DIR L"Axolotl_Small_Character_\u0142P.Axolotl_Small_Character_BP'",
                      false},
        // The host prints the class path with "%s": a zero unit ends it, and what follows is never seen.
        BlueprintText{
            "PathEndsAtAZeroUnit",
            std::wstring(RUZADAR_DIR L"Axolotl_Small_Character_BP.Axolotl_Small_Character_BP") + L'\0' + L"Axolotl'",
            true},
        BlueprintText{"Empty", L"", false}),
    [](const testing::TestParamInfo<BlueprintText>& info) { return info.param.name; });

#undef RUZADAR_DIR

// Neither a different species nor a Blueprint subclass of the Ruzadar class matches, yet both
// still reach the game's BeginPlay, in spawn order.
TEST_F(ModuleTest, OtherSpeciesAndTheBlueprintSubclassAreLeftAlone) {
  sim::CreateWorld();
  Start("{}");

  AActor* raptor = sim::SpawnActor(sim::Classes().raptor);
  // The subclass keeps the class defaults untouched, because matching needs the exact class text,
  // not inheritance from it.
  AActor* child = sim::SpawnActor(sim::Classes().ruzadarChild);

  EXPECT_EQ(sim::BeginPlayCalls(), (std::vector<AActor*>{raptor, child}));
  EXPECT_EQ(ReadEvolution(child), kClassDefaults);
  EXPECT_EQ(Status(), kUntouchedStatus);
}

TEST_F(ModuleTest, ActorWithoutClassIsNotARuzadar) {
  sim::CreateWorld();
  Start("{}");
  // The class is cleared between spawn and BeginPlay, so the hook meets an actor that has no class
  // to read a path from.
  AActor* ruzadar = sim::SpawnActorWithoutBeginPlay(sim::Classes().ruzadar);
  sim::ClearActorClass(ruzadar);

  sim::BeginPlay(ruzadar);

  EXPECT_EQ(sim::BeginPlayCalls(), std::vector<AActor*>{ruzadar});
  // An actor without a class is passed straight to the game's BeginPlay and left with its class
  // defaults.
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  EXPECT_EQ(Status(), kUntouchedStatus);
}

TEST_F(ModuleTest, GameBeginPlayThatThrowsPassesThroughAfterTheFirstApply) {
  // The game's BeginPlay for this class throws a std::runtime_error carrying this message.
  sim::ThrowFromBeginPlay(sim::Classes().ruzadar, "Ruzadar refused to begin play");
  sim::CreateWorld();
  Start("{}");
  AActor* ruzadar = sim::SpawnActorWithoutBeginPlay(sim::Classes().ruzadar);

  try {
    sim::BeginPlay(ruzadar);
    ADD_FAILURE() << "the game's exception did not arrive";
  } catch (const std::exception& error) {
    // The exception reaches the caller with its own dynamic type and message, neither wrapped nor
    // swallowed by the hook.
    EXPECT_EQ(typeid(error), typeid(std::runtime_error));
    EXPECT_EQ(std::string(error.what()), "Ruzadar refused to begin play");
  }

  EXPECT_EQ(sim::BeginPlayCalls(), std::vector<AActor*>{ruzadar});
  // Values written by the first apply remain, since the throw comes after it.
  EXPECT_EQ(ReadEvolution(ruzadar), kConfigured);
  // Owned and observed by the first apply; the counted second never ran.
  EXPECT_EQ(Status(), StatusLine({.ownedActors = 1, .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
  // No debug line was logged, because that line belongs to the second apply, which the throw
  // skipped.
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::info, kInitializedLine}}));
}

TEST_F(ModuleTest, DisabledPluginOnlyRunsTheGameBeginPlay) {
  sim::CreateWorld();
  // With the plugin disabled, the hook passes every spawn straight through to the game.
  Start(R"({"General": {"Enabled": false}})");

  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  AActor* raptor = sim::SpawnActor(sim::Classes().raptor);

  EXPECT_EQ(sim::BeginPlayCalls(), (std::vector<AActor*>{ruzadar, raptor}));
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  // The status reports the plugin as disabled, with every counter still at zero.
  EXPECT_EQ(Status(), StatusLine({.enabled = false}));
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::info, kInitializedLine}}));
}

}  // namespace
}  // namespace plugintest
