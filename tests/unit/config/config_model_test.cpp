// The record's defaults and the two snapshots built from them: the one in
// force before Plugin_Init and the disabled one used after a failed load and
// at unload.
#include <gtest/gtest.h>

#include "config/command_names.h"
#include "config/config.h"
#include "config/current_config.h"
#include "config_printers.h"

namespace BrackwaterKit {
namespace {

// Every default, each field named with its value.
const Config kDefaults{
    .Enabled = true,
    .DebugLogging = false,
    .GrowthMultiplier = 4.0,
    .OverrideSurgeChance = false,
    .SurgeChance = 0.333,
    .OverrideSurgeCooldown = false,
    .SurgeCooldownSeconds = 150.0,
    .OverrideHealingRequirement = false,
    .HealingRequiredPerSurge = 50.0,
    .Commands = {.RequireAdmin = true, .Reload = "BrackwaterKit.Reload", .Status = "BrackwaterKit.Status"},
};

TEST(ConfigDefaults, DefaultConstructedConfigHoldsEveryDefault) {
  EXPECT_EQ(Config{}, kDefaults);
}

TEST(ConfigDefaults, DefaultCommandNamesPassTheNameRulesAndDiffer) {
  const CommandConfig commands;
  EXPECT_NO_THROW(ValidateCommandName(commands.Reload, "Commands.Reload"));
  EXPECT_NO_THROW(ValidateCommandName(commands.Status, "Commands.Status"));
  EXPECT_FALSE(EqualIgnoringAsciiCase(commands.Reload, commands.Status));
}

TEST(ConfigDefaults, SlotHoldsTheEnabledDefaultsBeforeAnythingIsPublished) {
  const ConfigSnapshot snapshot = AcquireConfig();
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(*snapshot, kDefaults);
}

TEST(ConfigDefaults, DisabledConfigDiffersFromTheDefaultsOnlyInEnabled) {
  const ConfigSnapshot disabled = MakeDisabledConfig();
  ASSERT_NE(disabled, nullptr);
  Config expected = kDefaults;
  expected.Enabled = false;
  EXPECT_EQ(*disabled, expected);
}

TEST(ConfigDefaults, EachDisabledConfigIsANewSnapshotThatLeavesTheSlotAlone) {
  const ConfigSnapshot first = MakeDisabledConfig();
  const ConfigSnapshot second = MakeDisabledConfig();
  EXPECT_NE(first, second);
  EXPECT_TRUE(AcquireConfig()->Enabled);
}

}  // namespace
}  // namespace BrackwaterKit
