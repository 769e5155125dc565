/*
 * Turns argv into ServerOptions with CLI11. Each option is bound either to a local string or
 * straight to a field of `options`, and everything is parsed in one pass. After that, the RCON
 * password is settled and the UTF-8 texts are turned into filesystem paths. The helpers that
 * register RCON limits make each limit need --rcon-port, so no limit can be given while RCON is
 * off. Every exit uses one convention: -1 means go on, and anything else is the exit code (CLI11's
 * own for --help or a parse error, 2 for a missing or empty password, 1 for one that cannot be
 * read).
 */
#include "sim/server/server_options.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>
#include <iostream>

#include "sim/server/rcon_password.h"
#include "utf8_arguments.h"

namespace simserver {
namespace {

// A duration option in seconds (fractions allowed), into `duration`.
void AddSeconds(CLI::App& app, CLI::Option* needs, const std::string& name, std::chrono::milliseconds& duration,
                const std::string& description) {
  // The help text shows the field's current value in whole seconds, truncated: a default of 1500
  // ms reads as 1. Values outside 0.001 to 1e6 seconds are refused, so a stored duration is at
  // least 1 ms.
  app.add_option_function<double>(
         name,
         [&duration](double seconds) {
           // Rounds to the nearest millisecond: 2.5004 s becomes 2500 ms, and 0.0014 s becomes 1
           // ms.
           duration = std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
         },
         description + " (seconds; default " + std::to_string(duration.count() / 1000) + ")")
      ->check(CLI::Range(0.001, 1e6))
      ->needs(needs);
}

// Every limit is written straight into `limits`, so an option that is not given keeps the
// RconLimits default, which is also the value its help text reports.
void AddRconLimits(CLI::App& app, CLI::Option* port, RconLimits& limits) {
  // Captures `app` and `port` by reference, which holds only because the lambda is used within
  // this call. The range check refuses 0 and anything above 2^40.
  const auto count = [&](const std::string& name, std::size_t& value, const std::string& description) {
    app.add_option(name, value, description + " (default " + std::to_string(value) + ")")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 40))
        ->needs(port);
  };
  count("--rcon-max-connections", limits.maxConnections, "Open RCON connections at most");
  count("--rcon-max-unauthenticated", limits.maxUnauthenticated,
        "RCON connections that have not authenticated at most (a new one replaces the oldest)");
  AddSeconds(app, port, "--rcon-auth-timeout", limits.authTimeout, "Time an RCON client has to authenticate");
  AddSeconds(app, port, "--rcon-idle-timeout", limits.idleTimeout,
             "An authenticated RCON client that sends and reads nothing for this long is closed");
  AddSeconds(app, port, "--rcon-write-timeout", limits.writeTimeout,
             "An RCON client that takes no byte of its replies for this long is closed");
  count("--rcon-max-unread-bytes", limits.maxUnreadBytes,
        "Reply bytes one RCON client may leave unread behind the reply being written");
  count("--rcon-max-total-unread-bytes", limits.maxTotalUnreadBytes,
        "Memory the replies not yet taken by their clients may hold, across all RCON connections");
  AddSeconds(app, port, "--rcon-failed-login-pause", limits.failedLoginPause,
             "After a wrong RCON password, logins from that network (all of 127/8) wait this long before they are "
             "checked");
  // The line count in this help text is fixed when the option is registered; it is not an option
  // itself.
  AddSeconds(app, port, "--rcon-log-interval", limits.logInterval,
             "Lines about RCON clients that have not authenticated are logged at most " +
                 std::to_string(limits.unauthenticatedLogLines) + " times per this interval, then counted");
}

