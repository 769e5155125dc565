// The RCON listener against real TCP clients: authentication, refusal,
// several clients at once, split replies, and byte streams that must cost
// only their own connection.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "tests/e2e/server_fixture.h"

namespace e2e {
namespace {

// Each test here starts the server with the fixture's default arguments before its body runs; the
// tests further down that need a world of their own derive from ServerTest instead and start it
// themselves.
class RconTest : public ServerTest {
 protected:
  void SetUp() override { StartServer(); }
};

// A wrong password is answered with two packets, both carrying -1 instead of the request id and an
// empty body: first an empty response value, then the auth response. The loop checks them in that
// order.
TEST_F(RconTest, RightPasswordIsAnsweredWithTheRequestIdWrongOneWithMinusOne) {
  auto client = Connect();
  client->Send(77, kAuth, "wrong");
  for (const std::int32_t type : {kResponseValue, kAuthResponse}) {
    const std::optional<WirePacket> packet = client->Read();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->id, -1);
    EXPECT_EQ(packet->type, type);
    EXPECT_EQ(packet->body, "");
  }
  // The connection stays open for another try.
  client->Send(78, kAuth, kPassword);
  for (const std::int32_t type : {kResponseValue, kAuthResponse}) {
    const std::optional<WirePacket> packet = client->Read();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->id, 78);
    EXPECT_EQ(packet->type, type);
    EXPECT_EQ(packet->body, "");
  }
  EXPECT_EQ(client->Command("BrackwaterKit.Status"), kStatusAtStart);
}

// Commands sent before a successful auth get only an auth response with id -1 instead of a reply.
// The two Run checks below show that neither command took effect: no creature 6 was spawned and
// the status is still the one at start.
TEST_F(RconTest, CommandsBeforeASuccessfulAuthAreRefusedAndDoNotRun) {
  auto client = Connect();
  ASSERT_FALSE(client->Authenticate("not it"));
  for (const char* line : {"sim.spawn ruzadar", "BrackwaterKit.Reload"}) {
    client->Send(5, kExecCommand, line);
    const std::optional<WirePacket> refusal = client->Read();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->id, -1);
    EXPECT_EQ(refusal->type, kAuthResponse);
  }
  EXPECT_EQ(Run("sim.get 6"), "unknown actor: 6");
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

// Both connections use request id 100, so a reply that reached the wrong client would still pass
// an id check. The bodies tell creature 1 from creature 4 instead.
TEST_F(RconTest, TwoClientsAtOnceEachGetTheirOwnReplies) {
  auto first = Connect();
  auto second = Connect();
  ASSERT_TRUE(first->Authenticate(kPassword));
  ASSERT_TRUE(second->Authenticate(kPassword));
  // Both requests are in flight before either reply is read.
  first->Send(100, kExecCommand, "sim.get 1");
  second->Send(100, kExecCommand, "sim.get 4");
  // The first client has two requests queued before anything is read, so its replies must also
  // come back in the order it sent them.
  first->Send(101, kExecCommand, "BrackwaterKit.Status");
  const std::optional<WirePacket> firstGet = first->Read();
  const std::optional<WirePacket> secondGet = second->Read();
  const std::optional<WirePacket> firstStatus = first->Read();
  ASSERT_TRUE(firstGet && secondGet && firstStatus);
  EXPECT_EQ(firstGet->body, "1 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40");
  EXPECT_EQ(secondGet->body, "4 raptor progress=- interval=- chance=- healing=-");
  EXPECT_EQ(firstStatus->id, 101);
  EXPECT_EQ(firstStatus->body, kStatusAtStart);
}

