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

TEST(ConfigDefaults, DefaultConstructedConfigHoldsEveryDefault) {
  const Config config;
  EXPECT_TRUE(config.Enabled);
  EXPECT_FALSE(config.DebugLogging);
  EXPECT_EQ(config.GrowthMultiplier, 4.0);
  EXPECT_FALSE(config.OverrideSurgeChance);
  EXPECT_EQ(config.SurgeChance, 0.333);
  EXPECT_FALSE(config.OverrideSurgeCooldown);
  EXPECT_EQ(config.SurgeCooldownSeconds, 150.0);
  EXPECT_FALSE(config.OverrideHealingRequirement);
  EXPECT_EQ(config.HealingRequiredPerSurge, 50.0);
  EXPECT_TRUE(config.Commands.RequireAdmin);
  EXPECT_EQ(config.Commands.Reload, "BrackwaterKit.Reload");
  EXPECT_EQ(config.Commands.Status, "BrackwaterKit.Status");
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
  EXPECT_EQ(*snapshot, Config{});
  EXPECT_TRUE(snapshot->Enabled);
}

TEST(ConfigDefaults, DisabledConfigDiffersFromTheDefaultsOnlyInEnabled) {
  const ConfigSnapshot disabled = MakeDisabledConfig();
  ASSERT_NE(disabled, nullptr);
  EXPECT_FALSE(disabled->Enabled);
  EXPECT_FALSE(disabled->DebugLogging);
  EXPECT_EQ(disabled->GrowthMultiplier, 4.0);
  EXPECT_FALSE(disabled->OverrideSurgeChance);
  EXPECT_EQ(disabled->SurgeChance, 0.333);
  EXPECT_FALSE(disabled->OverrideSurgeCooldown);
  EXPECT_EQ(disabled->SurgeCooldownSeconds, 150.0);
  EXPECT_FALSE(disabled->OverrideHealingRequirement);
  EXPECT_EQ(disabled->HealingRequiredPerSurge, 50.0);
  EXPECT_TRUE(disabled->Commands.RequireAdmin);
  EXPECT_EQ(disabled->Commands.Reload, "BrackwaterKit.Reload");
  EXPECT_EQ(disabled->Commands.Status, "BrackwaterKit.Status");
}

TEST(ConfigDefaults, EachDisabledConfigIsANewSnapshotThatLeavesTheSlotAlone) {
  const ConfigSnapshot first = MakeDisabledConfig();
  const ConfigSnapshot second = MakeDisabledConfig();
  EXPECT_NE(first, second);
  EXPECT_TRUE(AcquireConfig()->Enabled);
}

}  // namespace
}  // namespace BrackwaterKit
