// Hostile RCON clients, all at once, against one server on loopback: random
// bytes, truncated and oversize packets, good packets followed by bad bytes
// in one send, commands before auth, one-byte writes, a client that stops
// reading, and a connection that polls all along. Counts are fixed, so the
// test is bounded; the random streams come from fixed seeds, so a failure
// can be replayed.
//
// Afterwards the server must answer as at start: the plugin's status, every
// creature's values, no creature spawned by an unauthenticated client. Its
// memory is measured after a first round of the same abuse (when the
// allocator has reached its working size) and must stay within a bound over
// two more rounds: a per-connection or per-request leak shows as growth.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include "tests/e2e/server_fixture.h"

namespace e2e {
namespace {

constexpr const char* kGetOne = "1 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40";
constexpr const char* kCreaturesAtStart[] = {
    kGetOne,
    "2 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40",
    "3 ruzadar-child progress=0.02 interval=120 chance=0.25 healing=40",
    "4 raptor progress=- interval=- chance=- healing=-",
    "5 ptero progress=- interval=- chance=- healing=-",
};

// Connections of each kind per round.
constexpr int kConnectionsPerKind = 12;
constexpr int kRandomStreamThreads = 3;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer's allocator holds freed memory back on purpose (quarantine),
// so resident memory says nothing about leaks there.
constexpr bool kMeasuresMemory = false;
#else
constexpr bool kMeasuresMemory = true;
#endif
// Enough polls on one connection for a per-request leak to show in the
// memory measured; fewer where memory is not measured.
constexpr int kPollsPerRound = kMeasuresMemory ? 45000 : 3000;
constexpr int kPollBatch = 200;
// Requests of the client that stops reading: about 24 MB of replies, more
// than loopback's socket buffers and the server's unread cap together.
constexpr int kUnreadRequests = 6000;
// Growth of the resident memory allowed from the first round to the last.
constexpr std::size_t kMemoryGrowthBound = 12 * 1024 * 1024;

// What went wrong on the client threads, reported on the test's thread.
class Faults {
 public:
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(what);
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::move(faults_);
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> faults_;
};

class HostileTest : public ServerTest {
 protected:
  void SetUp() override { StartServer(); }

  // Runs `client` kConnectionsPerKind times; a std::exception is a fault.
  std::function<void()> Repeat(const char* kind, std::function<void(int)> client) {
    return [this, kind, client = std::move(client)] {
      for (int i = 0; i < kConnectionsPerKind; ++i) {
        try {
          client(i);
        } catch (const std::exception& error) {
          faults_.Add(std::string(kind) + " #" + std::to_string(i) + ": " + error.what());
        }
      }
    };
  }

  void Expect(bool holds, const std::string& what) {
    if (!holds) {
      faults_.Add(what);
    }
  }

  void RandomBytes(unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < kConnectionsPerKind; ++i) {
      auto client = Connect();
      if (i % 2 == 1) {
        Expect(client->Authenticate(kPassword), "random bytes: auth refused");
      }
      std::string bytes(1 + random() % 8192, '\0');
      for (char& byte : bytes) {
        byte = static_cast<char>(random());
      }
      try {
        for (std::size_t at = 0; at < bytes.size();) {
          const std::size_t piece = 1 + random() % 1500;
          client->SendRaw(std::string_view(bytes).substr(at, piece));
          at += piece;
        }
      } catch (const std::runtime_error&) {
        // The server may close while the rest is still being sent.
      }
      Expect(client->ClosedByServer(), "random bytes (seed " + std::to_string(seed) + ", connection " +
                                           std::to_string(i) + ") did not close the connection");
    }
  }

  void Truncated(int i) {
    auto client = Connect();
    if (i % 2 == 1) {
      Expect(client->Authenticate(kPassword), "truncated: auth refused");
    }
    const std::string packet = RconTestClient::Encode(9, kExecCommand, "sim.spawn raptor");
    client->SendRaw(packet.substr(0, 1 + static_cast<std::size_t>(i) % (packet.size() - 1)));
  }

  void Oversize(int i) {
    auto client = Connect();
    const std::string body(4097 + static_cast<std::size_t>(i) * 1000, 'x');
    try {
      client->SendRaw(RconTestClient::Encode(1, kExecCommand, body));
    } catch (const std::runtime_error&) {
      // Refused after its size field, while the body was still going out.
    }
    Expect(client->ClosedByServer(), "oversize packet did not close the connection");
  }

  void GoodThenBad(int /*i*/) {
    auto client = Connect();
    Expect(client->Authenticate(kPassword), "good then bad: auth refused");
    client->SendRaw(RconTestClient::Encode(31, kExecCommand, "sim.get 1") + RconTestClient::EncodeInt32(7));
    const std::optional<WirePacket> reply = client->Read();
    Expect(reply && reply->id == 31 && reply->body == kGetOne, "good then bad: the good packet was not answered");
    Expect(client->ClosedByServer(), "good then bad: the connection stayed open");
  }

  void BeforeAuth(int /*i*/) {
    auto client = Connect();
    client->Send(41, kExecCommand, "sim.spawn raptor");
    client->Send(42, kResponseValue, "");
    for (int packet = 0; packet < 2; ++packet) {
      const std::optional<WirePacket> refusal = client->Read();
      Expect(refusal && refusal->id == -1 && refusal->type == kAuthResponse, "before auth: no refusal");
    }
  }

