// The parse-and-validate half of loading config.json, free of files and of
// the host, so it can be fed any bytes (the fuzz target does).
//
// Usage:
//   std::istringstream text(R"({"GrowthMultiplier": 2})");
//   Config config = ReadConfig(text);
#pragma once

#include <istream>

#include "config/config.h"

namespace BrackwaterKit {

// Parses the whole stream with the JSON library's default options, then
// validates it with ParseConfig (config_parser.h). On failure throws the JSON
// library's own exception unchanged, or, when the token it quotes is longer
// than CapEcho allows (input_echo.h), a std::runtime_error with the capped
// message; or ParseConfig's std::invalid_argument. A read error of the stream
// comes through as the stream's std::ios_base::failure.
Config ReadConfig(std::istream& input);

}  // namespace BrackwaterKit
