// The Source RCON framing: packets split at any byte, several in one read,
// every kind of stream that must be refused, and the good packets that came
// before the fault.
#include "sim/server/rcon_framing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace simserver {
namespace {

using ::testing::ElementsAre;

// Hand-built wire bytes, independent of the encoder under test.
std::string Wire(std::int32_t size, std::int32_t id, std::int32_t type, std::string_view bodyAndZeros) {
  // Each of size, id and type goes out as four bytes, lowest byte first, so a size of 14 becomes
  // 0E 00 00 00. Casting to uint32 first makes a negative value such as -1 come out as FF FF FF
  // FF, with no right shift of a negative int.
  std::string out;
  for (const std::int32_t value : {size, id, type}) {
    for (int shift = 0; shift < 32; shift += 8) {
      out.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFFU));
    }
  }
  // The tail is appended as given, not checked against size, so a case can claim one size and send
  // other bytes, a missing terminator or a zero inside.
  out.append(bodyAndZeros);
  return out;
}

std::string Packet(std::int32_t id, std::int32_t type, std::string_view body) {
  // The size counts id (4) and type (4), the body and two zeros. "sim.get 1" (9 bytes) gives 19,
  // and an empty body gives 10, the smallest size the decoder accepts.
  return Wire(static_cast<std::int32_t>(body.size()) + 10, id, type, std::string(body) + std::string(2, '\0'));
}

TEST(RconDecoderTest, YieldsPacketsSplitAtEveryByteBoundary) {
  const std::string stream = Packet(7, 3, "secret") + Packet(8, 2, "BrackwaterKit.Status") + Packet(9, 0, "");
  const std::vector<RconPacket> expected{{7, 3, "secret"}, {8, 2, "BrackwaterKit.Status"}, {9, 0, ""}};
  // The cut runs from 0 to stream.size() inclusive, so each end also feeds an empty piece. Every
  // other cut splits a header, a body or a terminator somewhere.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    RconDecoder decoder;
    std::vector<RconPacket> packets = decoder.Feed(std::string_view(stream).substr(0, cut)).packets;
    // The second feed has to finish whatever partial packet the first one left.
    for (RconPacket& packet : decoder.Feed(std::string_view(stream).substr(cut)).packets) {
      packets.push_back(std::move(packet));
    }
    EXPECT_EQ(packets, expected) << "cut at byte " << cut;
    // Once the whole stream is fed, nothing may stay buffered.
    EXPECT_FALSE(decoder.HasPartialPacket());
  }
}

TEST(RconDecoderTest, KeepsAnIncompletePacketUntilItsLastByte) {
  const std::string packet = Packet(-5, 2, "sim.get 1");
  RconDecoder decoder;
  // Every byte but the last goes in alone, and none of them may complete the packet early.
  for (std::size_t i = 0; i + 1 < packet.size(); ++i) {
    EXPECT_TRUE(decoder.Feed(packet.substr(i, 1)).packets.empty());
    EXPECT_TRUE(decoder.HasPartialPacket());
  }
  EXPECT_THAT(decoder.Feed(packet.substr(packet.size() - 1)).packets, ElementsAre(RconPacket{-5, 2, "sim.get 1"}));
}

TEST(RconDecoderTest, AcceptsABodyOfExactlyTheLargestRequest) {
  // The refusals below name 4106 as the largest size, which leaves 4096 for the body after the 10
  // bytes of id, type and zeros.
  const std::string body(kRconMaxBodySize, 'x');
  RconDecoder decoder;
  EXPECT_THAT(decoder.Feed(Packet(1, 2, body)).packets, ElementsAre(RconPacket{1, 2, body}));
}

struct RefusedStream {
  const char* name;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const RefusedStream& value, std::ostream* out) { *out << value.name; }
  // These bytes are fed in a single Feed call.
  std::string bytes;
  // These are the good packets that must still come out of that same call, ahead of the error.
  std::vector<RconPacket> before;
  const char* error;
};

class RconDecoderRefusesTest : public ::testing::TestWithParam<RefusedStream> {};

TEST_P(RconDecoderRefusesTest, YieldsThePacketsBeforeTheFaultNamesItAndNothingAfterwards) {
  RconDecoder decoder;
  // The bytes go in through one Feed call, so good packets and the fault arrive together.
  const RconFeed fed = decoder.Feed(GetParam().bytes);
  EXPECT_EQ(fed.packets, GetParam().before);
  EXPECT_EQ(fed.error, std::optional<std::string>(GetParam().error));
  // After a fault the decoder stays refused. A later well-formed packet yields no packets and no
  // second error, so each fault is reported only once.
  const RconFeed after = decoder.Feed(Packet(1, 2, "sim.help"));
  EXPECT_TRUE(after.packets.empty());
  EXPECT_FALSE(after.error);
}

