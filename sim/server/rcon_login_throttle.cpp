/*
 * Keeps, per network, a pause deadline and an ordered set of waiting turns: WaitUntil hands out
 * turns and says when to ask again, Checked or Leave takes the turn back, and a failure in Checked
 * starts a new pause and may sweep finished entries through Forget.
 */
#include "sim/server/rcon_login_throttle.h"

#include <algorithm>
#include <iterator>

namespace simserver {

std::string LoginThrottle::NetworkOf(const asio::ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    return NetworkOf(asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()));
  }
  if (address.is_v4()) {
    return address.to_v4().is_loopback() ? "127.0.0.0/8" : address.to_string() + "/32";
  }
  asio::ip::address_v6::bytes_type bytes = address.to_v6().to_bytes();
  // Zeroing bytes 8 to 15 keeps only the /64 prefix.
  std::fill(bytes.begin() + 8, bytes.end(), 0);
  return asio::ip::address_v6(bytes).to_string() + "/64";
}

std::optional<LoginThrottle::Clock::time_point> LoginThrottle::WaitUntil(const std::string& network, Turn& turn,
                                                                         Clock::time_point now) {
  const auto found = networks_.find(network);
  if (found == networks_.end()) {
    return std::nullopt;
  }
  Network& entry = found->second;
  const bool paused = entry.pausedUntil > now;
  // Without a pause, a login goes ahead when no one waits or its turn is first in the set.
  if (!paused && (entry.waiting.empty() || (turn != 0 && *entry.waiting.begin() == turn))) {
    return std::nullopt;
  }
  if (turn == 0) {
    turn = nextTurn_++;
    entry.waiting.insert(turn);
  }
  // Each login ahead may fail and pause the network again.
  const auto ahead = std::distance(entry.waiting.begin(), entry.waiting.find(turn));
  // Example: pause 1 s, paused until now + 0.5 s, turn second in line: ask again at now + 1.5 s.
  return std::max(entry.pausedUntil, now) + ahead * pause_;
}

void LoginThrottle::Checked(const std::string& network, Turn& turn, bool failed, Clock::time_point now) {
  Leave(network, turn);
  if (failed) {
    // Indexing creates the entry for a network seen for the first time.
    networks_[network].pausedUntil = now + pause_;
    if (networks_.size() >= forgetAt_) {
      Forget(now);
    }
  }
}

void LoginThrottle::Leave(const std::string& network, Turn& turn) {
  if (turn == 0) {
    return;
  }
  if (const auto found = networks_.find(network); found != networks_.end()) {
    found->second.waiting.erase(turn);
  }
  turn = 0;
}

void LoginThrottle::Forget(Clock::time_point now) {
  std::erase_if(networks_,
                [now](const auto& entry) { return entry.second.pausedUntil <= now && entry.second.waiting.empty(); });
  // The next sweep waits until the map has doubled, and never comes below 64 entries.
  forgetAt_ = std::max<std::size_t>(64, 2 * networks_.size());
}

}  // namespace simserver
