/*
 * Reads the host's config.json from the server directory into a HostSettings, starting from the
 * struct's defaults and overwriting only the settings that are present. The file goes through
 * ReadFileContents with links followed and a 1 MiB cap. A missing file, a top-level value that is
 * not an object, or one without "settings" keeps the defaults. Any other file problem, text that
 * is not JSON, or a setting of the wrong type becomes a std::runtime_error that starts with the
 * display path.
 */
#include "sim/server/host_settings.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/server/module_files.h"

namespace simserver {
namespace {

// The host's settings are a few lines; a file past this is not one, and is
// refused before it is read.
constexpr std::uint64_t kMaxHostConfigBytes = 1024 * 1024;

// Returns `fallback` when `name` is absent. When the member-function check `isType` fails, it
// throws naming the setting and the expected type. Otherwise it converts with get<Value>. The
// check comes before get, so a wrong type gets this message rather than the JSON library's.
template <typename Value>
Value Setting(const nlohmann::json& settings, const char* name, bool (nlohmann::json::*isType)() const noexcept,
              Value fallback, const char* typeName, const std::string& file) {
  const auto found = settings.find(name);
  if (found == settings.end()) {
    return fallback;
  }
  if (!((*found).*isType)()) {
    throw std::runtime_error(file + ": settings." + name + " must be " + typeName);
  }
  return found->get<Value>();
}

}  // namespace

HostSettings ReadHostSettings(const std::filesystem::path& serverDir) {
  HostSettings settings;
  const std::filesystem::path file = serverDir / "config.json";
  const std::string shown = DisplayPath(file);
  const FileContents contents = ReadFileContents(file, Links::kFollow, true, kMaxHostConfigBytes);
  if (contents.problem == FileProblem::kMissing) {
    return settings;
  }
  if (contents.problem != FileProblem::kNone) {
    throw std::runtime_error(shown + " " + DescribeProblem(contents));
  }
  // What the JSON library refuses (the text, a StaticLogPath that is not a
  // string) is reported in its own words.
  try {
    const nlohmann::json json = nlohmann::json::parse(contents.bytes);
    // A top-level array or scalar, or an object without "settings", is treated like a missing
    // file.
    if (!json.is_object() || !json.contains("settings")) {
      return settings;
    }
    const nlohmann::json& section = json.at("settings");
    if (!section.is_object()) {
      throw std::runtime_error(shown + ": \"settings\" is not an object");
    }
    settings.staticLogPath = section.value("StaticLogPath", std::string());
    settings.automaticPluginReloading = Setting(section, "AutomaticPluginReloading", &nlohmann::json::is_boolean,
                                                settings.automaticPluginReloading, "true or false", shown);
    // Checks happen on the host's one-second timer, and a day is plenty.
    const double seconds = Setting(section, "AutomaticPluginReloadSeconds", &nlohmann::json::is_number,
                                   static_cast<double>(settings.automaticPluginReloadSeconds), "a number", shown);
    // For example, 0.5 clamps to 1 and 100000 clamps to 86400; 2.9 stays in range and the int
    // conversion then truncates it to 2.
    settings.automaticPluginReloadSeconds = static_cast<int>(std::clamp(seconds, 1.0, 86400.0));
    settings.saveWorldBeforePluginReload = Setting(section, "SaveWorldBeforePluginReload", &nlohmann::json::is_boolean,
                                                   settings.saveWorldBeforePluginReload, "true or false", shown);
    // Unlike the Setting calls, value() leaves a non-string DefaultMessaging to the library, whose
    // type_error the catch below reports.
    settings.defaultMessaging = section.value("DefaultMessaging", settings.defaultMessaging);
    settings.hooksDoNotThrow = Setting(section, "HooksDoNotThrow", &nlohmann::json::is_boolean,
                                       settings.hooksDoNotThrow, "true or false", shown);
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error(shown + ": " + error.what());
  }
  return settings;
}

}  // namespace simserver