// spawnedIds builds the expected reply. For ids 6 to 1005 that is 7 + 8 + 270 + 3600 + 30 = 3915
// bytes, under the limit. For ids 1006 to 2005 it is 7 + 1000 × 5 = 5007 bytes.
TEST_F(RconTest, AReplyOver4096BytesArrivesSplitWithTheRequestIdThenTheEndMarker) {
  const auto spawnedIds = [](int first, int count) {
    std::string text = "spawned";
    for (int id = first; id < first + count; ++id) {
      text += " " + std::to_string(id);
    }
    return text;
  };
  RconTestClient& client = Admin();
  // Ids 6 to 1005 still fit one body; 1006 to 2005 do not.
  EXPECT_EQ(client.Command("sim.spawn raptor 1000"), spawnedIds(6, 1000));
  const std::string expected = spawnedIds(1006, 1000);
  ASSERT_GT(expected.size(), 4096U);
  client.Send(300, kExecCommand, "sim.spawn raptor 1000");
  // The empty type-0 packet is mirrored back with its own id 301, after every piece of the reply
  // to 300. The loop reads pieces until an id other than 300 shows up.
  client.Send(301, kResponseValue, "");
  std::string joined;
  std::optional<WirePacket> packet;
  int pieces = 0;
  while ((packet = client.Read()) && packet->id == 300) {
    EXPECT_EQ(packet->type, kResponseValue);
    EXPECT_LE(packet->body.size(), 4096U);
    joined += packet->body;
    ++pieces;
  }
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->id, 301);
  EXPECT_EQ(packet->body, "");
  // 5007 bytes split as 4096 + 911, so exactly two pieces.
  EXPECT_EQ(pieces, 2);
  EXPECT_EQ(joined, expected);
}

// `name` labels the case both in gtest's printout (PrintTo) and in the generated test name.
struct BadStream {
  const char* name;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const BadStream& value, std::ostream* out) { *out << value.name; }
  std::string bytes;
};

class RconBadStreamTest : public RconTest, public ::testing::WithParamInterface<BadStream> {};

// The bad bytes come on an authenticated connection. The server must drop only that one; the admin
// client keeps working and a fresh connection can still authenticate.
TEST_P(RconBadStreamTest, ClosesThatConnectionOnlyAndTheServerGoesOn) {
  RconTestClient& healthy = Admin();
  auto bad = Connect();
  ASSERT_TRUE(bad->Authenticate(kPassword));
  bad->SendRaw(GetParam().bytes);
  EXPECT_TRUE(bad->ClosedByServer());
  EXPECT_EQ(healthy.Command("sim.get 1"),
            "1 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40");
  auto next = Connect();
  ASSERT_TRUE(next->Authenticate(kPassword));
  EXPECT_EQ(next->Command("BrackwaterKit.Status"), kStatusAtStart);
}

// The cases are a size field of 100000 followed by 5000 bytes, and a well-formed packet whose body
// is 4097 bytes, one over the 4096 the split test allows. Then a negative size, and a size of 14
// that covers id, type and exactly the six body bytes, so no terminating zeros. Last come a type
// 99 packet and plain HTTP text read as if it were a packet.
INSTANTIATE_TEST_SUITE_P(
    Streams, RconBadStreamTest,
    ::testing::Values(BadStream{"Oversize", RconTestClient::EncodeInt32(100000) + RconTestClient::EncodeInt32(1) +
                                                RconTestClient::EncodeInt32(2) + std::string(5000, 'x')},
                      BadStream{"OversizeBody", RconTestClient::Encode(1, kExecCommand, std::string(4097, 'x'))},
                      BadStream{"NegativeSize", RconTestClient::EncodeInt32(-20) + RconTestClient::EncodeInt32(1) +
                                                    RconTestClient::EncodeInt32(2)},
                      BadStream{"BodyWithoutZeros", RconTestClient::EncodeInt32(14) + RconTestClient::EncodeInt32(1) +
                                                        RconTestClient::EncodeInt32(2) + "abcdef"},
                      BadStream{"UnknownType", RconTestClient::Encode(1, 99, "sim.help")},
                      BadStream{"GarbageText", "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n"}),
    [](const ::testing::TestParamInfo<BadStream>& info) { return std::string(info.param.name); });

