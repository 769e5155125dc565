// config.json at any path, read and validated: the file into its text
// (ReadConfigFile), the text into a document (ParseConfigText,
// config_text.h), the document into a Config (ParseConfig, config_parser.h).
//
// This is the whole file rule set with no host in it: the plugin's LoadConfig
// (config_loader.h) calls it with the path under the server directory, and the
// operators' checker calls it with any path, so both refuse a file with the
// same message.
//
// Usage:
//   Config config = LoadConfigFile("/srv/ArkApi/Plugins/BrackwaterKit/config.json");
#pragma once

#include <cstddef>
#include <string>

#include "config/config.h"

namespace BrackwaterKit {

// The largest config.json read, 1 MiB. Every setting with its default and
// generous formatting is under 1 KiB, so no real file comes near it, while
// the plugin reads on the game thread: a file of gigabytes would freeze the
// game and take gigabytes of memory before the parser could refuse it.
inline constexpr std::size_t kMaxConfigFileBytes = 1024 * 1024;

// The bytes of the file at `path` (UTF-8, so any directory name opens on
// Windows too). On failure throws
//   std::runtime_error "Can't open config.json at <path>" when `path` is not a
//     regular file (after following symlinks), or the file cannot be opened
//     or a read fails (regular_file.h); "Can't open config.json at <path>:
//     the file is in use by another program" when another program holds it
//     open without sharing it (Windows);
//   std::runtime_error "config.json at <path> is larger than 1048576 bytes
//     (1 MiB)" for a larger file, decided by its size before it is read.
std::string ReadConfigFile(const std::string& path);

// ParseConfig(ParseConfigText(ReadConfigFile(path))): the validated contents
// of the file at `path`, or the first of those steps' exceptions.
Config LoadConfigFile(const std::string& path);

}  // namespace BrackwaterKit