  void OneByteAtATime(int i) {
    if (i % 4 != 0) {
      return;  // a few are enough: each takes a while
    }
    auto client = Connect();
    const std::string stream = RconTestClient::Encode(51, kAuth, kPassword) +
                               RconTestClient::Encode(52, kExecCommand, "sim.get 1") +
                               RconTestClient::Encode(53, kResponseValue, "");
    for (const char byte : stream) {
      client->SendRaw(std::string_view(&byte, 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<WirePacket> replies;
    for (int packet = 0; packet < 4; ++packet) {
      const std::optional<WirePacket> reply = client->Read();
      if (reply) {
        replies.push_back(*reply);
      }
    }
    Expect(replies.size() == 4 && replies[1].id == 51 && replies[1].type == kAuthResponse && replies[2].id == 52 &&
               replies[2].body == kGetOne && replies[3].id == 53,
           "one byte at a time: wrong replies");
  }

  void StopsReading() {
    auto client = Connect();
    Expect(client->Authenticate(kPassword), "stops reading: auth refused");
    // "unknown command: <word>" echoes the word: 4 KB back for 4 KB sent.
    const std::string request = RconTestClient::Encode(61, kExecCommand, std::string(4000, 'w'));
    try {
      for (int i = 0; i < kUnreadRequests; ++i) {
        client->SendRaw(request);
      }
    } catch (const std::runtime_error&) {
      // Closed by the server before every request was out: what is wanted.
    }
    Expect(client->ClosedByServer(), "a client that stopped reading was not disconnected");
  }

  // Polls the status on one connection that lives through every round,
  // kPollBatch requests in flight at a time.
  void Poll(RconTestClient& poller) {
    std::int32_t id = 1000;
    for (int done = 0; done < kPollsPerRound; done += kPollBatch) {
      std::string batch;
      for (int i = 0; i < kPollBatch; ++i) {
        batch += RconTestClient::Encode(id + i, kExecCommand, "BrackwaterKit.Status");
      }
      poller.SendRaw(batch);
      for (int i = 0; i < kPollBatch; ++i) {
        const std::optional<WirePacket> reply = poller.Read();
        if (!reply || reply->id != id + i || reply->body != kStatusAtStart) {
          faults_.Add("poll " + std::to_string(done + i) + ": " + (reply ? reply->body : "no reply"));
          return;
        }
      }
      id += kPollBatch;
    }
  }

  void Round(RconTestClient& poller, unsigned round) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kRandomStreamThreads; ++t) {
      threads.emplace_back([this, round, t] { RandomBytes(round * 100 + static_cast<unsigned>(t)); });
    }
    threads.emplace_back(Repeat("truncated", [this](int i) { Truncated(i); }));
    threads.emplace_back(Repeat("oversize", [this](int i) { Oversize(i); }));
    threads.emplace_back(Repeat("good then bad", [this](int i) { GoodThenBad(i); }));
    threads.emplace_back(Repeat("before auth", [this](int i) { BeforeAuth(i); }));
    threads.emplace_back(Repeat("one byte at a time", [this](int i) { OneByteAtATime(i); }));
    threads.emplace_back([this] {
      try {
        StopsReading();
      } catch (const std::exception& error) {
        faults_.Add(std::string("stops reading: ") + error.what());
      }
    });
    threads.emplace_back([this, &poller] {
      try {
        Poll(poller);
      } catch (const std::exception& error) {
        faults_.Add(std::string("poller: ") + error.what());
      }
    });
    for (std::thread& thread : threads) {
      thread.join();
    }
    for (const std::string& fault : faults_.Take()) {
      ADD_FAILURE() << "round " << round << ": " << fault;
    }
  }

  Faults faults_;
};

TEST_F(HostileTest, AbuseFromManyClientsAtOnceLeavesRepliesValuesAndMemoryIntact) {
  auto poller = Connect();
  ASSERT_TRUE(poller->Authenticate(kPassword));
  Round(*poller, 1);
  const std::size_t afterFirstRound = server_->ResidentBytes();
  Round(*poller, 2);
  Round(*poller, 3);
  const std::size_t afterLastRound = server_->ResidentBytes();

  auto client = Connect();
  ASSERT_TRUE(client->Authenticate(kPassword));
  EXPECT_EQ(client->Command("BrackwaterKit.Status"), kStatusAtStart);
  for (int id = 1; id <= 5; ++id) {
    EXPECT_EQ(client->Command("sim.get " + std::to_string(id)), kCreaturesAtStart[id - 1]);
  }
  // Nothing an unauthenticated client sent was spawned.
  EXPECT_EQ(client->Command("sim.spawn raptor"), "spawned 6");
  EXPECT_EQ(poller->Command("BrackwaterKit.Status"), kStatusAtStart);

  std::cout << "resident memory: " << afterFirstRound / 1024 << " KiB after the first round, " << afterLastRound / 1024
            << " KiB after the last\n";
  if (kMeasuresMemory) {
    EXPECT_LE(afterLastRound, afterFirstRound + kMemoryGrowthBound);
  }
}

}  // namespace
}  // namespace e2e