// Each client is dropped at its closing brace. One is authenticated and leaves after half a reload
// packet; the other never authenticates and sends only a size field of 30. The status afterwards
// shows that the half-sent reload never ran.
TEST_F(RconTest, AClientThatVanishesMidPacketCostsNothing) {
  {
    auto vanishing = Connect();
    ASSERT_TRUE(vanishing->Authenticate(kPassword));
    const std::string packet = RconTestClient::Encode(9, kExecCommand, "BrackwaterKit.Reload");
    vanishing->SendRaw(packet.substr(0, packet.size() / 2));
  }
  {
    auto silent = Connect();
    silent->SendRaw(RconTestClient::EncodeInt32(30));
  }
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

// A size of 3 cannot even hold the 8 bytes of id and type. Both packets sent before it must still
// run and be answered in order, and only then may the connection be closed.
TEST_F(RconTest, PacketsSentTogetherWithBadBytesRunAndAreAnsweredBeforeTheClose) {
  auto client = Connect();
  ASSERT_TRUE(client->Authenticate(kPassword));
  // One send: two good commands, then a size field no packet may have.
  client->SendRaw(RconTestClient::Encode(21, kExecCommand, "sim.spawn ruzadar 1") +
                  RconTestClient::Encode(22, kExecCommand, "sim.get 6") + RconTestClient::EncodeInt32(3));
  const std::optional<WirePacket> spawned = client->Read();
  const std::optional<WirePacket> got = client->Read();
  ASSERT_TRUE(spawned && got);
  EXPECT_EQ(spawned->id, 21);
  EXPECT_EQ(spawned->body, "spawned 6");
  EXPECT_EQ(got->id, 22);
  EXPECT_EQ(got->body, "6 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40");
  EXPECT_TRUE(client->ClosedByServer());
  // The spawn from the closed connection stays in the world.
  EXPECT_EQ(Run("sim.get 6"), "6 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40");
}

// Packet 23 is answered. Parsing stops at the type 99 packet, so packet 25, sent in the same
// write, never runs; that is why creature 6 does not exist.
TEST_F(RconTest, AnUnknownTypeEndsTheConnectionAfterAnsweringWhatCameBeforeIt) {
  auto client = Connect();
  ASSERT_TRUE(client->Authenticate(kPassword));
  client->SendRaw(RconTestClient::Encode(23, kExecCommand, "sim.get 1") + RconTestClient::Encode(24, 99, "") +
                  RconTestClient::Encode(25, kExecCommand, "sim.spawn raptor"));
  const std::optional<WirePacket> got = client->Read();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->id, 23);
  EXPECT_EQ(got->body, "1 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40");
  EXPECT_TRUE(client->ClosedByServer());
  EXPECT_EQ(Run("sim.get 6"), "unknown actor: 6");
}

// sim.get answers with the creature's kind, which a world file may name at
// any length: a world whose one creature has a kind of 9 MiB.
std::string WriteWorldWithAHugeKind(const std::filesystem::path& world) {
  // 9 × 1024 × 1024 = 9437184 bytes of 'k'. The kind is used both as the class entry and as the
  // world's single creature, which becomes id 1.
  const std::string kind(9 * 1024 * 1024, 'k');
  std::ofstream(world) << R"({"classes": [{"kind": ")" << kind
                       << R"(", "name": "Long_C", "blueprint": "/Game/Long.Long", "parent": "dino"}],
                             "dinos": [{"kind": ")"
                       << kind << R"("}]})";
  return kind;
}

TEST_F(ServerTest, AReplyLargerThanTheUnreadCapReachesAClientThatReadsIt) {
  const std::filesystem::path world = directory_.Root() / "world.json";
  const std::string kind = WriteWorldWithAHugeKind(world);
  StartServer({"--world", world.string()});
  // Run reads the reply as it arrives, so the whole 9 MiB reaches the client even though it is
  // larger than the unread cap.
  EXPECT_EQ(Run("sim.get 1"), "1 " + kind + " progress=- interval=- chance=- healing=-");
  EXPECT_EQ(Run("BrackwaterKit.Status"),
            "BrackwaterKit: enabled, growth=4x, owned-actors=0, match-events=0, applied=0, restored=0, "
            "external-releases=0, failures=0, reloads=0, runtime-values=waiting-for-first-exact-Ruzadar");
}

