// The world file: extra creature classes, the creatures the world starts
// with, and the players connected to it. Read once at server start.
//
//   {
//     "classes": [ { "kind": "ptero", "name": "Ptero_Character_BP_C",
//                    "blueprint": "/Game/PrimalEarth/Dinos/Ptero/Ptero_Character_BP.Ptero_Character_BP",
//                    "parent": "dino", "properties": { "FlightSpeed": 900 },
//                    "defaults": {} } ],
//     "dinos":   [ { "kind": "ruzadar", "count": 3 }, { "kind": "ptero" },
//                  { "kind": "ruzadar", "values": { "EvolveSurgeChance": 0.5 } } ],
//     "players": [ { "name": "Ada", "admin": true } ]
//   }
//
// Every member is optional; unknown members are refused. A class's parent
// is "dino" (the native creature class), a built-in kind or a kind declared
// earlier in the file. docs/simulated-server.md describes each member.
//
// Contract: Parse* returns a description whose kinds, names and numbers have
// been checked as far as the file alone allows, or throws
// std::invalid_argument whose message names the member at fault (for text
// that is not JSON, the line and column). What only the engine can check
// (a class default of a property the class lacks) fails when the classes
// are defined (Game::DefineClasses), with the origin and the member too.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace simserver {

struct ClassDescription {
  std::string kind;
  std::string name;
  std::string blueprint;
  std::string parent;
  // New double properties of this class with their class defaults.
  std::vector<std::pair<std::string, double>> properties;
  // Class defaults of inherited double properties, changed for this class.
  std::vector<std::pair<std::string, double>> defaults;
};

struct DinoGroup {
  std::string kind;
  int count = 1;
  // Values of double properties each creature of the group holds before its
  // BeginPlay, as a creature loaded from a save does.
  std::vector<std::pair<std::string, double>> values;
};

struct PlayerDescription {
  std::string name;
  bool admin = false;
};

struct WorldDescription {
  // Where the description comes from (the file's path), to begin messages
  // about it that only show when the world is built.
  std::string origin = "the world";
  std::vector<ClassDescription> classes;
  std::vector<DinoGroup> dinos;
  std::vector<PlayerDescription> players;
};

// The kinds every world has, in the order they are listed to an operator.
const std::vector<std::string>& BuiltInKinds();
// The parent name that stands for the native creature class.
inline constexpr std::string_view kNativeDinoParent = "dino";
// A group of one kind spawns at most this many creatures.
inline constexpr int kMaxSpawnCount = 1000;
// A world holds at most this many creatures in all, however they came
// (the world file, spawns), so that every save reads back: each creature's
// memory is mapped pages of its own (about 8 KiB), which under Wine are
// mappings of their own, and Linux gives a process about 65,000 of those
// (the Windows server under Wine held 31,000 creatures, not 40,000).
inline constexpr int kMaxWorldCreatures = 20000;

// The number of creatures the world starts with.
int CreatureCount(const WorldDescription& world);

WorldDescription ParseWorldDescription(std::string_view json);
// Also throws std::invalid_argument when the file cannot be read; both
// messages start with the file's path, which becomes the origin.
WorldDescription LoadWorldDescription(const std::filesystem::path& file);

// `world` as a world file that reads back as the same description, also
// for what JSON cannot say plainly: a value that is not finite is named
// ("NaN", "-NaN", "Infinity", "-Infinity"; a NaN keeps its sign, not its
// payload), a player's name that is not UTF-8 is written as its bytes.
std::string WorldDescriptionJson(const WorldDescription& world);

// The world the server starts with when no file is given (sim/server/sample-world.json).
std::string_view SampleWorldJson();

}  // namespace simserver
