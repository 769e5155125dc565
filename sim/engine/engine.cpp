// The public engine calls: thin forwards to the engine's tables, plus the
// checks that turn misuse into a clear error before anything changes.
#include "sim/engine/engine.h"

#include <atomic>

#include <stdexcept>
#include <utility>

#include "sim/engine/begin_play.h"
#include "sim/engine/engine_state.h"
#include "sim/engine/object_layout.h"

namespace sim {

// The standard content is built here, so the first TheEngine() call creates every standard class.
Engine::Engine() {
  standard = BuildStandardContent(classes);
}

// Allocated once with new and never deleted, so the engine is still usable during static
// destruction; the function-local static is initialised only once even under concurrent first
// calls.
Engine& TheEngine() {
  static Engine* const engine = new Engine();
  return *engine;
}

const StandardClasses& Classes() {
  return TheEngine().standard;
}

// Create accepts a missing parent only together with a kind, and this path always passes null; the
// check gives public callers a clear error before the registry is touched.
UClass* CreateClass(const ClassSpec& spec) {
  if (spec.parent == nullptr) {
    throw std::invalid_argument("sim: class \"" + spec.name + "\" needs a parent");
  }
  return TheEngine().classes.Create(spec, nullptr);
}

UClass* FindClass(std::string_view nameOrPath) {
  return TheEngine().classes.FindByNameOrPath(nameOrPath);
}

bool IsChildOf(UClass* cls, UClass* base) {
  return TheEngine().classes.IsChildOf(cls, base);
}

std::int32_t PropertyOffset(UClass* cls, std::string_view property) {
  return TheEngine().classes.PropertyOffset(cls, property);
}

double ClassDefault(UClass* cls, std::string_view property) {
  return TheEngine().classes.ClassDefault(cls, property);
}

std::vector<std::string> PropertyLookups() {
  return TheEngine().classes.Lookups();
}

void ClearPropertyLookups() {
  TheEngine().classes.ClearLookups();
}

std::uintptr_t DoublePropertyTypeWord() {
  return reinterpret_cast<std::uintptr_t>(&kDoublePropertyType);
}

std::uintptr_t FloatPropertyTypeWord() {
  return reinterpret_cast<std::uintptr_t>(&kFloatPropertyType);
}

void RemoveProperty(UClass* cls, std::string_view property) {
  TheEngine().classes.RemoveProperty(cls, property);
}

void BreakPropertySize(UClass* cls, std::string_view property, std::int32_t size) {
  TheEngine().classes.EditProperty(cls, property, [size](PropertyLayout& p) { p.elementSize = size; });
}

void BreakPropertyArrayDim(UClass* cls, std::string_view property, std::int32_t dim) {
  TheEngine().classes.EditProperty(cls, property, [dim](PropertyLayout& p) { p.arrayDim = dim; });
}

void BreakPropertyFlags(UClass* cls, std::string_view property, std::uint64_t flags) {
  TheEngine().classes.EditProperty(
      cls, property, [flags](PropertyLayout& p) { p.propertyFlags = static_cast<EPropertyFlags>(flags); });
}

void BreakPropertyTypeWord(UClass* cls, std::string_view property, std::uintptr_t word) {
  TheEngine().classes.EditProperty(cls, property, [word](PropertyLayout& p) { p.typeWord = word; });
}

void BreakPropertyOffset(UClass* cls, std::string_view property, std::int32_t offset) {
  TheEngine().classes.EditProperty(cls, property, [offset](PropertyLayout& p) { p.offsetInternal = offset; });
}

void SetPropertiesSize(UClass* cls, std::int32_t size) {
  TheEngine().classes.SetPropertiesSize(cls, size);
}

void SetClassDefault(UClass* cls, std::string_view property, double value) {
  TheEngine().classes.SetClassDefault(cls, property, value);
}

void ClearClassDefaultObject(UClass* cls) {
  TheEngine().classes.ClearClassDefaultObject(cls);
}

void SetClassBlueprintText(UClass* cls, std::wstring text) {
  TheEngine().classes.SetBlueprintText(cls, std::move(text));
}

std::wstring ClassBlueprintText(UClass* cls) {
  return TheEngine().classes.BlueprintText(cls);
}

// The world object is made from the standard world class.
UWorld* CreateWorld() {
  return TheEngine().world.Create(TheEngine().standard.world);
}

void DestroyWorld() {
  TheEngine().world.Destroy();
}

UWorld* CurrentWorld() {
  return TheEngine().world.Current();
}

AActor* SpawnActorWithoutBeginPlay(UClass* cls) {
  Engine& engine = TheEngine();
  // IsChildOf is false for null and unknown classes, so anything not derived from the standard
  // actor class is refused before the world changes.
  if (!engine.classes.IsChildOf(cls, engine.standard.actor)) {
    throw std::invalid_argument("sim: only actor classes can be spawned");
  }
  return engine.world.Spawn(cls);
}

// If BeginPlay throws, the actor is already in the world and stays there.
AActor* SpawnActor(UClass* cls) {
  AActor* actor = SpawnActorWithoutBeginPlay(cls);
  BeginPlay(actor);
  return actor;
}

void BeginPlay(AActor* actor) {
  Engine& engine = TheEngine();
  // An actor whose class pointer was cleared is still the dino it was spawned as.
  if (engine.classes.IsChildOf(engine.world.SpawnedClass(actor), engine.standard.dino)) {
    CallDinoBeginPlay(static_cast<APrimalDinoCharacter*>(actor));
  } else {
    engine.world.MarkBegunPlay(actor);
  }
}

bool HasBegunPlay(AActor* actor) {
  return TheEngine().world.HasBegunPlay(actor);
}

void DestroyActor(AActor* actor) {
  TheEngine().world.DestroyActor(actor);
}

void CollectGarbage() {
  TheEngine().world.CollectGarbage();
}

std::vector<AActor*> WorldActors() {
  return TheEngine().world.Actors();
}

// Liveness is checked first so HeaderOf is applied only to an object the array holds.
std::int32_t ObjectIndex(const void* object) {
  if (!TheEngine().objects.IsLive(object)) {
    throw std::invalid_argument("sim: not a live engine object");
  }
  return HeaderOf(object)->internalIndex;
}

// The world resolves the property from the actor's spawned class, not from its class pointer.
double GetActorDouble(AActor* actor, std::string_view property) {
  return TheEngine().world.ReadDouble(actor, property);
}

void SetActorDouble(AActor* actor, std::string_view property, double value) {
  TheEngine().world.WriteDouble(actor, property, value);
}

void ClearActorClass(AActor* actor) {
  TheEngine().world.ClearClass(actor);
}

// These three calls differ only in the PageAccess level handed to SetAccess; kReadWrite returns to
// normal access.
void MakeActorReadOnly(AActor* actor) {
  TheEngine().world.SetAccess(actor, PageAccess::kReadOnly);
}

void MakeActorInaccessible(AActor* actor) {
  TheEngine().world.SetAccess(actor, PageAccess::kNone);
}

void RestoreActorAccess(AActor* actor) {
  TheEngine().world.SetAccess(actor, PageAccess::kReadWrite);
}

std::vector<AActor*> BeginPlayCalls() {
  return TheEngine().beginPlay.Calls();
}

void ClearBeginPlayCalls() {
  TheEngine().beginPlay.ClearCalls();
}

// The view is copied into a std::string because the recorded fault outlives the call.
void ResetPropertyOnBeginPlay(UClass* cls, std::string_view property) {
  TheEngine().beginPlay.ResetPropertyOn(cls, std::string(property));
}

void ThrowFromBeginPlay(UClass* cls, std::string message) {
  TheEngine().beginPlay.ThrowFor(cls, std::move(message));
}

AShooterPlayerController* CreatePlayer(std::string name, bool isAdmin) {
  Engine& engine = TheEngine();
  return engine.players.Create(engine.standard.shooterPlayerController, std::move(name), isAdmin);
}

namespace {
// Bit 2 is used until SetAdminBitPosition changes it, and ResetEngine restores it.
constexpr std::uint32_t kDefaultAdminBitPosition = 2;
std::atomic<std::uint32_t> adminBitPosition{kDefaultAdminBitPosition};
}  // namespace

// Positions 0 through 31 are stored; anything larger throws before the stored value changes. The
// atomic lets any thread set or read it.
void SetAdminBitPosition(std::uint32_t position) {
  if (position > 31) {
    throw std::invalid_argument("sim: the admin bit lies in a 32-bit word");
  }
  adminBitPosition.store(position);
}

std::uint32_t AdminBitPosition() {
  return adminBitPosition.load();
}

void SetAdmin(AShooterPlayerController* player, bool isAdmin) {
  TheEngine().players.SetAdmin(player, isAdmin);
}

std::string PlayerName(AShooterPlayerController* player) {
  return TheEngine().players.Name(player);
}

bool IsPlayer(const void* object) {
  return TheEngine().players.IsPlayer(object);
}

void DestroyPlayer(AShooterPlayerController* player) {
  TheEngine().players.Destroy(player);
}

std::vector<PlayerMessage> PlayerMessages(AShooterPlayerController* player) {
  return TheEngine().players.Messages(player);
}

void ClearPlayerMessages(AShooterPlayerController* player) {
  TheEngine().players.ClearMessages(player);
}

// The admin bit is restored first. The world and players go before the classes their objects were
// made from. BeginPlay's records and faults are cleared before those classes are freed. The
// rebuilt standard content gives Classes() fresh pointers.
void ResetEngine() {
  adminBitPosition.store(kDefaultAdminBitPosition);
  Engine& engine = TheEngine();
  engine.world.Destroy();
  engine.players.Clear();
  engine.beginPlay.Clear();
  engine.classes.Clear();
  engine.standard = BuildStandardContent(engine.classes);
}

}  // namespace sim
