// libFuzzer target over reading config.json's text (ParseConfigText, then
// ParseConfig): whatever the bytes, they become a Config that obeys every
// rule, or are refused with a message of the operator's reference
// (docs/operators-reference.md) or the JSON library's own error, quoted
// input capped; never a crash, a leak, a sanitizer report or an exception
// outside the standard family (libFuzzer reports an escaping one as a crash).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/command_names.h"
#include "config/config_parser.h"
#include "config/config_text.h"
#include "config/input_echo.h"

namespace {

using BrackwaterKit::Config;

[[noreturn]] void Violation(const char* what, const std::string& detail) {
  std::fprintf(stderr, "config_reader_fuzzer: %s: %.1000s\n", what, detail.c_str());
  std::abort();
}

// Every fixed message of the configuration reference.
std::set<std::string> ReferenceMessages() {
  std::set<std::string> messages = {
      "config.json must contain a JSON object",
      "General must be an object",
      "Advanced must be an object",
      "Commands must be an object",
      "GrowthMultiplier must be between 0.01 and 40.0",
      "Advanced.SurgeChance must be between 0.0 and 1.0",
      "Advanced.SurgeCooldownSeconds must be between 0 and 86400",
      "Advanced.HealingRequiredPerSurge must be between 0 and 1000000000",
      "Commands.Reload and Commands.Status must be different",
  };
  for (const char* flag :
       {"General.Enabled", "General.DebugLogging", "Advanced.OverrideSurgeChance", "Advanced.OverrideSurgeCooldown",
        "Advanced.OverrideHealingRequirement", "Commands.RequireAdmin"}) {
    messages.insert(std::string(flag) + " must be true or false");
  }
  for (const char* number : {"GrowthMultiplier", "Advanced.SurgeChance", "Advanced.SurgeCooldownSeconds",
                             "Advanced.HealingRequiredPerSurge"}) {
    messages.insert(std::string(number) + " must be a number");
    messages.insert(std::string(number) + " must be finite");
  }
  for (const char* name : {"Commands.Reload", "Commands.Status"}) {
    messages.insert(std::string(name) + " must be a string");
    messages.insert(std::string(name) + " must contain 1 to 64 characters");
    messages.insert(std::string(name) + " must start with BrackwaterKit.");
    messages.insert(std::string(name) + " may contain only letters, numbers, period, underscore, and hyphen");
  }
  return messages;
}

// "<context> contains unknown key: <key>", the key quoted within the cap.
bool IsUnknownKeyMessage(std::string_view message) {
  for (const std::string_view context : {"config.json", "General", "Advanced", "Commands"}) {
    const std::string prefix = std::string(context) + " contains unknown key: ";
    if (message.starts_with(prefix)) {
      std::string_view key = message.substr(prefix.size());
      if (key.ends_with(BrackwaterKit::kEchoEllipsis)) {
        key.remove_suffix(BrackwaterKit::kEchoEllipsis.size());
      }
      return key.size() <= BrackwaterKit::kEchoLimit;
    }
  }
  return false;
}

// The JSON library's own refusal of the same bytes, capped as the reader
// caps it; empty when the library accepts them.
std::string LibraryRefusal(const std::string& text) {
  try {
    static_cast<void>(nlohmann::json::parse(text));
  } catch (const nlohmann::json::exception& error) {
    return BrackwaterKit::CapJsonLibraryEcho(error.what());
  }
  return {};
}

void CheckAccepted(const Config& config) {
  const auto within = [](double value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
  };
  if (!within(config.GrowthMultiplier, 0.01, 40.0) || !within(config.SurgeChance, 0.0, 1.0) ||
      !within(config.SurgeCooldownSeconds, 0.0, 86400.0) ||
      !within(config.HealingRequiredPerSurge, 0.0, 1000000000.0)) {
    Violation("accepted a number out of range", std::to_string(config.GrowthMultiplier));
  }
  try {
    BrackwaterKit::ValidateCommandName(config.Commands.Reload, "Commands.Reload");
    BrackwaterKit::ValidateCommandName(config.Commands.Status, "Commands.Status");
  } catch (const std::exception& error) {
    Violation("accepted a bad command name", error.what());
  }
  if (BrackwaterKit::EqualIgnoringAsciiCase(config.Commands.Reload, config.Commands.Status)) {
    Violation("accepted equal command names", config.Commands.Reload);
  }
}

void CheckRefusal(const std::string& text, const std::string& message) {
  // The longest: a capped token inside the library's longest message.
  if (message.size() > 600) {
    Violation("message too long", message);
  }
  static const std::set<std::string> reference = ReferenceMessages();
  if (reference.count(message) != 0 || IsUnknownKeyMessage(message) ||
      (text.find('\0') != std::string::npos && message.starts_with("config.json has a NUL byte at offset "))) {
    return;
  }
  const std::string library = LibraryRefusal(text);
  if (library.empty() || message != library) {
    Violation("refusal is neither a reference message nor the JSON library's error", message);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    CheckAccepted(BrackwaterKit::ParseConfig(BrackwaterKit::ParseConfigText(text)));
  } catch (const std::exception& error) {
    CheckRefusal(text, error.what());
  }
  return 0;
}
