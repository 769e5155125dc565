// The parse-and-validate half of loading config.json, free of files and of
// the host, so it can be fed any bytes (the fuzz target does).
//
// Usage:
//   Config config = ReadConfig(R"({"GrowthMultiplier": 2})");
#pragma once

#include <string_view>

#include "config/config.h"

namespace BrackwaterKit {

// Parses all of `text`, by its length, with the JSON library's default
// options, then validates it with ParseConfig (config_parser.h). On failure
// throws the JSON library's own exception unchanged, or, when the token it
// quotes had to be capped or escaped (input_echo.h), a std::runtime_error
// with that message; std::invalid_argument "config.json has a NUL byte at
// offset <n>; only whitespace may follow the JSON value" when a NUL byte
// follows a value the library took as complete (it stops reading at one);
// or ParseConfig's std::invalid_argument.
Config ReadConfig(std::string_view text);

}  // namespace BrackwaterKit
