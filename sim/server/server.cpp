#include "sim/server/server.h"

#include <chrono>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include <asio.hpp>

#include "sim/engine/engine.h"
#include "sim/host/long_path.h"
#include "sim/host/sim_host.h"
#include "sim/server/command_router.h"
#include "sim/server/console.h"
#include "sim/server/console_input.h"
#include "sim/server/game.h"
#include "sim/server/host_settings.h"
#include "sim/server/plugin_commands.h"
#include "sim/server/plugin_host.h"
#include "sim/server/rcon_server.h"
#include "sim/server/sim_commands.h"
#include "sim/server/stale_module_copies.h"
#include "sim/server/stop_signals.h"
#include "sim/server/world_description.h"

namespace simserver {
namespace {

// Where the game keeps its save, as a world file (--world reads it back).
std::filesystem::path SaveFile(const std::filesystem::path& serverDir) {
  return serverDir / "ShooterGame" / "Saved" / "SavedArks" / "world.json";
}

WorldDescription ChooseWorld(const ServerOptions& options) {
  if (options.noWorld) {
    return {};
  }
  if (options.worldFile) {
    return LoadWorldDescription(*options.worldFile);
  }
  WorldDescription sample = ParseWorldDescription(SampleWorldJson());
  sample.origin = "the built-in sample world";
  return sample;
}

// Returns the host's settings: its config.json is read here, before the
// log file it may name is opened.
HostSettings PrepareHost(const ServerOptions& options) {
  std::filesystem::create_directories(sim::LongPathForm(options.serverDir));
  const std::filesystem::path serverDir = std::filesystem::absolute(options.serverDir).lexically_normal();
  const std::u8string serverDirText = serverDir.u8string();
  sim::SetServerDirectory(std::string(serverDirText.begin(), serverDirText.end()));
  HostSettings settings = ReadHostSettings(sim::LongPathForm(serverDir));
  sim::EnableFileLog(settings.staticLogPath);
  sim::SetHooksDoNotThrow(settings.hooksDoNotThrow);
  sim::SetDefaultMessaging(settings.defaultMessaging);
  for (const std::string& name : options.hiddenEngineNames) {
    sim::HideEngineName(name);
  }
  if (options.consoleLog) {
    sim::EnableConsoleLog();
  }
  RemoveStaleModuleCopies();
  return settings;
}

// Everything that lives from start to stop, in the order it is built.
class RunningServer {
 public:
  RunningServer(const ServerOptions& options, HostSettings settings)
      : options_(options),
        stop_(io_),
        game_(ChooseWorld(options), [this] { return stop_.Requested(); }),
        plugins_(sim::LongPathForm(options.serverDir), options.plugins, std::move(settings),
                 [this] {
                   // Without a world there is nothing to save.
                   if (sim::CurrentWorld() != nullptr) {
                     game_.Save(SaveFile(sim::LongPathForm(options_.serverDir)));
                   }
                 }),
        simCommands_(game_, plugins_, SaveFile(sim::LongPathForm(options.serverDir))),
        router_(simCommands_),
        console_(router_, std::cout, options.echo),
        work_(asio::make_work_guard(io_)),
        input_(
            io_, [this](const std::string& line) { console_.RunLine(line); },
            [this] {
              if (!rcon_) {
                Stop();
              }
            }) {}

  // The plugins stay loaded, without Plugin_Unload, as a real server leaves
  // them when it stops (PluginHost's destructor); what they wrote stays on
  // the creatures to the end.
  ~RunningServer() {
    if (sim::CurrentWorld() != nullptr) {
      game_.DestroyWorld();
    }
    // While the stop signals are still handled, so that a closed standard
    // output cannot end the process here.
    if (ran_) {
      sim::HostLogger()->info("Server stopped");
    }
  }

  // A stop request during start-up (a big world takes a while) ends it
  // after the step under way; the run loop then stops at once.
  void Start() {
    stop_.AsyncWait([this](const std::string& reason) {
      sim::HostLogger()->info("Stopping on {}", reason);
      Stop();
    });
    game_.DefineClasses();
    ran_ = true;
    if (options_.worldFirst) {
      game_.CreateWorld();
    }
    if (!stop_.Requested()) {
      plugins_.LoadAll();
      RegisterPluginCommands(plugins_);
    }
    if (!stop_.Requested() && !options_.noWorld && !options_.worldFirst) {
      game_.CreateWorld();
    }
    if (stop_.Requested()) {
      return;
    }
    if (options_.rconPort) {
      rcon_.emplace(io_, *options_.rconPort, options_.rconPassword, router_, options_.rconLimits);
      console_.Print("RCON listening on 127.0.0.1:" + std::to_string(rcon_->Port()));
    }
    if (plugins_.Settings().automaticPluginReloading) {
      ScheduleUpdateCheck();
    }
    if (options_.script) {
      input_.Start(*options_.script);
    } else {
      input_.Start(std::cin);
    }
  }

  // A handler's exception must not end the server: it is reported and the
  // loop goes on.
  void Run() {
    while (true) {
      try {
        io_.run();
        return;
      } catch (const std::exception& error) {
        std::cerr << "asa-sim-server: " << error.what() << " (the server goes on)" << std::endl;
      }
    }
  }

 private:
  // Only while the host's settings ask for it, as often as they say. The
  // next check is set before this one runs, as the host sets it, so that
  // nothing a check meets can end the checks.
  void ScheduleUpdateCheck() {
    updateCheck_.expires_after(std::chrono::seconds(plugins_.Settings().automaticPluginReloadSeconds));
    updateCheck_.async_wait([this](const std::error_code& error) {
      if (error) {
        return;
      }
      ScheduleUpdateCheck();
      plugins_.CheckForUpdates();
    });
  }

  // Removes every piece of work from the io_context, so that run() returns
  // once the handlers already under way have finished.
  void Stop() {
    updateCheck_.cancel();
    input_.Stop();
    stop_.Cancel();
    if (rcon_) {
      rcon_->Stop();
    }
    work_.reset();
  }

  const ServerOptions& options_;
  // First, so that everything using it goes before it.
  asio::io_context io_;
  StopSignals stop_;
  asio::steady_timer updateCheck_{io_};
  Game game_;
  PluginHost plugins_;
  SimCommands simCommands_;
  CommandRouter router_;
  Console console_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::optional<RconServer> rcon_;
  ConsoleInput input_;
  // Whether the start got past what the world file can refuse.
  bool ran_ = false;
};

}  // namespace

int Server::Run() {
  try {
    RunningServer server(options_, PrepareHost(options_));
    server.Start();
    server.Run();
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "asa-sim-server: " << error.what() << std::endl;
    return 1;
  }
}

}  // namespace simserver
