#include "config/config_file.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "config/config_parser.h"

namespace BrackwaterKit {

Config LoadConfigFile(const std::string& path) {
  std::ifstream file(path);
  if (!file.is_open()) {
    throw std::runtime_error("Can't open config.json at " + path);
  }
  // Default options on purpose: exceptions on, no comments, nothing but
  // whitespace after the top-level value. Syntax errors pass through as the
  // library reports them.
  const nlohmann::json document = nlohmann::json::parse(file);
  return ParseConfig(document);
}

}  // namespace BrackwaterKit
