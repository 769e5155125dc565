// The plugin's settings: one immutable record per loaded config.json, shared
// between readers as a ConfigSnapshot and replaced only as a whole.
//
// Contract: a default-constructed Config holds every default, and every Config
// that LoadConfig returns or that is built from the defaults keeps
//   GrowthMultiplier in [0.01, 40], SurgeChance in [0, 1],
//   SurgeCooldownSeconds in [0, 86400], HealingRequiredPerSurge in [0, 1e9],
//   all four finite, both command names valid (command_names.h) and different
//   from each other under ASCII case folding.
// The ranges hold whatever the override flags say. Field names are the JSON
// keys of config.json.
//
// Usage:
//   Config config;                      // the defaults
//   config.GrowthMultiplier = 2.0;
//   ConfigSnapshot snapshot = std::make_shared<const Config>(std::move(config));
#pragma once

#include <memory>
#include <string>

namespace BrackwaterKit {

// The admin commands: whether chat and console callers must be admins, and
// the names the two commands are registered under. Strings hold the bytes the
// JSON parser delivered (UTF-8), never case- or encoding-converted.
struct CommandConfig {
  bool RequireAdmin = true;
  std::string Reload = "BrackwaterKit.Reload";
  std::string Status = "BrackwaterKit.Status";

  bool operator==(const CommandConfig&) const = default;
};

struct Config {
  // "General" section.
  bool Enabled = true;
  bool DebugLogging = false;
  // Top level: factor on the class default progress per surge.
  double GrowthMultiplier = 4.0;
  // "Advanced" section: each value is written only while its flag is on.
  bool OverrideSurgeChance = false;
  double SurgeChance = 0.333;
  bool OverrideSurgeCooldown = false;
  double SurgeCooldownSeconds = 150.0;
  bool OverrideHealingRequirement = false;
  double HealingRequiredPerSurge = 50.0;
  // "Commands" section.
  CommandConfig Commands;

  bool operator==(const Config&) const = default;
};

// Shared, immutable ownership of one Config: each holder keeps the record
// alive, and it is freed when the last holder lets go.
using ConfigSnapshot = std::shared_ptr<const Config>;

}  // namespace BrackwaterKit
