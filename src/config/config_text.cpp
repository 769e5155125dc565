#include "config/config_text.h"

#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "config/input_echo.h"

namespace BrackwaterKit {

nlohmann::json ParseConfigText(std::string_view text) {
  // Default options on purpose: exceptions on, no comments, nothing but
  // whitespace after the top-level value. Syntax errors pass through as the
  // library reports them, unless the token it quotes cannot be repeated as is.
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& error) {
    std::string echoed = CapJsonLibraryEcho(error.what());
    if (echoed == error.what()) {
      throw;
    }
    throw std::runtime_error(std::move(echoed));
  }
  // The library ends its input at a NUL byte. Inside a string one is refused,
  // and before the value ends the value is incomplete, so a NUL that got
  // this far follows a complete value: the rest of the file was not read.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw std::invalid_argument("config.json has a NUL byte at offset " + std::to_string(nul) +
                                "; only whitespace may follow the JSON value");
  }
  return document;
}

}  // namespace BrackwaterKit
