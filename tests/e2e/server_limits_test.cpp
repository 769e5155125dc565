// The RCON listener's limits against clients that hold on to what they get:
// many idle connections under a descriptor limit, connections that never
// authenticate or go quiet, clients that never read their replies or read
// them slowly, password guessing, floods of connections, and a process that
// is out of descriptors. The game side (config file, plugin load) must never
// starve because of RCON, the admin must get in, and the log must stay small.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <thread>

#include "tests/e2e/server_fixture.h"
#include "tests/support/host_log.h"

namespace e2e {
namespace {

class RconLimitsTest : public ServerTest {
 protected:
  // The lines of the host's log file containing `text`.
  std::size_t LogLinesWith(const std::string& text) const {
    std::size_t count = 0;
    for (const std::string& line : testsupport::HostLogLines(directory_.Root())) {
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

  // `count` idle, unauthenticated connections. This process's descriptor
  // limit is raised for them first, from `before` to 4096 (or its hard
  // limit, when lower).
  std::vector<std::unique_ptr<RconTestClient>> ConnectIdle(int count, const rlimit& before) {
    rlimit raised = before;
    raised.rlim_cur = std::max<rlim_t>(before.rlim_cur, std::min<rlim_t>(before.rlim_max, 4096));
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
    std::vector<std::unique_ptr<RconTestClient>> idle;
    for (int i = 0; i < count; ++i) {
      idle.push_back(Connect());
    }
    return idle;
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
  const auto idle = ConnectIdle(1100, own);
  // Connections are accepted in order: once the admin's, the last, is
  // answered, the server has taken every idle one in (replacing the oldest
  // unauthenticated ones).
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  ExpectTheGameSideWorks();
  EXPECT_EQ(LogLinesWith("RCON accept failed"), 0U);
}

TEST_F(RconLimitsTest, DeadlinesCloseConnectionsThatDoNotAuthenticateOrGoQuiet) {
  StartServer({"--rcon-auth-timeout", "0.5", "--rcon-idle-timeout", "1"});
  auto silent = Connect();
  auto quiet = Connect();
  ASSERT_TRUE(quiet->Authenticate(kPassword));
  auto busy = Connect();
  ASSERT_TRUE(busy->Authenticate(kPassword));
  // Last: a login after it would wait out the failed-login pause.
  auto wrongPassword = Connect();
  EXPECT_FALSE(wrongPassword->Authenticate("wrong"));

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

// The process starts with 256 descriptors: RCON may take 128 of them,
// whatever --rcon-max-connections says, and 400 idle strangers leave the
// rest to the game and room for the admin.
TEST_F(RconLimitsTest, ConnectionsTakeAtMostHalfOfTheDescriptorsTheServerStartedWith) {
  rlimit own{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
  const rlimit original = own;
  own.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &own), 0);  // inherited by the server
  StartServer({"--rcon-max-connections", "5000", "--rcon-max-unauthenticated", "5000"});
  const auto idle = ConnectIdle(400, original);
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  ExpectTheGameSideWorks();
  EXPECT_EQ(LogLinesWith("RCON: at most 128 connections, half of the process's descriptor limit"), 1U);
  EXPECT_EQ(LogLinesWith("RCON accept failed"), 0U);
}

// A client that asks for a reply and takes none of it is closed by the write
// deadline wherever the reply waits: a 1 MiB one fits in the system's send
// buffers whole, a 24 MiB one waits mostly in the server's queue. The auth
// deadline is far off, so the write deadline has to arm the timer itself.
class UnreadReplyTest : public RconLimitsTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(UnreadReplyTest, ClosesAClientThatTakesNoneOfItsReply) {
  StartServer({"--world", WorldWithLongKind(GetParam()), "--rcon-write-timeout", "1", "--rcon-auth-timeout", "100"});
  auto sleeper = Connect();
  ASSERT_TRUE(sleeper->Authenticate(kPassword));
  sleeper->Send(7, kExecCommand, "sim.get 1");
  EXPECT_TRUE(WaitForLogLines("closed: no reply bytes taken for 1 s", 1, std::chrono::seconds(10)));
  EXPECT_EQ(Run("BrackwaterKit.Status"),
            "BrackwaterKit: enabled, growth=4x, owned-actors=0, match-events=0, applied=0, restored=0, "
            "external-releases=0, failures=0, reloads=0, runtime-values=waiting-for-first-exact-Ruzadar");
}

INSTANTIATE_TEST_SUITE_P(Replies, UnreadReplyTest, ::testing::Values(std::size_t{1} << 20, std::size_t{24} << 20),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return info.param == std::size_t{1} << 20 ? std::string("InTheSystemsBuffers")
                                                                     : std::string("MostlyInTheServersQueue");
                         });

// Taking bytes moves the write deadline: a client that reads a 24 MiB reply
// at about 5 MB/s is still taking it long after the 2 s deadline.
TEST_F(RconLimitsTest, AClientThatReadsSlowlyButSteadilyGetsAReplyLongerThanTheWriteDeadline) {
  const std::size_t kindBytes = std::size_t{24} << 20;
  StartServer({"--world", WorldWithLongKind(kindBytes), "--rcon-write-timeout", "2"});
  RconTestClient& reader = Admin();
  reader.Send(7, kExecCommand, "sim.get 1");
  const std::size_t expected = std::string("1  progress=- interval=- chance=- healing=-").size() + kindBytes;
  std::size_t received = 0;
  for (int packets = 1; received < expected; ++packets) {
    const std::optional<WirePacket> packet = reader.Read();
    ASSERT_TRUE(packet && packet->id == 7) << "after " << received << " bytes";
    received += packet->body.size();
    if (packets % 128 == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  EXPECT_EQ(received, expected);
  EXPECT_EQ(LogLinesWith("closed: no reply bytes taken"), 0U);
}

// After a wrong password, every login from that network waits for the
// pause before its password is checked, whichever connection sends it and
// from whichever loopback address (any local user can send from any of
// 127/8, so rotating among them must not multiply the guesses).
class FailedLoginPauseTest : public RconLimitsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailedLoginPauseTest, AWrongPasswordMakesTheNextLoginFromItsNetworkWait) {
  StartServer({"--rcon-failed-login-pause", "3"});
  RconTestClient guesser(port_, "127.0.0.1");
  RconTestClient other(port_, GetParam());
  EXPECT_FALSE(guesser.Authenticate("guess 1"));
  other.Send(5, kAuth, "guess 2");
  EXPECT_FALSE(other.Read(std::chrono::seconds(1))) << "a guess was checked within the pause";
  for (const std::int32_t type : {kResponseValue, kAuthResponse}) {
    const std::optional<WirePacket> refusal = other.Read();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->id, -1);
    EXPECT_EQ(refusal->type, type);
  }
  // The right password waits its turn too, then gets in.
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

INSTANTIATE_TEST_SUITE_P(Sources, FailedLoginPauseTest, ::testing::Values("127.0.0.1", "127.45.6.7"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "127.0.0.1" ? std::string("SameAddress")
                                                                         : std::string("AnotherLoopbackAddress");
                         });

// A local user fills every unauthenticated slot with guessers, each one's
// login waiting out the failed-login pause with more logins piled up unread
// behind it, or several logins sent at once. They cannot keep the admin
// out: a newcomer replaces a guesser that sent several logins first, else
// the one furthest back in line, and the admin's login waits its turn,
// ahead of every guess sent after it.
TEST_F(RconLimitsTest, GuessersWaitingInLineForEverySlotCannotKeepTheAdminOut) {
  // A pause long enough that no guess is checked before the admin comes;
  // the admin waits for two (two pauses), within its time to authenticate.
  StartServer({"--rcon-max-unauthenticated", "3", "--rcon-failed-login-pause", "2", "--rcon-auth-timeout", "30"});
  {
    RconTestClient first(port_);
    ASSERT_FALSE(first.Authenticate("guess"));  // the pause is on
  }
  std::string pileOfGuesses;
  for (int i = 0; i < 20; ++i) {
    pileOfGuesses += RconTestClient::Encode(100 + i, kAuth, "guess " + std::to_string(i));
  }
  const auto several = Connect();
  several->SendRaw(pileOfGuesses);
  const auto second = Connect();
  second->Send(1, kAuth, "guess");
  const auto third = Connect();
  third->Send(1, kAuth, "guess");
  ASSERT_TRUE(WaitForLogLines(" connected", 4, std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // their logins are read and wait
  second->SendRaw(pileOfGuesses);                               // unread while its login waits
  third->SendRaw(pileOfGuesses);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  const auto newcomer = Connect();
  EXPECT_TRUE(several->ClosedByServer(std::chrono::seconds(5))) << "one that sent several logins goes first";
  newcomer->Send(1, kAuth, "guess");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  newcomer->SendRaw(pileOfGuesses);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  const auto admin = Connect();
  EXPECT_TRUE(newcomer->ClosedByServer(std::chrono::seconds(5))) << "then the last in line";
  ASSERT_TRUE(admin->Authenticate(kPassword));
  EXPECT_EQ(admin->Command("BrackwaterKit.Status"), kStatusAtStart);
}

// A connection that has had a login refused makes room before an older one
// that has sent nothing yet (which may be an admin about to log in).
TEST_F(RconLimitsTest, AConnectionThatFailedALoginMakesRoomFirst) {
  StartServer({"--rcon-max-unauthenticated", "2", "--rcon-failed-login-pause", "0.01"});
  const auto quiet = Connect();
  const auto guesser = Connect();
  ASSERT_FALSE(guesser->Authenticate("guess"));
  const auto newcomer = Connect();
  EXPECT_TRUE(guesser->ClosedByServer(std::chrono::seconds(5)));
  EXPECT_TRUE(quiet->Authenticate(kPassword));
}

// A queued reply counts what it holds in memory: ten thousands of 14-byte
// echoes (each a string in a queue) reach the cap across connections well
// before their bytes reach the cap of one connection.
TEST_F(RconLimitsTest, TinyRepliesCountWhatTheyHoldNotOnlyTheirBytes) {
  constexpr std::size_t kConnectionCap = 1024 * 1024;
  constexpr std::size_t kTotalCap = 1536 * 1024;
  StartServer({"--rcon-max-unread-bytes", std::to_string(kConnectionCap), "--rcon-max-total-unread-bytes",
               std::to_string(kTotalCap)});
  RconTestClient& sleeper = Admin();
  // Empty type-0 packets come back as they are; none is read. The system's
  // buffers take megabytes of them before any waits in the server's queue.
  std::string markers;
  for (int i = 0; i < 10000; ++i) {
    markers += RconTestClient::Encode(i, kResponseValue, "");
  }
  try {
    for (int batch = 0; batch < 400 && LogLinesWith("closed: more than") == 0; ++batch) {
      sleeper.SendRaw(markers);
    }
  } catch (const std::runtime_error&) {
    // closed while sending
  }
  EXPECT_TRUE(WaitForLogLines("closed: more than", 1, std::chrono::seconds(20)));
  EXPECT_EQ(LogLinesWith("closed: more than " + std::to_string(kTotalCap) +
                         " bytes of replies unread across all connections"),
            1U);
  EXPECT_EQ(LogLinesWith("closed: more than " + std::to_string(kConnectionCap) + " bytes of replies unread"), 0U);
  ForgetClient();
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

// Hundreds of wrong passwords from many connections: the log keeps the first
// lines of each interval and counts the rest, failed logins among them.
TEST_F(RconLimitsTest, AFloodOfWrongPasswordsLeavesAFewLogLinesAndACount) {
  constexpr int kConnections = 30;
  constexpr int kGuessesEach = 10;
  StartServer({"--rcon-failed-login-pause", "0.001", "--rcon-max-unauthenticated", "64"});
  std::vector<std::unique_ptr<RconTestClient>> guessers;
  for (int i = 0; i < kConnections; ++i) {
    guessers.push_back(Connect());
    std::string guesses;
    for (int g = 0; g < kGuessesEach; ++g) {
      guesses += RconTestClient::Encode(g, kAuth, "guess " + std::to_string(g));
    }
    guessers.back()->SendRaw(guesses);
  }
  for (auto& guesser : guessers) {
    for (int packet = 0; packet < 2 * kGuessesEach; ++packet) {
      const std::optional<WirePacket> refusal = guesser->Read();
      ASSERT_TRUE(refusal && refusal->id == -1);
    }
  }
  guessers.clear();
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_EQ(server_->Terminate(), 0);
  server_.reset();

  // At most 20 lines in the interval (besides the admin's "authenticated" and
  // its close at shutdown); the count at shutdown says how many more there
  // were, and every failed login is either logged or counted.
  const std::size_t failedLogged = LogLinesWith("failed to authenticate");
  EXPECT_LE(LogLinesWith("RCON client 127.0.0.1:"), 20U + 2U);
  const std::regex count(R"(RCON: (\d+) lines about clients that had not authenticated were not logged )"
                         R"(\(at most 20 every 10 s\), (\d+) of them failed logins)");
  std::size_t failedCounted = 0;
  std::size_t summaries = 0;
  for (const std::string& line : testsupport::HostLogLines(directory_.Root())) {
    std::smatch match;
    if (std::regex_search(line, match, count)) {
      failedCounted += std::stoul(match[2]);
      ++summaries;
    }
  }
  EXPECT_GE(summaries, 1U);
  EXPECT_EQ(failedLogged + failedCounted, std::size_t{kConnections * kGuessesEach});
}

// Under a flood of connections the accepts can run ahead of the reads: a
// newcomer must not replace a connection whose login has arrived but not
// been read. The game thread is kept busy while the newcomer connects and
// then the admin's login arrives, so both wait for it together.
TEST_F(RconLimitsTest, ALoginThatHasArrivedIsReadBeforeItsConnectionCanBeReplaced) {
  StartServer({"--rcon-max-unauthenticated", "1"});
  RconTestClient& busy = Admin();
  auto admin = Connect();
  ASSERT_TRUE(WaitForLogLines(" connected", 2, std::chrono::seconds(10)));
  std::string work;
  for (int i = 0; i < 40; ++i) {
    work += RconTestClient::Encode(100 + 3 * i, kExecCommand, "sim.spawn raptor 1000") +
            RconTestClient::Encode(101 + 3 * i, kExecCommand, "sim.world destroy") +
            RconTestClient::Encode(102 + 3 * i, kExecCommand, "sim.world create");
  }
  busy.SendRaw(work);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto newcomer = Connect();
  admin->Send(1, kAuth, kPassword);
  for (const std::int32_t type : {kResponseValue, kAuthResponse}) {
    const std::optional<WirePacket> accepted = admin->Read();
    ASSERT_TRUE(accepted) << "the admin's connection was replaced before its login was read";
    EXPECT_EQ(accepted->id, 1);
    EXPECT_EQ(accepted->type, type);
  }
  EXPECT_EQ(admin->Command("BrackwaterKit.Status").rfind("BrackwaterKit: enabled,", 0), 0U);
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
