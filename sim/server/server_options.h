// The server's command line.
//
//   asa-sim-server --server-dir DIR [--plugin PATH]... [--world FILE | --no-world]
//                  [--world-first] [--rcon-port N [--rcon-password-file FILE | --rcon-password P]]
//                  [--script FILE] [--echo] [--no-console-log]
//                  [--hide-engine-name NAME]...
//
// Usage:
//   ServerOptions options;
//   if (const int exitCode = ParseServerOptions(argc, argv, options); exitCode >= 0) return exitCode;
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/server/rcon_limits.h"

namespace simserver {

struct ServerOptions {
  std::filesystem::path serverDir;
  // Empty: every <serverDir>/ArkApi/Plugins/<Name>/<Name>.so.
  std::vector<std::filesystem::path> plugins;
  std::optional<std::filesystem::path> worldFile;  // none: the sample world
  bool noWorld = false;
  bool worldFirst = false;
  std::optional<std::uint16_t> rconPort;  // none: RCON off
  // From --rcon-password-file, --rcon-password or the environment (rcon_password.h).
  std::string rconPassword;
  RconLimits rconLimits;
  std::optional<std::filesystem::path> script;  // none: standard input
  bool echo = false;
  bool consoleLog = true;
  // Engine names the host no longer resolves, as after a game update.
  std::vector<std::string> hiddenEngineNames;
};

// Fills `options` and returns -1 to go on, or the exit code to end with
// (0 after --help, non-zero after a usage error, which is printed).
int ParseServerOptions(int argc, char** argv, ServerOptions& options);

}  // namespace simserver
