/*
 * Turns a parsed JSON document into a validated Config, starting from a default Config and
 * overwriting only the members that are present. Each section is found with FindSection, which
 * refuses non-objects and unknown keys, and its values are read with ReadBool, ReadString or
 * ReadNumber, each throwing std::invalid_argument with the dotted setting name. Range and name
 * checks run after the values they cover are read, and the first failure ends the parse, so no
 * partial Config is returned.
 */
#include "config/config_parser.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "config/command_names.h"
#include "config/input_echo.h"

namespace BrackwaterKit {
namespace {

std::invalid_argument ConfigError(std::string_view messageName, std::string_view suffix) {
  std::string message(messageName);
  message += suffix;
  return std::invalid_argument(message);
}

// The member named `key`, or null when the object has none.
const nlohmann::json* FindMember(const nlohmann::json& object, std::string_view key) {
  // Lookup is by exact key bytes, so "enabled" does not find "Enabled".
  const auto member = object.find(key);
  return member == object.end() ? nullptr : &*member;
}

// Reads `key` into `field` when present; an absent number keeps its default.
void ReadNumberIfPresent(const nlohmann::json& section, std::string_view key, std::string_view messageName,
                         double& field) {
  // A member of the wrong type throws through ReadNumber; only an absent member keeps the default.
  if (const nlohmann::json* member = FindMember(section, key)) {
    field = ReadNumber(*member, messageName);
  }
}

// The section named `name`, checked to be an object with only `allowed`
// keys, or null when the document has no such section.
const nlohmann::json* FindSection(const nlohmann::json& document, std::string_view name,
                                  std::initializer_list<std::string_view> allowed) {
  const nlohmann::json* section = FindMember(document, name);
  // An absent section is not an error: its reads are skipped and its fields keep their defaults.
  if (section == nullptr) {
    return nullptr;
  }
  if (!section->is_object()) {
    throw ConfigError(name, " must be an object");
  }
  // Keys are checked before any value is read, so a misspelt key such as "Enable" is reported
  // instead of silently leaving a default in place.
  RejectUnknownKeys(*section, allowed, name);
  return section;
}

// The ranges hold for every value, also those whose override is off, so a
// flag switched on later can never expose an out-of-range value.
void CheckAdvancedRanges(const Config& config) {
  // Both ends are inclusive: 0.0 and 1.0 pass, 1.5 throws.
  if (config.SurgeChance < 0.0 || config.SurgeChance > 1.0) {
    throw std::invalid_argument("Advanced.SurgeChance must be between 0.0 and 1.0");
  }
  if (config.SurgeCooldownSeconds < 0.0 || config.SurgeCooldownSeconds > 86400.0) {
    throw std::invalid_argument("Advanced.SurgeCooldownSeconds must be between 0 and 86400");
  }
  if (config.HealingRequiredPerSurge < 0.0 || config.HealingRequiredPerSurge > 1000000000.0) {
    throw std::invalid_argument("Advanced.HealingRequiredPerSurge must be between 0 and 1000000000");
  }
}

}  // namespace

Config ParseConfig(const nlohmann::json& document) {
  if (!document.is_object()) {
    throw std::invalid_argument("config.json must contain a JSON object");
  }
  // Checked before any section, so an unknown top-level key is reported even when GrowthMultiplier
  // is also out of range.
  RejectUnknownKeys(document, {"General", "GrowthMultiplier", "Advanced", "Commands"}, "config.json");

  // Every field starts at its default; the reads below overwrite one only when its key is present.
  Config config;

  if (const nlohmann::json* general = FindSection(document, "General", {"Enabled", "DebugLogging"})) {
    config.Enabled = ReadBool(*general, "Enabled", config.Enabled, "General.Enabled");
    config.DebugLogging = ReadBool(*general, "DebugLogging", config.DebugLogging, "General.DebugLogging");
  }

  ReadNumberIfPresent(document, "GrowthMultiplier", "GrowthMultiplier", config.GrowthMultiplier);
  // Checked at once, so this error comes before any Advanced error; 0.01 and 40.0 pass, 0.005
  // throws.
  if (config.GrowthMultiplier < 0.01 || config.GrowthMultiplier > 40.0) {
    throw std::invalid_argument("GrowthMultiplier must be between 0.01 and 40.0");
  }

  if (const nlohmann::json* advanced =
          FindSection(document, "Advanced",
                      {"OverrideSurgeChance", "SurgeChance", "OverrideSurgeCooldown", "SurgeCooldownSeconds",
                       "OverrideHealingRequirement", "HealingRequiredPerSurge"})) {
    // The flags are read before the values, so a flag of the wrong type is reported before a value
    // of the wrong type.
    config.OverrideSurgeChance =
        ReadBool(*advanced, "OverrideSurgeChance", config.OverrideSurgeChance, "Advanced.OverrideSurgeChance");
    config.OverrideSurgeCooldown =
        ReadBool(*advanced, "OverrideSurgeCooldown", config.OverrideSurgeCooldown, "Advanced.OverrideSurgeCooldown");
    config.OverrideHealingRequirement =
        ReadBool(*advanced, "OverrideHealingRequirement", config.OverrideHealingRequirement,
                 "Advanced.OverrideHealingRequirement");
    ReadNumberIfPresent(*advanced, "SurgeChance", "Advanced.SurgeChance", config.SurgeChance);
    ReadNumberIfPresent(*advanced, "SurgeCooldownSeconds", "Advanced.SurgeCooldownSeconds",
                        config.SurgeCooldownSeconds);
    ReadNumberIfPresent(*advanced, "HealingRequiredPerSurge", "Advanced.HealingRequiredPerSurge",
                        config.HealingRequiredPerSurge);
  }
  // Also runs when Advanced is absent, and then checks the defaults.
  CheckAdvancedRanges(config);

  CommandConfig& commands = config.Commands;
  if (const nlohmann::json* section = FindSection(document, "Commands", {"RequireAdmin", "Reload", "Status"})) {
    commands.RequireAdmin = ReadBool(*section, "RequireAdmin", commands.RequireAdmin, "Commands.RequireAdmin");
    commands.Reload = ReadString(*section, "Reload", commands.Reload, "Commands.Reload");
    commands.Status = ReadString(*section, "Status", commands.Status, "Commands.Status");
  }
  // The defaults are checked too: the rules, not the defaults, are the contract.
  ValidateCommandName(commands.Reload, "Commands.Reload");
  ValidateCommandName(commands.Status, "Commands.Status");
  // The host matches command names ignoring case, so these two would collide.
  if (EqualIgnoringAsciiCase(commands.Reload, commands.Status)) {
    // For example "BrackwaterKit.Reload" and "brackwaterkit.reload" fold to the same bytes and
    // throw here.
    throw std::invalid_argument("Commands.Reload and Commands.Status must be different");
  }

  return config;
}

void RejectUnknownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                       std::string_view context) {
  for (const auto& member : object.items()) {
    const std::string& key = member.key();
    // The match is exact and case-sensitive: "enabled" counts as unknown where "Enabled" is
    // allowed.
    if (std::ranges::find(allowed, key) == allowed.end()) {
      std::string message(context);
      message += " contains unknown key: ";
      message += CapEcho(key);
      throw std::invalid_argument(message);
    }
  }
}

