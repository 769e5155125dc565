#include "sim/server/server_options.h"

#include <string>

#include <CLI/CLI.hpp>
#include <iostream>

namespace simserver {

int ParseServerOptions(int argc, char** argv, ServerOptions& options) {
  CLI::App app{"Simulated dedicated server: loads plugins into the simulated host and runs a console and RCON"};

  std::string serverDir;
  std::vector<std::string> plugins;
  std::string world;
  std::uint16_t rconPort = 0;
  std::string script;

  app.add_option("--server-dir", serverDir, "Server directory (created if missing)")->required();
  app.add_option("--plugin", plugins,
                 "Plugin module to load (repeatable; default: every ArkApi/Plugins/<Name>/<Name>.so)");
  // Not checked here: the world file's own reader names a missing file like
  // any other refusal of it, with the server's start-up exit code.
  auto* worldOption = app.add_option("--world", world, "World file (JSON); default: the built-in sample world");
  auto* noWorld = app.add_flag("--no-world", options.noWorld, "Start without a world")->excludes(worldOption);
  app.add_flag("--world-first", options.worldFirst, "Create the world before loading the plugins")->excludes(noWorld);
  auto* port = app.add_option("--rcon-port", rconPort, "RCON port on 127.0.0.1 (0: a free port); default: RCON off");
  auto* password = app.add_option("--rcon-password", options.rconPassword, "RCON password")->needs(port);
  port->needs(password);
  app.add_option("--script", script, "Read console lines from this file instead of standard input")
      ->check(CLI::ExistingFile);
  app.add_flag("--echo", options.echo, "Print each console line as '> <line>' before its reply");
  bool noConsoleLog = false;
  app.add_flag("--no-console-log", noConsoleLog, "Do not print log lines on standard output");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  }
  if (port->count() > 0 && options.rconPassword.empty()) {
    std::cerr << "--rcon-password must not be empty\n";
    return 2;
  }
  options.serverDir = serverDir;
  options.plugins.assign(plugins.begin(), plugins.end());
  if (worldOption->count() > 0) {
    options.worldFile = world;
  }
  if (port->count() > 0) {
    options.rconPort = rconPort;
  }
  if (!script.empty()) {
    options.script = script;
  }
  options.consoleLog = !noConsoleLog;
  return -1;
}

}  // namespace simserver
