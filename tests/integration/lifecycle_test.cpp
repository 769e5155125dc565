// Plugin_Init and Plugin_Unload of the real module: what a start leaves in
// the host (hook, commands, configured Ruzadars, log lines) on the normal
// path, with a bad config.json, and when a step fails; and what an unload
// gives back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/integration/module_fixture.h"

namespace plugintest {
namespace {

using testsupport::BuiltPluginPath;

// Every plugin line in the ring is "<MM/DD/YY> <HH:MM> [BrackwaterKit][<level>] <message>".
void ExpectPatternedLines(const std::vector<std::string>& levelAndMessage) {
  // Reads the plugin's lines as the host rendered them, so the date, time and tag prefix are
  // checked here too, unlike the LogEntry comparisons that look only at level and message.
  const std::vector<sim::LogRecord> records = plugintest::PluginLogRecords();
  // ASSERT stops the function on a count mismatch, before the loop reads levelAndMessage[i] for
  // every record.
  ASSERT_EQ(records.size(), levelAndMessage.size());
  // The pattern covers only the date, time and tag. The level bracket stays in the remainder, so
  // each expected entry must spell it out, as in "[info] ...".
  const std::regex stamp(R"(\d{2}/\d{2}/\d{2} \d{2}:\d{2} \[BrackwaterKit\])");
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::smatch match;
    // match_continuous anchors the stamp at the start of the line, so a stamp appearing later
    // inside a message cannot satisfy the check.
    ASSERT_TRUE(std::regex_search(records[i].line, match, stamp, std::regex_constants::match_continuous))
        << records[i].line;
    // Whatever follows the prefix must match exactly. For example, "01/02/03 04:05
    // [BrackwaterKit][info] X" leaves "[info] X".
    EXPECT_EQ(records[i].line.substr(match.length()), levelAndMessage[i]);
  }
}

// Four actors exist before the start: two Ruzadars, one of the Ruzadar child class, and a raptor.
// The start must configure only the two Ruzadars.
TEST_F(ModuleTest, StartConfiguresRuzadarsAlreadyInTheWorldAndUnloadGivesEverythingBack) {
  sim::CreateWorld();
  AActor* first = sim::SpawnActor(sim::Classes().ruzadar);
  AActor* child = sim::SpawnActor(sim::Classes().ruzadarChild);
  sim::SpawnActor(sim::Classes().raptor);
  AActor* second = sim::SpawnActor(sim::Classes().ruzadar);

  // Growth 2, a surge chance override and renamed commands, so every configured value and both
  // command names differ from the defaults.
  Start(R"({"GrowthMultiplier": 2,
            "Advanced": {"OverrideSurgeChance": true, "SurgeChance": 0.5},
            "Commands": {"Reload": "BrackwaterKit.Refresh", "Status": "BrackwaterKit.Info"}})");

  // 0.04 is the base 0.02 (shown in the status line) times GrowthMultiplier 2. 0.5 comes from the
  // SurgeChance override, and 120 and 40 are left as they were.
  const Evolution configured{0.04, 120, 0.5, 40};
  EXPECT_EQ(ReadEvolution(first), configured);
  EXPECT_EQ(ReadEvolution(second), configured);
  // The child-class actor keeps class defaults, which is why the status line below counts 2 owned
  // actors, not 3.
  EXPECT_EQ(ReadEvolution(child), kClassDefaults);
  EXPECT_EQ(sim::InstalledDetours(kBeginPlay).size(), 1U);
  const Names names{"BrackwaterKit.Refresh", "BrackwaterKit.Info"};
  // Each of the three channels carries exactly the two renamed commands. The default names are not
  // registered beside them.
  EXPECT_EQ(RegisteredOnEveryChannel(), (std::vector<Names>{names, names, names}));
  // The renamed status command answers, and 2 match events and 2 applications come from the two
  // Ruzadars already in the world.
  EXPECT_EQ(Rcon("BrackwaterKit.Info"), StatusLine({.growth = 2,
                                                    .ownedActors = 2,
                                                    .counters = {.matchEvents = 2, .applied = 2},
                                                    .applied = AppliedValues{0.02, {0.04, 120, 0.5, 40}}}));
  // A clean start writes a single info line.
  ExpectPatternedLines({std::string("[info] ") + kInitializedLine});

