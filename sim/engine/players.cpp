/*
 * Keeps each connected player's controller object alive in a record keyed by its address, together
 * with its name and the messages recorded for it. Create builds the layout, registers it in the
 * object array and sets the admin flags. Destroy and Clear free the object slot before dropping
 * the record, which frees the layout. Every public method holds mutex_ and reaches a record
 * through Require, which throws std::invalid_argument for an unknown address.
 */
#include "sim/engine/players.h"

#include "sim/engine/engine.h"

#include <stdexcept>
#include <utility>

namespace sim {
namespace {

const ObjectKind kPlayerControllerKind{"ShooterPlayerController"};

}  // namespace

AShooterPlayerController* Players::Create(UClass* cls, std::string name, bool isAdmin) {
  auto layout = std::make_unique<PlayerControllerLayout>();
  layout->header.kind = &kPlayerControllerKind;
  layout->header.classPrivate = cls;
  auto* player = AsEngine<AShooterPlayerController>(layout.get());
  std::lock_guard<std::mutex> lock(mutex_);
  objects_.Add(layout.get());
  // Moving the unique_ptr leaves the layout where it is, so `player` and the pointer already given
  // to the object array stay valid.
  players_.emplace(player, PlayerRecord{std::move(layout), std::move(name), {}});
  // Runs after emplace because SetAdminLocked finds the layout through Require.
  SetAdminLocked(player, isAdmin);
  return player;
}

void Players::SetAdmin(AShooterPlayerController* player, bool isAdmin) {
  std::lock_guard<std::mutex> lock(mutex_);
  SetAdminLocked(player, isAdmin);
}

void Players::SetAdminLocked(AShooterPlayerController* player, bool isAdmin) {
  PlayerControllerLayout& layout = *Require(player).layout;
  // The neighbouring flags are all on, so a reader that takes the wrong bit
  // or forgets the mask finds an admin where there is none.
  const std::uint32_t adminBit = 1U << AdminBitPosition();
  // If AdminBitPosition() were 3, a non-admin gets 0xFFFFFFF7 and an admin 0xFFFFFFFF.
  layout.primalControllerFlags = isAdmin ? 0xFFFFFFFFU : ~adminBit;
}

std::string Players::Name(AShooterPlayerController* player) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Require(player).name;
}

bool Players::IsPlayer(const void* object) {
  std::lock_guard<std::mutex> lock(mutex_);
  return players_.count(object) != 0;
}

void Players::Destroy(AShooterPlayerController* player) {
  std::lock_guard<std::mutex> lock(mutex_);
  PlayerRecord& record = Require(player);
  // The slot is freed before erase, because erase destroys the unique_ptr and with it the layout
  // memory.
  objects_.Free(record.layout.get());
  players_.erase(player);
}

void Players::Record(AShooterPlayerController* player, PlayerMessage message) {
  std::lock_guard<std::mutex> lock(mutex_);
  Require(player).messages.push_back(std::move(message));
}

std::vector<PlayerMessage> Players::Messages(AShooterPlayerController* player) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy, so later Record or ClearMessages calls do not change what the caller holds.
  return Require(player).messages;
}

void Players::ClearMessages(AShooterPlayerController* player) {
  std::lock_guard<std::mutex> lock(mutex_);
  Require(player).messages.clear();
}

void Players::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [player, record] : players_) {
    // Frees every slot before the map is cleared, for the same reason as in Destroy.
    objects_.Free(record.layout.get());
  }
  players_.clear();
}

Players::PlayerRecord& Players::Require(const void* player) {
  const auto it = players_.find(player);
  if (it == players_.end()) {
    throw std::invalid_argument("sim: not a connected player");
  }
  return it->second;
}

}  // namespace sim
