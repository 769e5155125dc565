/*
 * Turns a Config back into config.json's layout by assigning each field under its section and key.
 * ordered_json keeps keys in the order they are first assigned, so sections and keys come out in
 * the order written below. GrowthMultiplier sits at the top level, outside any section, while
 * Commands reads its three values from the nested Commands member.
 */
#include "effective_config.h"

namespace configcheck {

nlohmann::ordered_json EffectiveConfigJson(const BrackwaterKit::Config& config) {
  nlohmann::ordered_json json;
  json["General"]["Enabled"] = config.Enabled;
  json["General"]["DebugLogging"] = config.DebugLogging;
  json["GrowthMultiplier"] = config.GrowthMultiplier;
  json["Advanced"]["OverrideSurgeChance"] = config.OverrideSurgeChance;
  json["Advanced"]["SurgeChance"] = config.SurgeChance;
  json["Advanced"]["OverrideSurgeCooldown"] = config.OverrideSurgeCooldown;
  json["Advanced"]["SurgeCooldownSeconds"] = config.SurgeCooldownSeconds;
  json["Advanced"]["OverrideHealingRequirement"] = config.OverrideHealingRequirement;
  json["Advanced"]["HealingRequiredPerSurge"] = config.HealingRequiredPerSurge;
  json["Commands"]["RequireAdmin"] = config.Commands.RequireAdmin;
  json["Commands"]["Reload"] = config.Commands.Reload;
  json["Commands"]["Status"] = config.Commands.Status;
  return json;
}

}  // namespace configcheck
