/*
 * Switches engine and host faults on through sim calls and records each, so that ClearAll can undo
 * them: the ids of actors whose memory is protected, the class and property of each broken size,
 * and whether the message sender throws. ClearAll sets a broken property back to 8 bytes, the size
 * of a double, and skips actors the game no longer knows.
 */
#include "sim/server/fault_controls.h"

#include <cstdint>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/host/sim_host.h"

namespace simserver {
namespace {

constexpr std::int32_t kDoubleSize = 8;
constexpr std::int32_t kBrokenSize = 4;

}  // namespace

void FaultControls::MakeReadOnly(int actorId) {
  sim::MakeActorReadOnly(game_.Actor(actorId).actor);
  // An actor protected twice is recorded twice; Restore erases every entry for it.
  protectedActors_.push_back(actorId);
}

void FaultControls::MakeInaccessible(int actorId) {
  sim::MakeActorInaccessible(game_.Actor(actorId).actor);
  protectedActors_.push_back(actorId);
}

void FaultControls::Restore(int actorId) {
  sim::RestoreActorAccess(game_.Actor(actorId).actor);
  std::erase(protectedActors_, actorId);
}

void FaultControls::BreakReflection(const std::string& kind, const std::string& property) {
  UClass* cls = game_.RequireKind(kind);
  sim::BreakPropertySize(cls, property, kBrokenSize);
  brokenProperties_.emplace_back(cls, property);
}

void FaultControls::MakeMessageSenderThrow() {
  sim::MakeMessageSenderThrow(true);
  senderThrows_ = true;
}

void FaultControls::ClearAll() {
  for (const int id : protectedActors_) {
    try {
      // game_.Actor throws invalid_argument for an id that is no longer known, which is what the
      // catch skips.
      sim::RestoreActorAccess(game_.Actor(id).actor);
    } catch (const std::invalid_argument&) {
      // destroyed meanwhile: its memory went with it
    }
  }
  protectedActors_.clear();
  for (const auto& [cls, property] : brokenProperties_) {
    sim::BreakPropertySize(cls, property, kDoubleSize);
  }
  brokenProperties_.clear();
  if (senderThrows_) {
    sim::MakeMessageSenderThrow(false);
    senderThrows_ = false;
  }
}

}  // namespace simserver
