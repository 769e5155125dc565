// Connected players: AShooterPlayerController engine objects (registered in
// the object array, admin flag as one bit inside them) plus what each has
// received. Players do not belong to the world: they stay when it goes.
// Thread-safe; under its lock only the object array's is taken.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <API/ARK/Ark.h>
#include "sim/engine/engine.h"
#include "sim/engine/object_array.h"
#include "sim/engine/object_layout.h"

namespace sim {

class Players {
 public:
  explicit Players(ObjectArray& objects) : objects_(objects) {}
  Players(const Players&) = delete;
  Players& operator=(const Players&) = delete;

  AShooterPlayerController* Create(UClass* cls, std::string name, bool isAdmin);
  void SetAdmin(AShooterPlayerController* player, bool isAdmin);
  std::string Name(AShooterPlayerController* player);
  bool IsPlayer(const void* object);
  void Destroy(AShooterPlayerController* player);

  // Throws std::invalid_argument for an object that is not a player.
  void Record(AShooterPlayerController* player, PlayerMessage message);
  std::vector<PlayerMessage> Messages(AShooterPlayerController* player);
  void ClearMessages(AShooterPlayerController* player);

  void Clear();

 private:
  struct PlayerRecord {
    std::unique_ptr<PlayerControllerLayout> layout;
    std::string name;
    std::vector<PlayerMessage> messages;
  };
  PlayerRecord& Require(const void* player);                            // REQUIRES: mutex_ held
  void SetAdminLocked(AShooterPlayerController* player, bool isAdmin);  // REQUIRES: mutex_ held

  ObjectArray& objects_;
  std::mutex mutex_;
  std::unordered_map<const void*, PlayerRecord> players_;
};

}  // namespace sim
