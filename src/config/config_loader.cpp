#include "config/config_loader.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "config/config_parser.h"
#include "host/tools.h"

namespace BrackwaterKit {

std::string ConfigFilePath() {
  // Plain concatenation: the host reports the directory without a trailing
  // separator, and the same text works on Windows and here.
  return AsaApi::Tools::GetCurrentDir() + "/ArkApi/Plugins/" + "BrackwaterKit" + "/config.json";
}

ConfigSnapshot LoadConfig() {
  std::ifstream file(ConfigFilePath());
  if (!file.is_open()) {
    throw std::runtime_error("Can't open config.json at " + ConfigFilePath());
  }
  // Default options on purpose: exceptions on, no comments, nothing but
  // whitespace after the top-level value. Syntax errors pass through as the
  // library reports them.
  const nlohmann::json document = nlohmann::json::parse(file);
  return std::make_shared<const Config>(ParseConfig(document));
}

}  // namespace BrackwaterKit