bool ReadBool(const nlohmann::json& section, std::string_view key, bool current, std::string_view messageName) {
  const nlohmann::json* member = FindMember(section, key);
  // Callers pass the field's present value as `current`, so an absent key leaves the default
  // unchanged.
  if (member == nullptr) {
    return current;
  }
  // Nothing is converted: the string "true" or the number 1 is refused.
  if (!member->is_boolean()) {
    throw ConfigError(messageName, " must be true or false");
  }
  return member->get<bool>();
}

std::string ReadString(const nlohmann::json& section, std::string_view key, const std::string& current,
                       std::string_view messageName) {
  const nlohmann::json* member = FindMember(section, key);
  if (member == nullptr) {
    return current;
  }
  if (!member->is_string()) {
    throw ConfigError(messageName, " must be a string");
  }
  // The bytes are copied as the parser delivered them; ParseConfig validates the names afterwards.
  return member->get<std::string>();
}

double ReadNumber(const nlohmann::json& member, std::string_view messageName) {
  // Integers and floating-point numbers both pass; an integer such as 2 becomes 2.0.
  if (!member.is_number()) {
    throw ConfigError(messageName, " must be a number");
  }
  const double value = member.get<double>();
  if (!std::isfinite(value)) {
    throw ConfigError(messageName, " must be finite");
  }
  return value;
}

}  // namespace BrackwaterKit
