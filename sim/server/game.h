// The game side of the server: the creature kinds it can spawn, the world
// built from the world description, numbered creatures, named players.
// Everything goes through the simulated engine (sim/engine/engine.h), so
// creatures spawn through the game's BeginPlay and its hooks.
//
// Usage:
//   Game game(ParseWorldDescription(text));
//   game.DefineClasses();            // once, before plugins load
//   game.CreateWorld();              // world, players, the description's creatures
//   std::vector<int> ids = game.Spawn("ruzadar", 2);
//   AActor* actor = game.Actor(ids[0]).actor;
//
// Errors are std::invalid_argument (an unknown kind, id or player) or
// std::logic_error (no world, a world already there) with the message an
// operator sees; the game is then unchanged. Not thread-safe: the server
// calls it on its game thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/server/world_description.h"

namespace simserver {

class Game {
 public:
  struct Creature {
    AActor* actor = nullptr;
    std::string kind;
    UClass* cls = nullptr;
  };

  // `stopRequested` is asked between creatures, so that a stop request
  // does not wait for a big world or spawn to finish.
  explicit Game(
      WorldDescription description, std::function<bool()> stopRequested = [] { return false; })
      : description_(std::move(description)), stopRequested_(std::move(stopRequested)) {}

  // Creates the description's classes in the engine. What the engine
  // refuses throws std::invalid_argument naming the origin and the member
  // ("world.json: classes[0].defaults.Speed: unknown property ...").
  void DefineClasses();
  // The world, the description's players that are not connected yet, then
  // its creatures. Throws std::logic_error("a world exists already"). After
  // a stop request the world keeps the creatures spawned so far.
  void CreateWorld();
  // Throws std::logic_error("no world").
  void DestroyWorld();

  struct SpawnResult {
    std::vector<int> ids;
    // What BeginPlay threw; spawning stopped after that creature, which
    // stays spawned (as the engine leaves it) and has its id.
    std::string beginPlayError;
  };
  // Spawns `count` creatures of `kind`, each through BeginPlay with
  // `values` (double properties) set before it; fewer when a stop is
  // requested meanwhile. A value of a property the kind lacks throws
  // std::invalid_argument and spawns nothing.
  SpawnResult Spawn(std::string_view kind, int count, const std::vector<std::pair<std::string, double>>& values = {});
  void Destroy(int id);
  // Throws std::invalid_argument("unknown actor: <id>").
  const Creature& Actor(int id) const;
  // How many creatures the world holds.
  std::size_t CreaturesInWorld() const { return creatures_.size(); }

  UClass* KindClass(std::string_view kind) const;  // null when unknown
  // Throws std::invalid_argument("unknown kind: <kind>").
  UClass* RequireKind(std::string_view kind) const;
  std::vector<std::string> Kinds() const;

  // Saves the world to `file` as a world file that reads it back: the
  // description's classes, every creature in id order with the evolution
  // values it holds now, the connected players. The file is replaced in one
  // step. Throws std::logic_error("no world"), or std::runtime_error naming
  // the file when it cannot be written.
  void Save(const std::filesystem::path& file) const;

  // Connects the player or changes its admin flag.
  void SetPlayer(const std::string& name, bool admin);
  // Throws std::invalid_argument("unknown player: <name>").
  AShooterPlayerController* Player(const std::string& name) const;

 private:
  [[noreturn]] void RefuseWorld(const std::string& where, std::string_view engineMessage) const;

  WorldDescription description_;
  std::function<bool()> stopRequested_;
  std::map<std::string, UClass*, std::less<>> customKinds_;
  std::unordered_map<int, Creature> creatures_;  // reached by id in O(1)
  std::map<std::string, AShooterPlayerController*, std::less<>> players_;
  std::map<std::string, bool, std::less<>> admins_;
  int nextId_ = 1;
};

}  // namespace simserver