  // Unload returns both Ruzadars to class defaults, removes the hook and the commands, and adds no
  // log line of its own.
  plugin_->Unload();

  EXPECT_EQ(ReadEvolution(first), kClassDefaults);
  EXPECT_EQ(ReadEvolution(second), kClassDefaults);
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_TRUE(sim::InstalledDetours(kBeginPlay).empty());
  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::info, kInitializedLine}}));
}

struct BadConfig {
  const char* name;
  std::optional<std::string> file;  // none: no config.json at all
  std::string error;                // "" for the missing file's message
};

// Makes gtest print a parameter by its name only, instead of dumping its raw bytes.
void PrintTo(const BadConfig& value, std::ostream* out) {
  *out << value.name;
}

class BadConfigTest : public ModuleTest, public testing::WithParamInterface<BadConfig> {};

// A bad config still yields a running plugin: the hook and the default command names are
// installed, and only the Ruzadar changes are withheld until a reload succeeds.
TEST_P(BadConfigTest, StartsDisabledWithDefaultCommandsUntilAReloadFixesIt) {
  sim::CreateWorld();
  AActor* early = sim::SpawnActor(sim::Classes().ruzadar);
  if (GetParam().file) {
    server_.WriteConfig(*GetParam().file);
  }

  plugin_->Init();

  // An empty error stands for the missing-file message. That message contains the temporary server
  // path, which is only known once the test runs.
  const std::string error =
      GetParam().error.empty() ? "Can't open config.json at " + server_.ConfigPath().string() : GetParam().error;
  // The critical line comes before the initialized line, so the load failure is reported during
  // Init and does not abort it.
  ExpectPatternedLines({"[critical] Config load failed; plugin is safely disabled: " + error,
                        std::string("[info] ") + kInitializedLine});
  EXPECT_EQ(PluginLog(),
            (std::vector<LogEntry>{{spdlog::level::critical, "Config load failed; plugin is safely disabled: " + error},
                                   {spdlog::level::info, kInitializedLine}}));
  EXPECT_EQ(sim::InstalledDetours(kBeginPlay).size(), 1U);
  EXPECT_EQ(RegisteredOnEveryChannel(), (std::vector<Names>{kDefaultNames, kDefaultNames, kDefaultNames}));

  AActor* late = sim::SpawnActor(sim::Classes().ruzadar);
  // The original BeginPlay still runs for each spawn, before and after Init, while the plugin is
  // disabled.
  EXPECT_EQ(sim::BeginPlayCalls(), (std::vector<AActor*>{early, late}));
  EXPECT_EQ(ReadEvolution(early), kClassDefaults);
  EXPECT_EQ(ReadEvolution(late), kClassDefaults);
  EXPECT_EQ(Status(), StatusLine({.enabled = false}));

  // The empty object is valid, so the reload configures both Ruzadars. Its values give 0.08 from
  // the base 0.02.
  server_.WriteConfig("{}");
  EXPECT_EQ(Rcon("BrackwaterKit.Reload"),
            "BrackwaterKit reloaded transactionally; matched 2, changed 2, restored 0, external changes preserved 0. " +
                StatusLine({.ownedActors = 2,
                            .counters = {.matchEvents = 2, .applied = 2, .reloads = 1},
                            .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
}

// The names become the test suffixes. "Invalid" sets GrowthMultiplier 0, below the 0.01 minimum.
INSTANTIATE_TEST_SUITE_P(Files, BadConfigTest,
                         testing::Values(BadConfig{"Missing", std::nullopt, ""},
                                         BadConfig{"Invalid", R"({"GrowthMultiplier": 0})",
                                                   "GrowthMultiplier must be between 0.01 and 40.0"}),
                         [](const testing::TestParamInfo<BadConfig>& info) { return info.param.name; });

struct HookFault {
  const char* name;
  void (*arm)();
};

void PrintTo(const HookFault& value, std::ostream* out) {
  *out << value.name;
}

class HookFaultTest : public ModuleTest, public testing::WithParamInterface<HookFault> {};

// When the BeginPlay hook cannot be installed, the start fails as a whole: no commands, no hook,
// and no initialized line.
TEST_P(HookFaultTest, StartFailsSafelyWithoutHookOrCommands) {
  sim::CreateWorld();
  GetParam().arm();

  // The config is valid, so the hook fault armed above is the only cause of failure.
  Start("{}");

  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::critical,
                                                 "BrackwaterKit initialization failed safely: Could not install "
                                                 "APrimalDinoCharacter.BeginPlay()"}}));
  // A hook that was installed with an empty slot has been removed again.
  EXPECT_TRUE(sim::InstalledDetours(kBeginPlay).empty());
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  // A Ruzadar spawned after the failed start still gets its original BeginPlay and keeps class
  // defaults.
  EXPECT_EQ(sim::BeginPlayCalls(), std::vector<AActor*>{ruzadar});
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);

  // Unloading after a failed start must add no log line and must not fail.
  plugin_->Unload();

  EXPECT_EQ(PluginLog().size(), 1U);
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
}

