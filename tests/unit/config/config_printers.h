// Readable GoogleTest output for configuration records, so a failed
// comparison shows the fields instead of raw bytes.
#pragma once

#include <iomanip>
#include <ostream>

#include "config/config.h"

namespace BrackwaterKit {

// GoogleTest finds this overload by argument-dependent lookup, since it sits in the namespace of
// CommandConfig. The string fields are printed in quotes, so an empty or space-padded command
// stays visible in a failure message.
inline void PrintTo(const CommandConfig& commands, std::ostream* out) {
  *out << "{RequireAdmin=" << commands.RequireAdmin << ", Reload=\"" << commands.Reload << "\", Status=\""
       << commands.Status << "\"}";
}

// A precision of 17 digits is enough for any double to print back to its exact value, so two
// multipliers that differ only in the last bit still print differently.
inline void PrintTo(const Config& config, std::ostream* out) {
  *out << std::setprecision(17) << "{Enabled=" << config.Enabled << ", DebugLogging=" << config.DebugLogging
       << ", GrowthMultiplier=" << config.GrowthMultiplier << ", OverrideSurgeChance=" << config.OverrideSurgeChance
       << ", SurgeChance=" << config.SurgeChance << ", OverrideSurgeCooldown=" << config.OverrideSurgeCooldown
       << ", SurgeCooldownSeconds=" << config.SurgeCooldownSeconds
       << ", OverrideHealingRequirement=" << config.OverrideHealingRequirement
       << ", HealingRequiredPerSurge=" << config.HealingRequiredPerSurge << ", Commands=";
  // The nested commands are printed by the overload above, so they look the same inline as they do
  // on their own.
  PrintTo(config.Commands, out);
  *out << "}";
}

}  // namespace BrackwaterKit
