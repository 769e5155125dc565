// Strict validation of a parsed config.json document into a Config: the last
// step from the file (file -> text -> document -> Config; config_file.h).
//
// Every object is checked for keys outside its allowed list, every value for
// its JSON type, every number for finiteness and range, and both command names
// against the name rules (command_names.h). Missing keys and sections keep
// their defaults. The first failure throws std::invalid_argument with the
// complete message an operator sees; nothing is logged and no partial Config
// escapes.
//
// Usage:
//   Config config = ParseConfig(nlohmann::json::parse(stream));
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/config.h"

namespace BrackwaterKit {

// The whole document: an object with the optional members "General",
// "GrowthMultiplier", "Advanced" and "Commands". Checks run section by
// section in that order, and the range checks of a section run after all of
// its values were read, so the earliest broken rule is the one reported.
Config ParseConfig(const nlohmann::json& document);

// Throws "<context> contains unknown key: <key>" for the first member of
// `object` (in the library's ascending byte order of keys) whose key is not
// exactly one of `allowed`; the key is quoted through CapEcho (input_echo.h).
// REQUIRES: `object` is a JSON object.
void RejectUnknownKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                       std::string_view context);

// `current` when `key` is absent from `section`; the member when it is a JSON
// boolean; otherwise throws "<messageName> must be true or false".
// REQUIRES: `section` is a JSON object.
bool ReadBool(const nlohmann::json& section, std::string_view key, bool current, std::string_view messageName);

// `current` when `key` is absent from `section`; a copy of the member when it
// is a JSON string; otherwise throws "<messageName> must be a string".
// REQUIRES: `section` is a JSON object.
std::string ReadString(const nlohmann::json& section, std::string_view key, const std::string& current,
                       std::string_view messageName);

// `member` as a double. Throws "<messageName> must be a number" unless it is a
// JSON number, and "<messageName> must be finite" for NaN or infinity (which
// the parser never delivers, but a document built in code can hold).
double ReadNumber(const nlohmann::json& member, std::string_view messageName);

}  // namespace BrackwaterKit