TEST_F(ServerTest, TheUnreadCapDoesNotCountTheReplyBeingWritten) {
  // A 9 MiB reply, over a hundred times the cap, and the next request in the
  // same TCP write: its reply is queued while the big one is still going
  // out, and only what waits behind that one counts.
  const std::filesystem::path world = directory_.Root() / "world.json";
  const std::string kind = WriteWorldWithAHugeKind(world);
  // The cap is 65536 bytes, and 9437184 / 65536 = 144.
  StartServer({"--world", world.string(), "--rcon-max-unread-bytes", "65536"});
  RconTestClient& client = Admin();
  client.SendRaw(RconTestClient::Encode(1, kExecCommand, "sim.get 1") +
                 RconTestClient::Encode(2, kExecCommand, "sim.get 2"));
  std::string first;
  std::optional<WirePacket> packet;
  // Every piece with id 1 is joined until the reply to request 2 arrives. It says "unknown actor:
  // 2" because this world holds only creature 1.
  while ((packet = client.Read()) && packet->id == 1) {
    first += packet->body;
  }
  EXPECT_EQ(first, "1 " + kind + " progress=- interval=- chance=- healing=-");
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->id, 2);
  EXPECT_EQ(packet->body, "unknown actor: 2");
}

TEST_F(RconTest, AHugeUnknownKeyComesBackCappedAndTheConnectionStays) {
  // The plugin quotes at most 200 bytes of the key, so a key of a million
  // bytes (as long as a file the plugin reads may be) no longer makes a
  // reply as long.
  const std::string key(1000 * 1000, 'k');
  directory_.WriteConfig("{\"" + key + "\": 1}");
  // The rejected reload quotes 200 bytes of the key followed by an ellipsis. The status check
  // below shows that it changed nothing.
  EXPECT_EQ(Run("BrackwaterKit.Reload"), "config.json contains unknown key: " + std::string(200, 'k') + "…");
  directory_.WriteConfig("{}");
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

// A line sent with its line break is the same command, and a reply that
// repeats a typed word shows its control bytes as escapes, never raw.
TEST_F(RconTest, LineBreaksEndACommandAndEchoedControlBytesAreEscaped) {
  struct Case {
    const char* line;
    std::string reply;
  };
  // A trailing "\n" or "\r\n" ends the command, and trailing spaces are dropped as well. A lone
  // "\r" inside the line is kept and escaped, so it breaks the number. Control bytes, the C1
  // control U+009B, invalid UTF-8 such as \xff and a typed backslash are escaped; the valid "é" is
  // echoed raw.
  const Case cases[] = {
      {"BrackwaterKit.Status\n", kStatusAtStart},
      {"BrackwaterKit.Status \r\n", kStatusAtStart},
      {"sim.get 1\r\n", "1 ruzadar progress=0.080000000000000002 interval=120 chance=0.25 healing=40"},
      {"nope\x1b]0;owned\x07", "unknown command: nope\\x1b]0;owned\\x07"},
      {"sim.get 1\r2", "bad number: 1\\x0d2"},
      {"sim.set 1 progress \xc2\x9b"
       "2J",
       "bad number: \\xc2\\x9b2J"},
      {"sim.spawn \\x1b\xff", "unknown kind: \\\\x1b\\xff"},
      {"sim.chat Ada k\xc3\xa9\x08", "unknown command: k\xc3\xa9\\x08"},
  };
  for (const Case& c : cases) {
    // Streaming the raw line names the failing case.
    EXPECT_EQ(Run(c.line), c.reply) << c.line;
  }
}

// This mirror is what makes the end marker in the split-reply test work.
TEST_F(RconTest, AnEmptyType0PacketIsMirroredWithItsId) {
  RconTestClient& client = Admin();
  client.Send(4242, kResponseValue, "");
  const std::optional<WirePacket> mirror = client.Read();
  ASSERT_TRUE(mirror);
  EXPECT_EQ(mirror->id, 4242);
  EXPECT_EQ(mirror->type, kResponseValue);
  EXPECT_EQ(mirror->body, "");
}

}  // namespace
}  // namespace e2e
