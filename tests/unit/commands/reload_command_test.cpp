// The reload: its reply as a whole string on the paths that succeed, and on
// every refusal the exact message with nothing changed (world, configuration
// in force, counters).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/command_registration.h"
#include "commands/reload_command.h"
#include "config/current_config.h"
#include "tests/unit/plugin/plugin_unit_fixture.h"

namespace plugintest {
namespace {

using BrackwaterKit::AcquireConfig;
using BrackwaterKit::RunReload;
using testsupport::AppliedValues;
using testsupport::StatusLine;

// What each Ruzadar holds under the default file: the vanilla progress of 0.02 times the default
// growth of 4 gives 0.08, next to an interval of 120, a chance of 0.25 and a healing of 40.
const Evolution kConfigured{0.08, 120, 0.25, 40};

// Keeps the Ruzadars a case spawned, in spawn order, so their values can be read back after a
// reload and compared as one vector.
class ReloadTest : public PluginUnitTest {
 protected:
  // A world with `ruzadars` Ruzadars spawned under the default file.
  void StartWithRuzadars(int ruzadars) {
    sim::CreateWorld();
    Start("{}");
    // Spawned after Start, so the plugin claims each one as it appears. That is one match event
    // and one application per Ruzadar, and a reload over the same Ruzadars doubles both counts.
    for (int i = 0; i < ruzadars; ++i) {
      actors_.push_back(sim::SpawnActor(sim::Classes().ruzadar));
    }
  }

  // Reads each tracked Ruzadar's values in the order of actors_, so expected vectors line up index
  // by index.
  std::vector<Evolution> Values() const {
    std::vector<Evolution> values;
    for (AActor* actor : actors_) {
      values.push_back(ReadEvolution(actor));
    }
    return values;
  }