INSTANTIATE_TEST_SUITE_P(Faults, HookFaultTest,
                         testing::Values(HookFault{"InstallFails", &sim::FailNextHookInstall},
                                         HookFault{"SlotLeftNull", &sim::LeaveNextHookSlotNull}),
                         [](const testing::TestParamInfo<HookFault>& info) { return info.param.name; });

struct WorldFault {
  const char* name;
  void (*arm)(AActor*);
  std::string error;   // what the start's failure line carries
  std::string reason;  // what the line naming the third Ruzadar says of it
};

void PrintTo(const WorldFault& value, std::ostream* out) {
  *out << value.name;
}

class WorldFaultTest : public ModuleTest, public testing::WithParamInterface<WorldFault> {};

// The start fails while applying values to Ruzadars already in the world. The whole transaction is
// undone, and the hook and commands are removed again.
TEST_P(WorldFaultTest, StartFailingInTheWorldReapplyLeavesEveryRuzadarAsItWas) {
  sim::CreateWorld();
  AActor* first = sim::SpawnActor(sim::Classes().ruzadar);
  AActor* second = sim::SpawnActor(sim::Classes().ruzadar);
  AActor* third = sim::SpawnActor(sim::Classes().ruzadar);
  // The second Ruzadar starts with a value of its own, 0.03, so the rollback is shown to restore
  // that value rather than the class default.
  sim::SetActorDouble(second, sim::content::kEvolveAmountPerSurge, 0.03);
  GetParam().arm(third);

  Start("{}");

  // Which Ruzadar stopped the start, then the start's own failure line.
  EXPECT_EQ(PluginLog(),
            (std::vector<LogEntry>{
                {spdlog::level::err, testsupport::TransactionFailureLine(3, 3, third, GetParam().reason)},
                {spdlog::level::critical, "BrackwaterKit initialization failed safely: " + GetParam().error}}));
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_TRUE(sim::InstalledDetours(kBeginPlay).empty());
  // Access is given back first so the third Ruzadar's values can be read at all.
  sim::RestoreActorAccess(third);
  EXPECT_EQ(ReadEvolution(first), kClassDefaults);
  EXPECT_EQ(ReadEvolution(second), (Evolution{0.03, 120, 0.25, 40}));
  EXPECT_EQ(ReadEvolution(third), kClassDefaults);

  plugin_->Unload();

  // Unload adds nothing to the two start lines. The second Ruzadar's own 0.03 survives, since the
  // failed start never took ownership of it.
  EXPECT_EQ(PluginLog().size(), 2U);
  EXPECT_EQ(ReadEvolution(second), (Evolution{0.03, 120, 0.25, 40}));
}

INSTANTIATE_TEST_SUITE_P(Faults, WorldFaultTest,
                         testing::Values(
                             // Planning reads every Ruzadar before anything is written.
                             WorldFault{"ThirdUnreadable", &sim::MakeActorInaccessible,
                                        "Could not read finite Ruzadar instance values",
                                        "Could not read finite Ruzadar instance values"},
                             // The first two are committed, then undone newest first; nothing
                             // landed on the read-only third, so its own rollback is complete.
                             WorldFault{"ThirdReadOnly", &sim::MakeActorReadOnly, "transaction commit failed",
                                        "Ruzadar property write or readback failed"}),
                         [](const testing::TestParamInfo<WorldFault>& info) { return info.param.name; });

