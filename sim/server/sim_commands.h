// The server's own `sim.` commands: spawning and inspecting creatures,
// changing values behind the plugin's back, the world, a look for plugin
// updates, players and what they receive, the host's log and the fault
// controls; and the game's own SaveWorld. Each answers
// with one reply text; docs/simulated-server.md lists them all.
//
// Usage:
//   SimCommands commands(game, plugins);
//   if (SimCommands::IsSimCommand(line)) reply = commands.Execute(line);
//
// Contract: Execute never throws. A mistake (an unknown id, kind, player or
// command, a bad number, a missing argument) answers one line that says so
// and changes nothing. Not thread-safe: called on the game thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/server/fault_controls.h"
#include "sim/server/game.h"
#include "sim/server/plugin_host.h"

namespace simserver {

class CommandLine;

class SimCommands {
 public:
  // `saveFile`: where the game's SaveWorld writes the world.
  SimCommands(Game& game, PluginHost& plugins, std::filesystem::path saveFile)
      : game_(game), plugins_(plugins), saveFile_(std::move(saveFile)), faults_(game) {}

  // Whether the line's first word starts with "sim." (in any letter case).
  static bool IsSimCommand(std::string_view line);

  std::string Execute(std::string_view line);

  // The game's own admin commands, which run when no plugin's command
  // matched the line: SaveWorld (any letter case) saves the world and
  // answers "World Saved". None for any other line.
  std::optional<std::string> RunGameCommand(std::string_view line);

 private:
  struct CommandSpec {
    std::string_view name;
    std::string_view usage;
    std::string (SimCommands::*run)(const CommandLine&);
  };
  static const std::vector<CommandSpec>& CommandTable();

  std::string Run(const CommandLine& line);
  std::string Help(const CommandLine& line);
  std::string Spawn(const CommandLine& line);
  std::string Get(const CommandLine& line);
  std::string Set(const CommandLine& line);
  std::string Destroy(const CommandLine& line);
  std::string World(const CommandLine& line);
  std::string Plugin(const CommandLine& line);
  std::string Player(const CommandLine& line);
  std::string Chat(const CommandLine& line);
  std::string Console(const CommandLine& line);
  std::string Log(const CommandLine& line);
  std::string Fault(const CommandLine& line);

  Game& game_;
  PluginHost& plugins_;
  std::filesystem::path saveFile_;
  FaultControls faults_;
};

}  // namespace simserver