  // Only Ruzadars are pushed here. Raptors and children spawned alongside are left out, so Values
  // never reads them.
  std::vector<AActor*> actors_;
};

// The reload matches both Ruzadars again and reapplies the same values. Match events and
// applications go from 2 to 4, and changed stays 0 because nothing differs. The reload is still
// counted.
TEST_F(ReloadTest, UnchangedFileOnAConfiguredWorldChangesNothingButCountsTheReload) {
  StartWithRuzadars(2);

  EXPECT_EQ(RunReload(),
            "BrackwaterKit reloaded transactionally; matched 2, changed 0, restored 0, external changes preserved 0. " +
                StatusLine({.ownedActors = 2,
                            .counters = {.matchEvents = 4, .applied = 4, .reloads = 1},
                            .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
  EXPECT_EQ(Values(), (std::vector<Evolution>{kConfigured, kConfigured}));
}

TEST_F(ReloadTest, EmptyWorldReportsZerosAndStillCounts) {
  StartWithRuzadars(0);
  // Neither a raptor nor a Ruzadar child is matched, so nothing is owned and no applied values are
  // shown. Only the reload counter moves.
  sim::SpawnActor(sim::Classes().raptor);
  sim::SpawnActor(sim::Classes().ruzadarChild);

  EXPECT_EQ(RunReload(),
            "BrackwaterKit reloaded transactionally; matched 0, changed 0, restored 0, external changes preserved 0. " +
                StatusLine({.counters = {.reloads = 1}}));
}

TEST_F(ReloadTest, NewValuesAreWrittenToEveryRuzadarAndPutInForce) {
  StartWithRuzadars(2);
  server_.WriteConfig(R"({"GrowthMultiplier": 2, "General": {"DebugLogging": true}})");

  EXPECT_EQ(RunReload(),
            "BrackwaterKit reloaded transactionally; matched 2, changed 2, restored 0, external changes preserved 0. " +
                StatusLine({.growth = 2,
                            .ownedActors = 2,
                            .counters = {.matchEvents = 4, .applied = 4, .reloads = 1},
                            .applied = AppliedValues{0.02, {0.04, 120, 0.25, 40}}}));
  // The file's growth of 2 gives 0.02 times 2, so 0.04 is written to both Ruzadars in place of
  // 0.08.
  const Evolution doubled{0.04, 120, 0.25, 40};
  EXPECT_EQ(Values(), (std::vector<Evolution>{doubled, doubled}));
  EXPECT_TRUE(AcquireConfig()->DebugLogging);
}

TEST_F(ReloadTest, EnabledFalseGivesValuesBackAndPreservesExternalChanges) {
  StartWithRuzadars(3);
  // An outside write of 0.05 to the first Ruzadar makes its value an external change. The reload
  // leaves it in place and counts it as preserved, while the other two are written back and
  // counted as both changed and restored.
  sim::SetActorDouble(actors_[0], sim::content::kEvolveAmountPerSurge, 0.05);
  server_.WriteConfig(R"({"General": {"Enabled": false}})");

  // Giving the values back ends ownership, so no owned actors are shown. The six match events are
  // three spawns plus the reload's three matches.
  EXPECT_EQ(
      RunReload(),
      "BrackwaterKit reloaded transactionally; matched 3, changed 2, restored 2, external changes preserved 1. " +
          StatusLine({.enabled = false,
                      .counters = {.matchEvents = 6, .applied = 6, .restored = 2, .externalReleases = 1, .reloads = 1},
                      .applied = AppliedValues{0.02, {0.02, 120, 0.25, 40}}}));
  EXPECT_EQ(Values(), (std::vector<Evolution>{{0.05, 120, 0.25, 40}, kClassDefaults, kClassDefaults}));
}

// A value the plugin took over without writing (it already held what the
// configuration wants, as after an unload that could not give everything
// back and a fresh load) is given back without a write too: such Ruzadars
// count as restored, not as changed.
TEST_F(ReloadTest, AGiveBackThatNeedsNoWriteCountsAsRestoredNotChanged) {
  sim::CreateWorld();
  for (int i = 0; i < 2; ++i) {
    actors_.push_back(sim::SpawnActor(sim::Classes().ruzadar));
    // Set to the configured 0.08 before Start, so the plugin finds the value it wants already in
    // place and owns it without writing.
    sim::SetActorDouble(actors_.back(), sim::content::kEvolveAmountPerSurge, 0.08);
  }
  // Start comes after the spawns, so the start itself matches the Ruzadars, as the assertion below
  // confirms.
  Start("{}");
  ASSERT_EQ(ReadCounters(), (Counters{.matchEvents = 2, .applied = 2}));
  server_.WriteConfig(R"({"General": {"Enabled": false}})");

  EXPECT_EQ(RunReload(),
            "BrackwaterKit reloaded transactionally; matched 2, changed 0, restored 2, external changes preserved 0. " +
                StatusLine({.enabled = false,
                            .counters = {.matchEvents = 4, .applied = 4, .restored = 2, .reloads = 1},
                            .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
  // Giving back restores the value held before ownership, which was already 0.08, so both Ruzadars
  // keep it.
  EXPECT_EQ(Values(), (std::vector<Evolution>{kConfigured, kConfigured}));
}

// The reply is the transaction's error, which names no creature: the log
// says which Ruzadar failed and why.
TEST_F(ReloadTest, AFailedWriteNamesItsRuzadarInTheLog) {
  StartWithRuzadars(2);
  sim::SpawnActor(sim::Classes().raptor);
  actors_.push_back(sim::SpawnActor(sim::Classes().ruzadar));
  // Making the second Ruzadar read-only makes its part of the transaction fail.
  sim::MakeActorReadOnly(actors_[1]);
  server_.WriteConfig(R"({"GrowthMultiplier": 2})");
  // Cleared so that the log holds only what the reload writes.
  sim::ClearLog();

  std::string message;
  try {
    RunReload();
  } catch (const std::exception& error) {
    message = error.what();
  }
  EXPECT_EQ(message, "transaction commit failed");
  EXPECT_EQ(plugintest::PluginLog(),
            (std::vector<plugintest::LogEntry>{
                {spdlog::level::err,
                 testsupport::TransactionFailureLine(2, 4, actors_[1], "Ruzadar property write or readback failed")}}));
  sim::RestoreActorAccess(actors_[1]);
  // Read once access is back. All three still hold 0.08, including the Ruzadar before the failing
  // one, so the failed commit left no doubled value behind.
  EXPECT_EQ(Values(), std::vector<Evolution>(3, kConfigured));
}

TEST_F(ReloadTest, NamesDifferingOnlyInLetterCasePassAndTheHostKeepsTheRegisteredOnes) {
  StartWithRuzadars(1);
  // The names differ from the registered ones only in letter case, so the reload goes ahead. The
  // new spelling is put in force, while the registered names and the host's RCON commands keep the
  // original spelling.
  server_.WriteConfig(R"({"Commands": {"Reload": "brackwaterkit.RELOAD", "Status": "BRACKWATERKIT.status"}})");

  EXPECT_EQ(RunReload(),
            "BrackwaterKit reloaded transactionally; matched 1, changed 0, restored 0, external changes preserved 0. " +
                StatusLine({.ownedActors = 1,
                            .counters = {.matchEvents = 2, .applied = 2, .reloads = 1},
                            .applied = AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
  EXPECT_EQ(AcquireConfig()->Commands.Reload, "brackwaterkit.RELOAD");
  EXPECT_EQ(BrackwaterKit::GlobalRegisteredCommands().Reload, "BrackwaterKit.Reload");
  EXPECT_EQ(sim::RegisteredCommands(sim::CommandChannel::kRcon),
            (std::vector<std::string>{"BrackwaterKit.Reload", "BrackwaterKit.Status"}));
}

TEST_F(ReloadTest, NamesAreNotComparedWhileNoCommandIsRegistered) {
  StartWithRuzadars(0);
  // With the commands unregistered there is no registered name to compare with, so a new reload
  // name is accepted and put in force.
  BrackwaterKit::UnregisterCommands();
  server_.WriteConfig(R"({"Commands": {"Reload": "BrackwaterKit.Refresh"}})");

  EXPECT_EQ(RunReload(),
            "BrackwaterKit reloaded transactionally; matched 0, changed 0, restored 0, external changes preserved 0. " +
                StatusLine({.counters = {.reloads = 1}}));
  EXPECT_EQ(AcquireConfig()->Commands.Reload, "BrackwaterKit.Refresh");
}

// --- Refusals ----------------------------------------------------------------

struct Refusal {
  const char* name;
  std::optional<std::string> file;  // none: config.json removed
  // False means the world is destroyed before the reload.
  bool world;
  // "<missing>" and "<too large>" select a message built further down with the config path.
  std::string message;
};

// Names the case by its name alone, so a failure never prints the whole file text, which for
// OverOneMebibyte is over a mebibyte.
void PrintTo(const Refusal& value, std::ostream* out) {
  *out << value.name;
}

class ReloadRefusalTest : public ReloadTest, public testing::WithParamInterface<Refusal> {};

TEST_P(ReloadRefusalTest, ThrowsTheMessageAndChangesNothing) {
  const Refusal& refusal = GetParam();
  StartWithRuzadars(2);
  // Taken before the file changes, so a refusal can be shown to leave the same snapshot and
  // counters in force.
  const BrackwaterKit::ConfigSnapshot inForce = AcquireConfig();
  const Counters counters = ReadCounters();
  if (refusal.file) {
    server_.WriteConfig(*refusal.file);
  } else {
    server_.RemoveConfig();
  }
  if (!refusal.world) {
    sim::DestroyWorld();
    // Destroyed actors cannot be read, so nothing is tracked and the value check compares empty
    // vectors.
    actors_.clear();
  }

  std::string message;
  try {
    RunReload();
  } catch (const std::exception& error) {
    message = error.what();
  }

  const std::string path = server_.ConfigPath().string();
  const std::string expected = refusal.message == "<missing>" ? "Can't open config.json at " + path
                               : refusal.message == "<too large>"
                                   ? "config.json at " + path + " is larger than 1048576 bytes (1 MiB)"
                                   : refusal.message;
  EXPECT_EQ(message, expected);
  EXPECT_EQ(AcquireConfig(), inForce);
  EXPECT_EQ(ReadCounters(), counters);
  EXPECT_EQ(Values(), std::vector<Evolution>(actors_.size(), kConfigured));
}

const char* const kRenameRefused = "Command names cannot change during reload; restart the server to apply them";

// ValidationErrorBeforeRename shows that a validation error is reported ahead of a rename. In
// OverOneMebibyte, the 23-byte object plus 1048554 spaces makes 1048577 bytes.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ReloadRefusalTest,
    testing::Values(Refusal{"ReloadRenamed",
                            R"({"GrowthMultiplier": 2, "Commands": {"Reload": "BrackwaterKit.Refresh"}})", true,
                            kRenameRefused},
                    Refusal{"StatusRenamed",
                            R"({"GrowthMultiplier": 2, "Commands": {"Status": "BrackwaterKit.Statuses"}})", true,
                            kRenameRefused},
                    Refusal{"NamesSwapped",
                            R"({"GrowthMultiplier": 2, "Commands": {"Reload": "BrackwaterKit.Status",
                                                        "Status": "BrackwaterKit.Reload"}})",
                            true, kRenameRefused},
                    Refusal{"NoWorld", R"({"GrowthMultiplier": 2})", false,
                            "ARK world is not available; configuration was not changed"},
                    Refusal{"ValidationError", R"({"GrowthMultiplier": 40.5})", true,
                            "GrowthMultiplier must be between 0.01 and 40.0"},
                    Refusal{"ValidationErrorBeforeRename",
                            R"({"General": {"Enabled": "no"}, "Commands": {"Reload": "BrackwaterKit.X"}})", true,
                            "General.Enabled must be true or false"},
                    Refusal{"MissingFile", std::nullopt, true, "<missing>"},
                    // Valid JSON, but one byte over the size any real file has room in.
                    Refusal{"OverOneMebibyte", R"({"GrowthMultiplier": 2})" + std::string((1 << 20) - 22, ' '), true,
                            "<too large>"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
}  // namespace plugintest
