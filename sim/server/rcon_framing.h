// The Source RCON wire format: framing of packets on a TCP byte stream.
//
// A packet is: little-endian int32 size (the byte count that follows it),
// int32 id, int32 type, the body, a zero byte, another zero byte. Requests
// are at most kMaxRequestSize bytes after the size field; a larger size, one
// too small to hold id, type and the two zeros, a body without its two
// terminating zeros or with a zero inside it is a protocol error.
//
// Usage:
//   RconDecoder decoder;
//   RconFeed fed = decoder.Feed(bytesJustRead);
//   for (RconPacket& packet : fed.packets) { ... }   // handle every one, then
//   if (fed.error) { ... }                            // close the connection
//   std::string wire = EncodeRconReply(id, text);     // split over 4096-byte bodies
//
// Contract: the decoder is fed bytes in arrival order, in pieces of any size,
// and yields exactly the packets those bytes complete; bytes of a packet not
// yet complete stay buffered (at most one packet's worth). Packets completed
// before a protocol error in the same piece are still yielded, with the
// error; after an error the decoder yields nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simserver {

// Packet types; the request and the auth reply share the value 2.
inline constexpr std::int32_t kRconResponseValue = 0;
inline constexpr std::int32_t kRconExecCommand = 2;
inline constexpr std::int32_t kRconAuthResponse = 2;
inline constexpr std::int32_t kRconAuth = 3;

// The id of an auth reply that refuses the client.
inline constexpr std::int32_t kRconAuthFailedId = -1;

// id + type + the two terminating zeros.
inline constexpr std::int32_t kRconMinPacketSize = 10;
// A request's body is at most this long, and so is each piece of a reply.
inline constexpr std::size_t kRconMaxBodySize = 4096;
inline constexpr std::int32_t kRconMaxRequestSize = kRconMinPacketSize + static_cast<std::int32_t>(kRconMaxBodySize);

struct RconPacket {
  std::int32_t id = 0;
  std::int32_t type = 0;
  std::string body;

  bool operator==(const RconPacket&) const = default;
};

struct RconFeed {
  // Every packet completed, in order, up to a protocol error.
  std::vector<RconPacket> packets;
  // What is wrong with the stream after them, if anything.
  std::optional<std::string> error;
};

class RconDecoder {
 public:
  RconFeed Feed(std::string_view bytes);

  // Whether bytes of an incomplete packet are waiting.
  bool HasPartialPacket() const { return !pending_.empty(); }

 private:
  std::string pending_;
  bool broken_ = false;
};

// One packet on the wire. The body must not contain a zero byte.
std::string EncodeRconPacket(std::int32_t id, std::int32_t type, std::string_view body);

// A type-0 reply: one packet per kRconMaxBodySize bytes of `body`, all with
// `id`; an empty body gives one empty packet.
std::string EncodeRconReply(std::int32_t id, std::string_view body);

}  // namespace simserver
