// The standard content: the native class chain down to the dino and player
// controller classes, the Ruzadar Blueprint with its four evolution
// properties, a Blueprint subclass of it, and another species.
//
// The unreflected field sizes are chosen so that the dino classes' instances
// span several pages and the Ruzadar's properties lie past the first 4096
// bytes: an actor's property pages can then be protected while its header
// page stays usable.
#include <string>

#include "sim/engine/engine_state.h"

namespace sim {
namespace {

const ObjectKind kObjectKind{"Object"};
const ObjectKind kActorKind{"Actor"};
const ObjectKind kDinoKind{"PrimalDinoCharacter"};
const ObjectKind kControllerKind{"Controller"};

ClassSpec Blueprint(std::string_view name, std::string_view path, UClass* parent, std::int32_t ownFieldBytes) {
  ClassSpec spec;
  spec.name = std::string(name);
  spec.blueprintPath = std::string(path);
  spec.parent = parent;
  spec.ownFieldBytes = ownFieldBytes;
  return spec;
}

// A native class's asset path is its script path.
ClassSpec Native(std::string_view name, std::string_view module, UClass* parent, std::int32_t ownFieldBytes) {
  return Blueprint(name, "/Script/" + std::string(module) + "." + std::string(name), parent, ownFieldBytes);
}

}  // namespace

StandardClasses BuildStandardContent(ClassRegistry& classes) {
  using namespace content;
  StandardClasses standard{};
  standard.object = classes.Create(Native(kObjectClass, "CoreUObject", nullptr, 0), &kObjectKind);
  standard.actor = classes.Create(Native(kActorClass, "Engine", standard.object, 0x4D8), &kActorKind);
  standard.pawn = classes.Create(Native(kPawnClass, "Engine", standard.actor, 0x88), nullptr);
  standard.character = classes.Create(Native(kCharacterClass, "Engine", standard.pawn, 0x370), nullptr);
  standard.primalCharacter =
      classes.Create(Native(kPrimalCharacterClass, "ShooterGame", standard.character, 0xB90), nullptr);
  standard.dino = classes.Create(Native(kDinoClass, "ShooterGame", standard.primalCharacter, 0x6C0), &kDinoKind);

  ClassSpec ruzadar = Blueprint(kRuzadarClass, kRuzadarPath, standard.dino, 0x28);
  ruzadar.doubleProperties = {
      {std::string(kEvolveAmountPerSurge), kEvolveAmountPerSurgeDefault},
      {std::string(kEvolveSurgeInterval), kEvolveSurgeIntervalDefault},
      {std::string(kEvolveSurgeChance), kEvolveSurgeChanceDefault},
      {std::string(kEvolveSurgeHealAmount), kEvolveSurgeHealAmountDefault},
  };
  standard.ruzadar = classes.Create(ruzadar, nullptr);
  standard.ruzadarChild =
      classes.Create(Blueprint(kRuzadarChildClass, kRuzadarChildPath, standard.ruzadar, 0x10), nullptr);
  standard.raptor = classes.Create(Blueprint(kRaptorClass, kRaptorPath, standard.dino, 0x60), nullptr);

  standard.controller = classes.Create(Native(kControllerClass, "Engine", standard.actor, 0x78), &kControllerKind);
  standard.playerController =
      classes.Create(Native(kPlayerControllerClass, "Engine", standard.controller, 0x120), nullptr);
  standard.primalPlayerController =
      classes.Create(Native(kPrimalPlayerControllerClass, "ShooterGame", standard.playerController, 0x60), nullptr);
  standard.shooterPlayerController = classes.Create(
      Native(kShooterPlayerControllerClass, "ShooterGame", standard.primalPlayerController, 0x40), nullptr);
  standard.world = classes.Create(Native(kWorldClass, "Engine", standard.object, 0x100), nullptr);
  return standard;
}

}  // namespace sim
