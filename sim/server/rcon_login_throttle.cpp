#include "sim/server/rcon_login_throttle.h"

#include <algorithm>

namespace simserver {

std::optional<LoginThrottle::Clock::time_point> LoginThrottle::WaitUntil(const std::string& address,
                                                                         Clock::time_point now) {
  const auto found = pausedUntil_.find(address);
  if (found == pausedUntil_.end() || found->second <= now) {
    return std::nullopt;
  }
  return found->second;
}

void LoginThrottle::Failed(const std::string& address, Clock::time_point now) {
  pausedUntil_[address] = now + pause_;
  if (pausedUntil_.size() >= forgetAt_) {
    Forget(now);
  }
}

void LoginThrottle::Forget(Clock::time_point now) {
  std::erase_if(pausedUntil_, [now](const auto& entry) { return entry.second <= now; });
  forgetAt_ = std::max<std::size_t>(64, 2 * pausedUntil_.size());
}

}  // namespace simserver