// The RCON password from the option that names it, else from the
// environment. Returns -1 to go on, or the exit code to end with.
int ChoosePassword(bool onCommandLine, const std::optional<std::string>& file, std::string& password) {
  // CLI11 has already stored the command-line password in `password`; the only thing left to check
  // is that it is not empty.
  if (onCommandLine) {
    if (password.empty()) {
      std::cerr << "--rcon-password must not be empty\n";
      return 2;
    }
    return -1;
  }
  try {
    // The file is read before the environment is looked at, so the environment is consulted only
    // when no option names a password.
    if (file) {
      password = ReadRconPasswordFile(PathFromUtf8(*file));
      return -1;
    }
    if (std::optional<std::string> fromEnvironment = RconPasswordFromEnvironment()) {
      password = CheckedRconPassword(std::move(*fromEnvironment),
                                     "the environment variable " + std::string(kRconPasswordVariable));
      return -1;
    }
  } catch (const std::runtime_error& error) {
    // A password that cannot be had stops the start, as a world that cannot be read does.
    std::cerr << "asa-sim-server: " << error.what() << "\n";
    // A file or environment value that ReadRconPasswordFile or CheckedRconPassword rejects ends
    // the start with the start-up exit code, not the usage one.
    return 1;
  }
  // No source gave a password: this is a usage error, exit code 2.
  std::cerr << "--rcon-port needs a password: --rcon-password-file FILE (recommended), the environment variable "
            << kRconPasswordVariable << ", or --rcon-password P\n";
  return 2;
}

}  // namespace

// The values go into locals first, so paths are converted only after a successful parse. rconPort
// is stored only when --rcon-port was given, because 0 means a free port and must stay distinct
// from absent.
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
  // --world with --no-world, or --world-first with --no-world, is a parse error reported by CLI11.
  auto* noWorld = app.add_flag("--no-world", options.noWorld, "Start without a world")->excludes(worldOption);
  app.add_flag("--world-first", options.worldFirst, "Create the world before loading the plugins")->excludes(noWorld);
  auto* port = app.add_option("--rcon-port", rconPort, "RCON port on 127.0.0.1 (0: a free port); default: RCON off");
  auto* password =
      app.add_option("--rcon-password", options.rconPassword, "RCON password (every local user can read it here)")
          ->needs(port);
  std::string passwordFile;
  auto* fileOption =
      app.add_option("--rcon-password-file", passwordFile,
                     "File holding the RCON password, readable by its owner only (recommended); without either option: "
                     "the environment variable " +
                         std::string(kRconPasswordVariable))
          ->needs(port)
          ->excludes(password);
  AddRconLimits(app, port, options.rconLimits);
  app.add_option("--script", script, "Read console lines from this file instead of standard input")
      ->check(CLI::ExistingFile);
  app.add_flag("--echo", options.echo, "Print each console line as '> <line>' before its reply");
  bool noConsoleLog = false;
  app.add_flag("--no-console-log", noConsoleLog, "Do not print log lines on standard output");
  app.add_option("--hide-engine-name", options.hiddenEngineNames,
                 "An engine function, field or bit field the host no longer resolves, as after a game update "
                 "that renamed or removed it (repeatable)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // app.exit prints the help or the error and returns its exit code, which is 0 for --help.
    return app.exit(error);
  }
  // The password is settled only when RCON is on. Both password options need --rcon-port, so
  // without RCON there is nothing to settle.
  if (port->count() > 0) {
    const std::optional<std::string> file =
        fileOption->count() > 0 ? std::optional<std::string>(passwordFile) : std::nullopt;
    // Only a non-negative result ends parsing; -1 means the password is now in
    // options.rconPassword.
    if (const int exitCode = ChoosePassword(password->count() > 0, file, options.rconPassword); exitCode >= 0) {
      return exitCode;
    }
  }
  // Arguments are UTF-8 on every platform (Utf8Arguments).
  options.serverDir = PathFromUtf8(serverDir);
  for (const std::string& plugin : plugins) {
    options.plugins.push_back(PathFromUtf8(plugin));
  }
  if (worldOption->count() > 0) {
    options.worldFile = PathFromUtf8(world);
  }
  if (port->count() > 0) {
    options.rconPort = rconPort;
  }
  // An empty script path leaves the console on standard input.
  if (!script.empty()) {
    options.script = PathFromUtf8(script);
  }
  // The flag says what to turn off, so it is inverted here.
  options.consoleLog = !noConsoleLog;
  return -1;
}

}  // namespace simserver