// The host can load the running module again (the same file under another
// letter case on Windows): that load is refused with an error the host
// reports, and the first start goes on alone.
TEST_F(ModuleTest, SecondInitWhileRunningIsRefusedAndTheFirstStartKeepsWorking) {
  sim::CreateWorld();
  Start(R"({"GrowthMultiplier": 2})");
  const std::string refusal =
      "BrackwaterKit is already running in this process; this second load of its module is refused";
  // The second Init must throw std::runtime_error carrying the refusal text. The same text also
  // goes to the log at err level.
  try {
    plugin_->Init();
    ADD_FAILURE() << "the second Plugin_Init was taken";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(error.what(), refusal);
  }

  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{
                             {spdlog::level::info, kInitializedLine},
                             {spdlog::level::err, refusal},
                         }));
  // The refused load adds no second detour and registers no command twice; each channel still has
  // one set of default names.
  EXPECT_EQ(sim::InstalledDetours(kBeginPlay).size(), 1U);
  EXPECT_EQ(RegisteredOnEveryChannel(), std::vector<Names>(3, kDefaultNames));

  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  // The first start keeps working: a new Ruzadar gets growth 2, which makes 0.04.
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.04, 120, 0.25, 40}));

  plugin_->Unload();
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
  EXPECT_TRUE(sim::InstalledDetours(kBeginPlay).empty());
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
}

TEST_F(ModuleTest, UnloadWithoutAWorldRestoresNothingAndLogsNothing) {
  // No world exists, so there are no actors to configure now or to restore at unload.
  Start("{}");

  plugin_->Unload();

  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::info, kInitializedLine}}));
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_TRUE(sim::InstalledDetours(kBeginPlay).empty());
  // A world created after the unload spawns a Ruzadar that keeps class defaults, because the hook
  // is gone.
  sim::CreateWorld();
  EXPECT_EQ(ReadEvolution(sim::SpawnActor(sim::Classes().ruzadar)), kClassDefaults);
}

TEST_F(ModuleTest, StartMeetingAFailureOfUnknownKindFailsSafely) {
  sim::CreateWorld();
  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  // Identifying the actor throws something that is not a std::exception. That yields the "unknown"
  // wording both in the transaction line and in the start's failure line.
  sim::MakeClassBlueprintThrowNonStandard(true);

  Start("{}");

  EXPECT_EQ(
      PluginLog(),
      (std::vector<LogEntry>{
          {spdlog::level::err, testsupport::TransactionFailureLine(1, 1, ruzadar, "unknown non-standard exception")},
          {spdlog::level::critical, "BrackwaterKit initialization failed with an unknown error"}}));
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_TRUE(sim::InstalledDetours(kBeginPlay).empty());
  EXPECT_EQ(ReadEvolution(ruzadar), kClassDefaults);
}

struct RestoreFault {
  const char* name;
  void (*arm)(AActor*);
  std::vector<LogEntry> log;  // after the start's line
};

void PrintTo(const RestoreFault& value, std::ostream* out) {
  *out << value.name;
}

class RestoreFaultTest : public ModuleTest, public testing::WithParamInterface<RestoreFault> {};

// This Ruzadar is configured through the hook after the start, and is then broken so that its
// restoration fails at unload.
TEST_P(RestoreFaultTest, UnloadStillRemovesCommandsAndHook) {
  sim::CreateWorld();
  Start("{}");
  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  GetParam().arm(ruzadar);

  plugin_->Unload();

  std::vector<LogEntry> log{{spdlog::level::info, kInitializedLine}};
  // Expected log: the start's line, then the parameter's lines.
  log.insert(log.end(), GetParam().log.begin(), GetParam().log.end());
  EXPECT_EQ(PluginLog(), log);
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_TRUE(sim::InstalledDetours(kBeginPlay).empty());
  // Every fault kind is cleared whichever one was armed, so that the values can be read. They are
  // still the plugin's 0.08, because the restoration failed.
  sim::RestoreActorAccess(ruzadar);
  sim::MakeClassBlueprintThrow(false);
  sim::MakeClassBlueprintThrowNonStandard(false);
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.08, 120, 0.25, 40}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RestoreFaultTest,
    testing::Values(RestoreFault{"Unreadable",
                                 &sim::MakeActorInaccessible,
                                 {{spdlog::level::err,
                                   "BrackwaterKit unload restoration failed for 1 of 1 Ruzadars: Could not read "
                                   "finite Ruzadar instance values"}}},
                    // An actor that cannot even be identified might be a Ruzadar: it counts as not restored,
                    // whatever kind of exception the identification threw.
                    RestoreFault{"StandardKind",
                                 [](AActor*) { sim::MakeClassBlueprintThrow(true); },
                                 {{spdlog::level::err,
                                   "BrackwaterKit unload restoration failed for 1 of 1 Ruzadars: Class Blueprint "
                                   "text is unavailable"}}},
                    RestoreFault{"UnknownKind",
                                 [](AActor*) { sim::MakeClassBlueprintThrowNonStandard(true); },
                                 {{spdlog::level::err,
                                   "BrackwaterKit unload restoration failed for 1 of 1 Ruzadars: unknown "
                                   "non-standard exception"}}}),
    [](const testing::TestParamInfo<RestoreFault>& info) { return info.param.name; });