// BadSizeRightAfterTwoGoodPackets keeps only the 4 size bytes of the third header, so the size
// alone is refused. ZeroInsideTheBody uses size 13, which is 10 plus "a\0b", so the terminators
// are there and the refusal comes from the zero inside the body.
INSTANTIATE_TEST_SUITE_P(
    Streams, RconDecoderRefusesTest,
    ::testing::Values(
        RefusedStream{"Oversize", Wire(4107, 1, 2, ""), {}, "packet size 4107 exceeds the maximum of 4106"},
        RefusedStream{"OversizeAfterAGoodPacket",
                      Packet(1, 2, "a") + Wire(1 << 30, 2, 2, ""),
                      {{1, 2, "a"}},
                      "packet size 1073741824 exceeds the maximum of 4106"},
        RefusedStream{"BadSizeRightAfterTwoGoodPackets",
                      Packet(1, 3, "pw") + Packet(2, 2, "sim.spawn ruzadar 1") + Wire(3, 0, 0, "").substr(0, 4),
                      {{1, 3, "pw"}, {2, 2, "sim.spawn ruzadar 1"}},
                      "packet size 3 is below the minimum of 10"},
        RefusedStream{"Negative", Wire(-1, 1, 2, ""), {}, "packet size -1 is below the minimum of 10"},
        RefusedStream{"TooSmallForIdAndType",
                      Wire(9, 1, 2, std::string(1, '\0')),
                      {},
                      "packet size 9 is below the minimum of 10"},
        RefusedStream{
            "BodyNotTerminated", Wire(12, 1, 2, "abcd"), {}, "packet body is not terminated by two zero bytes"},
        RefusedStream{"OneTerminatorOnly",
                      Wire(12, 1, 2, std::string("ab\0", 3) + "c"),
                      {},
                      "packet body is not terminated by two zero bytes"},
        RefusedStream{"ZeroInsideTheBody",
                      Packet(7, 2, "ok") + Wire(13, 1, 2, std::string("a\0b\0\0", 5)),
                      {{7, 2, "ok"}},
                      "packet body contains a zero byte"}),
    [](const ::testing::TestParamInfo<RefusedStream>& info) { return std::string(info.param.name); });

TEST(RconEncoderTest, WritesSizeIdTypeBodyAndTwoZeros) {
  // The encoder's bytes are compared with the hand-built ones, not with the decoder's reading of
  // them.
  EXPECT_EQ(EncodeRconPacket(-1, 2, ""), Packet(-1, 2, ""));
  EXPECT_EQ(EncodeRconPacket(42, 0, "ok"), Packet(42, 0, "ok"));
}

TEST(RconEncoderTest, SplitsAReplyIntoBodiesOfAtMost4096Bytes) {
  struct Case {
    std::size_t length;
    std::vector<std::size_t> pieces;
  };
  // 10000 splits as 4096 + 4096 + 1808. 4097 shows a single byte spilling into a second packet.
  for (const Case& c :
       {Case{0, {0}}, Case{1, {1}}, Case{4096, {4096}}, Case{4097, {4096, 1}}, Case{10000, {4096, 4096, 1808}}}) {
    std::string body;
    for (std::size_t i = 0; i < c.length; ++i) {
      // The body cycles a to z, so a piece out of order or joined wrongly changes the text.
      body.push_back(static_cast<char>('a' + i % 26));
    }
    RconDecoder decoder;
    // The encoder's output goes back through the decoder, which also checks that each piece is a
    // valid packet of its own.
    const std::vector<RconPacket> packets = decoder.Feed(EncodeRconReply(9, body)).packets;
    ASSERT_EQ(packets.size(), c.pieces.size()) << "length " << c.length;
    std::string joined;
    for (std::size_t i = 0; i < packets.size(); ++i) {
      EXPECT_EQ(packets[i].id, 9);
      EXPECT_EQ(packets[i].type, 0);
      EXPECT_EQ(packets[i].body.size(), c.pieces[i]);
      joined += packets[i].body;
    }
    EXPECT_EQ(joined, body);
  }
}

// A reply may wait in a client's queue for long: it keeps no room it does
// not use (a string grown piece by piece keeps up to as much again).
TEST(RconEncoderTest, AReplyOfManyPacketsKeepsNoSpareRoom) {
  const std::string reply = EncodeRconReply(9, std::string(1000 * 1000, 'r'));
  // A million bytes in 4096-byte bodies takes 245 packets: 244 × 4096 = 999424, plus one more for
  // the last 576. Each packet adds 14 bytes of size, id, type and two zeros.
  EXPECT_EQ(reply.size(), 1000 * 1000 + 245 * 14);
  EXPECT_LT(reply.capacity(), reply.size() + 64);
}

}  // namespace
}  // namespace simserver
