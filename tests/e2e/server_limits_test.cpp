// The RCON listener's limits against clients that hold on to what they get:
// many idle connections under a descriptor limit, connections that never
// authenticate or go quiet, clients that never read their replies, and a
// process that is out of descriptors. The game side (config file, plugin
// load) must never starve because of RCON, and the admin must get in.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "tests/e2e/server_fixture.h"

namespace e2e {
namespace {

class RconLimitsTest : public ServerTest {
 protected:
  // The lines of the host's log file containing `text`.
  std::size_t LogLinesWith(const std::string& text) const {
    std::ifstream log(directory_.Root() / "ArkApi" / "Logs" / "ArkApi.log");
    std::size_t count = 0;
    for (std::string line; std::getline(log, line);) {
      count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
  }

  // Waits up to `timeout` for `count` log lines containing `text`.
  bool WaitForLogLines(const std::string& text, std::size_t count, std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (LogLinesWith(text) < count) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  // The game side works: the config file opens, the plugin unloads and
  // loads again enabled.
  void ExpectTheGameSideWorks() {
    EXPECT_EQ(Run("BrackwaterKit.Reload").rfind("BrackwaterKit reloaded transactionally;", 0), 0U);
    EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
    EXPECT_EQ(Run("plugins.load BrackwaterKit"), "Successfully loaded plugin");
    EXPECT_EQ(Run("BrackwaterKit.Status").rfind("BrackwaterKit: enabled,", 0), 0U);
  }

  // A world whose one creature's kind is `kindBytes` long: "sim.get 1"
  // answers with that many bytes and more.
  std::string WorldWithLongKind(std::size_t kindBytes) {
    const std::string kind(kindBytes, 'k');
    const std::filesystem::path world = directory_.Root() / "world.json";
    std::ofstream(world) << R"({"classes": [{"kind": ")" << kind
                         << R"(", "name": "Long_C", "blueprint": "/Game/Long.Long", "parent": "dino"}],
                               "dinos": [{"kind": ")"
                         << kind << R"("}]})";
    return world.string();
  }
};

TEST_F(RconLimitsTest, ThousandsOfIdleConnectionsLeaveRoomForTheAdminAndTheGame) {
  StartServer();
  server_->LimitDescriptors(1024);
  // More idle, unauthenticated connections than the server may have
  // descriptors; this process's own limit is raised for them.
  rlimit own{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
  own.rlim_cur = std::max<rlim_t>(own.rlim_cur, std::min<rlim_t>(own.rlim_max, 4096));
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &own), 0);
  std::vector<std::unique_ptr<RconTestClient>> idle;
  for (int i = 0; i < 1100; ++i) {
    idle.push_back(Connect());
  }
  // The server has taken them all in (replacing the oldest unauthenticated
  // ones) once the last has been logged.
  ASSERT_TRUE(WaitForLogLines(" connected", 1100, std::chrono::seconds(30)));

  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  ExpectTheGameSideWorks();
  EXPECT_EQ(LogLinesWith("RCON accept failed"), 0U);
}

