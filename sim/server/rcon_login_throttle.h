// Slows password guessing down per network of client addresses: after a
// wrong password from a network, no login from it is checked until the
// pause has passed, and the logins that wait for it are checked one at a
// time, in the order they arrived. Many connections, or many addresses of
// one network, share its pause, so they guess no faster than one.
//
// A network is what one user can send from at will: for IPv4 loopback the
// whole of 127.0.0.0/8 (any local user can bind any of its addresses), for
// IPv6 a /64, otherwise one IPv4 address.
//
// Usage:
//   LoginThrottle throttle(std::chrono::seconds(1));
//   const std::string network = LoginThrottle::NetworkOf(peer.address());
//   LoginThrottle::Turn turn = 0;
//   if (auto later = throttle.WaitUntil(network, turn, now)) { /* ask again at *later */ }
//   else { throttle.Checked(network, turn, !CheckPassword(), now); }
//   ...
//   throttle.Leave(network, turn);   // the connection closed while waiting
//
// Memory: a network is remembered only while its pause runs or logins wait
// on it. Runs on the game thread, like every RCON session.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include <asio/ip/address.hpp>

namespace simserver {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  // A waiting login's place in its network's line; 0 for none.
  using Turn = std::uint64_t;

  explicit LoginThrottle(std::chrono::milliseconds pause) : pause_(pause) {}

  // The network whose logins share one pause ("127.0.0.0/8", "2001:db8::/64").
  static std::string NetworkOf(const asio::ip::address& address);

  // Nothing when the login holding `turn` may be checked now: no pause runs
  // and no login waits ahead of it. Otherwise `turn` gets a place at the
  // end of the line if it had none, and the result is when to ask again.
  std::optional<Clock::time_point> WaitUntil(const std::string& network, Turn& turn, Clock::time_point now);

  // The login holding `turn` was checked at `now`, and failed or not: it
  // leaves the line, and a failure starts the network's pause.
  void Checked(const std::string& network, Turn& turn, bool failed, Clock::time_point now);

  // The login holding `turn` leaves the line unchecked (its connection closed).
  void Leave(const std::string& network, Turn& turn);

  // The networks remembered now.
  std::size_t Remembered() const { return networks_.size(); }

 private:
  struct Network {
    Clock::time_point pausedUntil;
    std::set<Turn> waiting;  // in the order the logins arrived
  };

  // Forgets the networks whose pause has passed and where no login waits,
  // once the map has doubled since the last time: amortised O(1) per failure.
  void Forget(Clock::time_point now);

  const std::chrono::milliseconds pause_;
  std::unordered_map<std::string, Network> networks_;
  Turn nextTurn_ = 1;
  std::size_t forgetAt_ = 64;
};

}  // namespace simserver
