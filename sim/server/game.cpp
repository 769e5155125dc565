// The game state the server keeps on top of the engine: ids for creatures
// (so an operator can name them) and names for players.
#include "sim/server/game.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"
#include "sim/server/command_line.h"
#include "sim/server/module_files.h"

namespace simserver {
namespace {

// What a save keeps of each creature: the values a game save holds of the
// properties this world is about.
constexpr std::string_view kSavedProperties[] = {sim::content::kEvolveAmountPerSurge,
                                                 sim::content::kEvolveSurgeInterval, sim::content::kEvolveSurgeChance,
                                                 sim::content::kEvolveSurgeHealAmount};

// Maps the three built-in kind names to the engine's standard classes; any other name gives null,
// so KindClass goes on to the custom kinds.
UClass* BuiltInClass(std::string_view kind) {
  const sim::StandardClasses& classes = sim::Classes();
  if (kind == "ruzadar") {
    return classes.ruzadar;
  }
  if (kind == "ruzadar-child") {
    return classes.ruzadarChild;
  }
  if (kind == "raptor") {
    return classes.raptor;
  }
  return nullptr;
}

}  // namespace

// Creates one engine class per described class, in order, so a parent must be a built-in kind, the
// native dino parent or a class described earlier. An engine error for a class or one of its
// defaults becomes an invalid_argument naming the world's origin and the place, such as
// "classes[2].defaults.X".
void Game::DefineClasses() {
  for (std::size_t i = 0; i < description_.classes.size(); ++i) {
    const ClassDescription& description = description_.classes[i];
    const std::string where = "classes[" + std::to_string(i) + "]";
    sim::ClassSpec spec;
    spec.name = description.name;
    spec.blueprintPath = description.blueprint;
    spec.parent = description.parent == kNativeDinoParent ? sim::Classes().dino : RequireKind(description.parent);
    for (const auto& [name, value] : description.properties) {
      spec.doubleProperties.push_back(sim::DoublePropertySpec{name, value});
    }
    UClass* cls = nullptr;
    try {
      cls = sim::CreateClass(spec);
    } catch (const std::exception& error) {
      // RefuseWorld always throws, so cls is never used while null.
      RefuseWorld(where, error.what());
    }
    for (const auto& [name, value] : description.defaults) {
      try {
        sim::SetClassDefault(cls, name, value);
      } catch (const std::exception& error) {
        RefuseWorld(where + ".defaults." + name, error.what());
      }
    }
    // emplace keeps the first class for a kind, so a later description with the same kind is
    // created but cannot be reached by that kind.
    customKinds_.emplace(description.kind, cls);
  }
}

void Game::RefuseWorld(const std::string& where, std::string_view engineMessage) const {
  // The engine's messages start with "sim: ", which tells an operator nothing.
  constexpr std::string_view kEnginePrefix = "sim: ";
  // "sim: no such property" is reported as "no such property".
  if (engineMessage.substr(0, kEnginePrefix.size()) == kEnginePrefix) {
    engineMessage.remove_prefix(kEnginePrefix.size());
  }
  throw std::invalid_argument(description_.origin + ": " + where + ": " + std::string(engineMessage));
}

// Players come before creatures, and a player the game knows already keeps its current setting.
// Creatures are spawned group by group; a stop request ends creation early, which leaves a partial
// world that is logged, not refused.
void Game::CreateWorld() {
  if (sim::CurrentWorld() != nullptr) {
    throw std::logic_error("a world exists already");
  }
  sim::CreateWorld();
  for (const PlayerDescription& player : description_.players) {
    if (players_.count(player.name) == 0) {
      SetPlayer(player.name, player.admin);
    }
  }
  int spawnedCount = 0;
  for (std::size_t i = 0; i < description_.dinos.size(); ++i) {
    const DinoGroup& group = description_.dinos[i];
    SpawnResult spawned;
    try {
      spawned = Spawn(group.kind, group.count, group.values);
    } catch (const std::invalid_argument& error) {
      RefuseWorld("dinos[" + std::to_string(i) + "].values", error.what());
    }
    spawnedCount += static_cast<int>(spawned.ids.size());
    if (!spawned.beginPlayError.empty()) {
      // Spawn stops right after a failed BeginPlay, so ids.back() is the actor that failed.
      sim::HostLogger()->error("BeginPlay of {} {} failed: {}", group.kind, spawned.ids.back(), spawned.beginPlayError);
    }
    // The total is compared so that a stop arriving after the last creature is not logged as an
    // early stop.
    if (stopRequested_() && spawnedCount < CreatureCount(description_)) {
      sim::HostLogger()->info("World creation stopped on request after {} of {} creatures", spawnedCount,
                              CreatureCount(description_));
      return;
    }
  }
}

void Game::DestroyWorld() {
  if (sim::CurrentWorld() == nullptr) {
    throw std::logic_error("no world");
  }
  sim::DestroyWorld();
  // Creature ids are forgotten, but nextId_ keeps counting, so a new world does not reuse them.
  creatures_.clear();
}

Game::SpawnResult Game::Spawn(std::string_view kind, int count,
                              const std::vector<std::pair<std::string, double>>& values) {
  UClass* cls = RequireKind(kind);
  if (sim::CurrentWorld() == nullptr) {
    throw std::logic_error("no world");
  }
  SpawnResult result;
  // Stops after the first BeginPlay failure or on a stop request, so the result may hold fewer
  // than count ids.
  for (int i = 0; i < count && result.beginPlayError.empty() && !stopRequested_(); ++i) {
    AActor* actor = sim::SpawnActorWithoutBeginPlay(cls);
    for (const auto& [property, value] : values) {
      try {
        sim::SetActorDouble(actor, property, value);
      } catch (const std::invalid_argument&) {
        // An actor whose value cannot be set is destroyed and collected before the error
        // propagates and never gets an id; actors from earlier rounds keep theirs.
        sim::DestroyActor(actor);
        sim::CollectGarbage();
        throw;
      }
    }
    // Numbered before BeginPlay, so that one that throws still leaves an
    // actor the operator can name.
    const int id = nextId_++;
    creatures_.emplace(id, Creature{actor, std::string(kind), cls});
    result.ids.push_back(id);
    try {
      sim::BeginPlay(actor);
    } catch (const std::exception& error) {
      result.beginPlayError = error.what();
    } catch (...) {
      result.beginPlayError = "an exception that is not a std::exception";
    }
  }
  return result;
}

void Game::Destroy(int id) {
  // Actor throws invalid_argument for an unknown id before anything is destroyed.
  sim::DestroyActor(Actor(id).actor);
  creatures_.erase(id);
  // The engine frees destroyed actors at its next collection; the plugin
  // holds only weak references, so the memory can go at once.
  sim::CollectGarbage();
}

const Game::Creature& Game::Actor(int id) const {
  const auto found = creatures_.find(id);
  if (found == creatures_.end()) {
    throw std::invalid_argument("unknown actor: " + std::to_string(id));
  }
  return found->second;
}

UClass* Game::KindClass(std::string_view kind) const {
  // A built-in name wins over a custom kind of the same name.
  if (UClass* cls = BuiltInClass(kind)) {
    return cls;
  }
  const auto found = customKinds_.find(kind);
  return found == customKinds_.end() ? nullptr : found->second;
}

UClass* Game::RequireKind(std::string_view kind) const {
  UClass* cls = KindClass(kind);
  if (cls == nullptr) {
    throw std::invalid_argument("unknown kind: " + Printable(kind));
  }
  return cls;
}

// Built-in kinds first, then the described kinds in description order, duplicates included.
std::vector<std::string> Game::Kinds() const {
  std::vector<std::string> kinds = BuiltInKinds();
  for (const ClassDescription& description : description_.classes) {
    kinds.push_back(description.kind);
  }
  return kinds;
}

void Game::Save(const std::filesystem::path& file) const {
  if (sim::CurrentWorld() == nullptr) {
    throw std::logic_error("no world");
  }
  WorldDescription saved;
  saved.classes = description_.classes;
  std::vector<int> ids;
  for (const auto& [id, creature] : creatures_) {
    ids.push_back(id);
  }
  // Sorting saves creatures in id order, each as its own group with a count of 1.
  std::sort(ids.begin(), ids.end());
  // Which of them each class has, learnt from its first creature: the
  // engine says "lacks it" by throwing, which costs too much to do for
  // every creature of a big world.
  std::unordered_map<UClass*, std::vector<std::string_view>> savedOfClass;
  for (const int id : ids) {
    const Creature& creature = creatures_.at(id);
    // The first creature of a class tries every saved property and records those it has; later
    // creatures of that class read only those. If a class's first creature lacks the surge chance,
    // no creature of that class saves it.
    const auto [known, firstOfClass] = savedOfClass.try_emplace(creature.cls);
    const std::span<const std::string_view> properties =
        firstOfClass ? std::span<const std::string_view>(kSavedProperties) : known->second;
    DinoGroup entry{creature.kind, 1, {}};
    for (const std::string_view property : properties) {
      try {
        entry.values.emplace_back(property, sim::GetActorDouble(creature.actor, property));
        if (firstOfClass) {
          known->second.push_back(property);
        }
      } catch (const std::invalid_argument&) {
        // the class lacks the property
      }
    }
    saved.dinos.push_back(std::move(entry));
  }
  // Players are saved from admins_, which holds every name ever set, each with its latest admin
  // flag.
  for (const auto& [name, admin] : admins_) {
    saved.players.push_back(PlayerDescription{name, admin});
  }
  std::filesystem::path staged = file;
  staged += ".saving";
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  RemoveFile(staged);
  WriteNewFile(staged, WorldDescriptionJson(saved));
  PutFileInPlace(staged, file);
}

void Game::SetPlayer(const std::string& name, bool admin) {
  // admins_ is updated in both cases; a known player has its admin flag changed instead of a
  // second player being created.
  admins_[name] = admin;
  const auto found = players_.find(name);
  if (found != players_.end()) {
    sim::SetAdmin(found->second, admin);
    return;
  }
  players_.emplace(name, sim::CreatePlayer(name, admin));
}

AShooterPlayerController* Game::Player(const std::string& name) const {
  const auto found = players_.find(name);
  if (found == players_.end()) {
    throw std::invalid_argument("unknown player: " + Printable(name));
  }
  return found->second;
}

}  // namespace simserver
