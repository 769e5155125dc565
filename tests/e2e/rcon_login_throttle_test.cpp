// The failed-login pause: shared by every address one user can send from,
// the logins that wait for it checked one at a time in the order they
// arrived, and networks remembered only while they matter.
#include "sim/server/rcon_login_throttle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace simserver {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = LoginThrottle::Clock;
using Turn = LoginThrottle::Turn;

const Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);
constexpr const char* kLoopback = "127.0.0.0/8";

TEST(LoginThrottleTest, ANetworkIsWhatOneUserCanSendFrom) {
  const std::pair<const char*, const char*> cases[] = {
      {"127.0.0.1", "127.0.0.0/8"},
      {"127.200.3.4", "127.0.0.0/8"},
      {"::ffff:127.0.0.5", "127.0.0.0/8"},
      {"192.168.1.7", "192.168.1.7/32"},
      {"::ffff:192.168.1.7", "192.168.1.7/32"},
      {"2001:db8::1", "2001:db8::/64"},
      {"2001:db8::ffff:0:1", "2001:db8::/64"},
      {"2001:db8:0:1::1", "2001:db8:0:1::/64"},
      {"::1", "::/64"},
  };
  for (const auto& [address, network] : cases) {
    EXPECT_EQ(LoginThrottle::NetworkOf(asio::ip::make_address(address)), network) << address;
  }
}

TEST(LoginThrottleTest, AFailurePausesEveryLoginOfItsNetworkAndNoOther) {
  LoginThrottle throttle(seconds(1));
  Turn guess = 0;
  ASSERT_FALSE(throttle.WaitUntil(kLoopback, guess, kStart));
  throttle.Checked(kLoopback, guess, true, kStart);

  Turn next = 0;
  EXPECT_EQ(throttle.WaitUntil(kLoopback, next, kStart + milliseconds(100)), kStart + seconds(1));
  Turn elsewhere = 0;
  EXPECT_EQ(throttle.WaitUntil("192.168.1.7/32", elsewhere, kStart + milliseconds(100)), std::nullopt);
  EXPECT_EQ(throttle.WaitUntil(kLoopback, next, kStart + seconds(1)), std::nullopt);
  // A login that succeeds starts no pause.
  throttle.Checked(kLoopback, next, false, kStart + seconds(1));
  Turn after = 0;
  EXPECT_EQ(throttle.WaitUntil(kLoopback, after, kStart + seconds(1)), std::nullopt);
}

TEST(LoginThrottleTest, WaitingLoginsAreCheckedOneAtATimeInTheOrderTheyArrived) {
  LoginThrottle throttle(seconds(1));
  Turn guess = 0;
  throttle.Checked(kLoopback, guess, true, kStart);
  Turn first = 0;
  Turn second = 0;
  Turn third = 0;
  EXPECT_EQ(throttle.WaitUntil(kLoopback, first, kStart), kStart + seconds(1));
  EXPECT_EQ(throttle.WaitUntil(kLoopback, second, kStart), kStart + seconds(2));
  EXPECT_EQ(throttle.WaitUntil(kLoopback, third, kStart), kStart + seconds(3));

  // The pause has passed: only the first goes; it fails and pauses again.
  // (Those behind it that ask meanwhile wait a pause per login ahead, from now.)
  const auto passed = kStart + seconds(1);
  EXPECT_EQ(throttle.WaitUntil(kLoopback, third, passed + milliseconds(500)), passed + milliseconds(2500));
  EXPECT_EQ(throttle.WaitUntil(kLoopback, third, passed), passed + seconds(2));
  EXPECT_EQ(throttle.WaitUntil(kLoopback, second, passed), passed + seconds(1));
  ASSERT_EQ(throttle.WaitUntil(kLoopback, first, passed), std::nullopt);
  throttle.Checked(kLoopback, first, true, passed);
  EXPECT_EQ(first, 0U);
  EXPECT_EQ(throttle.WaitUntil(kLoopback, second, passed), passed + seconds(1));

  // The second's connection closes while it waits: the third is next.
  throttle.Leave(kLoopback, second);
  EXPECT_EQ(throttle.WaitUntil(kLoopback, third, passed), passed + seconds(1));
  EXPECT_EQ(throttle.WaitUntil(kLoopback, third, passed + seconds(1)), std::nullopt);
  // A newcomer waits behind it while it has not been checked.
  Turn newcomer = 0;
  EXPECT_EQ(throttle.WaitUntil(kLoopback, newcomer, passed + seconds(1)), passed + seconds(2));
}

TEST(LoginThrottleTest, ForgetsOnlyTheNetworksWhosePauseHasPassedAndWhereNoLoginWaits) {
  LoginThrottle throttle(seconds(1));
  Turn turn = 0;
  throttle.Checked("10.0.0.1/32", turn, true, kStart);  // its pause passes
  throttle.Checked("10.0.0.2/32", turn, true, kStart);  // a login waits on it
  Turn waiting = 0;
  ASSERT_TRUE(throttle.WaitUntil("10.0.0.2/32", waiting, kStart));
  // The 64th network remembered makes the throttle forget what it may.
  const auto later = kStart + seconds(2);
  for (int i = 0; i < 62; ++i) {
    throttle.Checked("10.1.0." + std::to_string(i) + "/32", turn, true, later);
  }
  EXPECT_EQ(throttle.Remembered(), 63U);
  Turn recent = 0;
  EXPECT_EQ(throttle.WaitUntil("10.1.0.0/32", recent, later), later + seconds(1)) << "a pause still running";
  EXPECT_EQ(throttle.WaitUntil("10.0.0.2/32", waiting, later), std::nullopt) << "the waiting login goes first";
}

}  // namespace
}  // namespace simserver