// One creature that cannot be restored costs only itself: every other
// Ruzadar gets its values back. The host then frees the module, and with it
// all the plugin knew: a later load is a fresh module that takes what the
// failed ones still hold as their own.
TEST_F(ModuleTest, UnloadGivesBackEveryRuzadarItCanAndALaterLoadTakesTheOthersAsTheirOwn) {
  sim::CreateWorld();
  std::vector<AActor*> ruzadars;
  for (int i = 0; i < 5; ++i) {
    ruzadars.push_back(sim::SpawnActor(sim::Classes().ruzadar));
  }
  Start("{}");
  const Evolution owned{0.08, 120, 0.25, 40};
  // An infinite interval makes this Ruzadar fail the finite read just as the inaccessible fourth
  // does, giving "2 of 5" (indexes 1 and 3).
  sim::SetActorDouble(ruzadars[1], sim::content::kEvolveSurgeInterval, std::numeric_limits<double>::infinity());
  sim::MakeActorInaccessible(ruzadars[3]);

  plugin_->Unload();

  EXPECT_EQ(PluginLog(), (std::vector<LogEntry>{{spdlog::level::info, kInitializedLine},
                                                {spdlog::level::err,
                                                 "BrackwaterKit unload restoration failed for 2 of 5 Ruzadars: "
                                                 "Could not read finite Ruzadar instance values"}}));
  for (const std::size_t restored : {0U, 2U, 4U}) {
    EXPECT_EQ(ReadEvolution(ruzadars[restored]), kClassDefaults) << "Ruzadar " << restored;
  }
  // The failed Ruzadar keeps the plugin's 0.08 beside the infinity it was given.
  EXPECT_EQ(ReadEvolution(ruzadars[1]), (Evolution{0.08, std::numeric_limits<double>::infinity(), 0.25, 40}));
  sim::RestoreActorAccess(ruzadars[3]);
  EXPECT_EQ(ReadEvolution(ruzadars[3]), owned);
  EXPECT_EQ(RegisteredOnEveryChannel(), kNothingRegistered);
  EXPECT_TRUE(sim::InstalledDetours(kBeginPlay).empty());

  // A later load, as the host makes it: a new module from the file.
  sim::SetActorDouble(ruzadars[1], sim::content::kEvolveSurgeInterval, 120);
  // The module file is copied into its own folder, and that copy is what the later load opens.
  const std::filesystem::path copy =
      server_.Root() / "later-load" / std::filesystem::path(BuiltPluginPath()).filename();
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(BuiltPluginPath(), copy);
  const std::unique_ptr<simserver::PluginModule> later = testsupport::OpenPlugin(copy.string());
  later->Init();
  // All five count as matched and applied, including indexes 1 and 3, which still hold the earlier
  // 0.08. The fresh start records that 0.08 as their own value.
  EXPECT_THAT(Status(), testing::HasSubstr("owned-actors=5, match-events=5, applied=5,")) << "a fresh start";
  later->Unload();

  for (const std::size_t restored : {0U, 2U, 4U}) {
    EXPECT_EQ(ReadEvolution(ruzadars[restored]), kClassDefaults) << "Ruzadar " << restored;
  }
  // Index 1's interval was reset to 120 before the later load, so it reads as finite again. It
  // gets back the 0.08 the later start saw as its own, not the class defaults.
  EXPECT_EQ(ReadEvolution(ruzadars[1]), owned) << "the plugin's value, given back as the creature's own";
  EXPECT_EQ(ReadEvolution(ruzadars[3]), owned);
}

}  // namespace
}  // namespace plugintest
