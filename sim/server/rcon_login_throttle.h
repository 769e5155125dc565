// Slows password guessing down per client address: after a wrong password
// from an address, no login from that address is checked until the pause has
// passed. Many connections from one address share its pause, so they guess no
// faster than one.
//
// Usage:
//   LoginThrottle throttle(std::chrono::seconds(1));
//   if (auto later = throttle.WaitUntil(address, now)) { /* ask again at *later */ }
//   else if (!CheckPassword()) { throttle.Failed(address, now); }
//
// Memory: an address is remembered only while its pause runs. Runs on the
// game thread, like every RCON session.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace simserver {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LoginThrottle(std::chrono::milliseconds pause) : pause_(pause) {}

  // Nothing when a login from `address` may be checked now; otherwise the
  // time from which it may.
  std::optional<Clock::time_point> WaitUntil(const std::string& address, Clock::time_point now);

  // A login from `address` failed at `now`.
  void Failed(const std::string& address, Clock::time_point now);

 private:
  // Forgets the addresses whose pause has passed, once the map has doubled
  // since the last time: amortised O(1) per failure.
  void Forget(Clock::time_point now);

  const std::chrono::milliseconds pause_;
  std::unordered_map<std::string, Clock::time_point> pausedUntil_;
  std::size_t forgetAt_ = 64;
};

}  // namespace simserver
