#include "config/config_reader.h"

#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "config/config_parser.h"
#include "config/input_echo.h"

namespace BrackwaterKit {

Config ReadConfig(std::istream& input) {
  // Default options on purpose: exceptions on, no comments, nothing but
  // whitespace after the top-level value. Syntax errors pass through as the
  // library reports them, unless the token it quotes is too long to repeat.
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(input);
  } catch (const nlohmann::json::exception& error) {
    std::string capped = CapJsonLibraryEcho(error.what());
    if (capped == error.what()) {
      throw;
    }
    throw std::runtime_error(std::move(capped));
  }
  return ParseConfig(document);
}

}  // namespace BrackwaterKit