TEST_F(RconLimitsTest, DeadlinesCloseConnectionsThatDoNotAuthenticateOrGoQuiet) {
  StartServer({"--rcon-auth-timeout", "0.5", "--rcon-idle-timeout", "1"});
  auto silent = Connect();
  auto wrongPassword = Connect();
  EXPECT_FALSE(wrongPassword->Authenticate("wrong"));
  auto quiet = Connect();
  ASSERT_TRUE(quiet->Authenticate(kPassword));
  auto busy = Connect();
  ASSERT_TRUE(busy->Authenticate(kPassword));

  // Busy for longer than the idle deadline: it stays.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(busy->Command("sim.get 1"),
              "1 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_TRUE(silent->ClosedByServer(std::chrono::seconds(5)));
  EXPECT_TRUE(wrongPassword->ClosedByServer(std::chrono::seconds(5)));
  EXPECT_TRUE(quiet->ClosedByServer(std::chrono::seconds(5)));
  EXPECT_EQ(busy->Command("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_EQ(LogLinesWith("closed: no successful auth within 0.5 s"), 2U);
  EXPECT_EQ(LogLinesWith("closed: idle for 1 s"), 1U);
}

TEST_F(RconLimitsTest, CapsOnConnectionsReplaceTheOldestUnauthenticatedOne) {
  StartServer({"--rcon-max-connections", "3", "--rcon-max-unauthenticated", "2"});
  auto first = Connect();
  auto second = Connect();
  auto third = Connect();  // the unauthenticated cap: the first goes
  EXPECT_TRUE(first->ClosedByServer(std::chrono::seconds(5)));
  ASSERT_TRUE(second->Authenticate(kPassword));
  ASSERT_TRUE(third->Authenticate(kPassword));
  auto fourth = Connect();
  ASSERT_TRUE(fourth->Authenticate(kPassword));
  // Three authenticated: a fourth connection has no room.
  auto refused = Connect();
  EXPECT_TRUE(refused->ClosedByServer(std::chrono::seconds(5)));
  EXPECT_EQ(second->Command("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_EQ(fourth->Command("BrackwaterKit.Status"), kStatusAtStart);
}

TEST_F(RconLimitsTest, ClientsThatNeverReadAreClosedAndFreeTheirReplies) {
  // Six clients each ask for a 9 MiB reply and read nothing: more than the
  // unread bytes allowed across connections, which closes some at once; the
  // write deadline closes the rest.
  constexpr int kClients = 6;
  StartServer({"--world", WorldWithLongKind(9 * 1024 * 1024), "--rcon-write-timeout", "1",
               "--rcon-max-total-unread-bytes", std::to_string(20 * 1024 * 1024)});
  std::vector<std::unique_ptr<RconTestClient>> sleepers;
  for (int i = 0; i < kClients; ++i) {
    sleepers.push_back(Connect());
    ASSERT_TRUE(sleepers.back()->Authenticate(kPassword));
    sleepers.back()->Send(7, kExecCommand, "sim.get 1");
  }
  EXPECT_TRUE(WaitForLogLines("bytes of replies unread across all connections", 1, std::chrono::seconds(20)));
  EXPECT_TRUE(WaitForLogLines("closed: no reply bytes taken for 1 s", 1, std::chrono::seconds(20)));
  EXPECT_TRUE(WaitForLogLines("closed: ", kClients, std::chrono::seconds(20)));
  // Their share is free again: a client that reads gets the whole reply.
  EXPECT_EQ(Run("sim.get 1").size(),
            std::string("1  progress=- interval=- chance=- healing=-").size() + 9 * 1024 * 1024);
}

TEST_F(RconLimitsTest, OutOfDescriptorsTheListenerLogsRarelyAndRecovers) {
#if defined(__SANITIZE_ADDRESS__)
  // With no descriptor left UBSan's vptr check cannot probe memory (it opens
  // a pipe for that) and reports a valid object as having an invalid vptr:
  // the sanitizer build aborts the server here whenever a type it has not
  // verified yet is first used. tests/integration/descriptor_exhaustion_test.cpp
  // says more; the plain build runs this case.
  GTEST_SKIP() << "UBSan's vptr check needs a free descriptor";
#endif
  StartServer();
  // Below what the server has open: every accept fails with EMFILE.
  server_->LimitDescriptors(3);
  auto waiting = Connect();
  ASSERT_TRUE(WaitForLogLines("RCON accept failed", 1, std::chrono::seconds(10)));
  // Twenty retries' worth of time.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(LogLinesWith("RCON accept failed"), 1U);
  server_->LimitDescriptors(1024);
  EXPECT_TRUE(waiting->Authenticate(kPassword));
  EXPECT_EQ(waiting->Command("BrackwaterKit.Status"), kStatusAtStart);
}

}  // namespace
}  // namespace e2e
