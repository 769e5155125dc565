// The engine and host faults an operator can switch on from the console or
// RCON, remembered so that `sim.fault clear` can switch every one off again:
// an actor's property memory read-only or inaccessible, an evolution
// property whose reflected size is wrong (as if the game had changed the
// field's type), and a message sender that throws.
//
// Not thread-safe: used on the server's game thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/server/game.h"

namespace simserver {

class FaultControls {
 public:
  explicit FaultControls(Game& game) : game_(game) {}

  // Throw what the engine throws (for example for an actor whose properties
  // share its first page) with nothing switched on.
  void MakeReadOnly(int actorId);
  void MakeInaccessible(int actorId);
  // Restores one actor's memory.
  void Restore(int actorId);
  // The property's reflected size becomes 4 bytes, on `kind` and every
  // class that inherits the property from it.
  void BreakReflection(const std::string& kind, const std::string& property);
  void MakeMessageSenderThrow();
  // Every fault above off again; actors destroyed meanwhile are skipped.
  void ClearAll();

 private:
  Game& game_;
  std::vector<int> protectedActors_;
  std::vector<std::pair<UClass*, std::string>> brokenProperties_;
  bool senderThrows_ = false;
};

}  // namespace simserver
