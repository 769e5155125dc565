// The second step from config.json to a Config: its text, all of it, into a
// JSON document (file -> text -> document -> Config; config_file.h reads the
// file, config_parser.h turns the document into a Config). Free of files and
// of the host, so it can be fed any bytes (the fuzz target does).
//
// Usage:
//   Config config = ParseConfig(ParseConfigText(R"({"GrowthMultiplier": 2})"));
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace BrackwaterKit {

// Parses all of `text`, by its length, with the JSON library's default
// options. On failure throws the JSON library's own exception unchanged, or,
// when the token it quotes had to be capped or escaped (input_echo.h), a
// std::runtime_error with that message; or std::invalid_argument
// "config.json has a NUL byte at offset <n>; only whitespace may follow the
// JSON value" when a NUL byte follows a value the library took as complete
// (it stops reading at one).
nlohmann::json ParseConfigText(std::string_view text);

}  // namespace BrackwaterKit
