// Source RCON framing. Sizes are checked as soon as the size field is in, so
// an oversize or nonsensical packet is refused before its body is buffered.
#include "sim/server/rcon_framing.h"

#include <stdexcept>

namespace simserver {
namespace {

// Thrown inside the decoder only; Feed reports it in RconFeed::error.
class RconProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr std::size_t kSizeFieldBytes = 4;
constexpr std::size_t kHeaderBytes = 12;  // size, id, type

std::int32_t ReadInt32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return static_cast<std::int32_t>(value);
}

void AppendInt32(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFU));
  }
}

// Validates a size field; throws for one no request may have.
std::size_t CheckedSize(std::int32_t size) {
  if (size < kRconMinPacketSize) {
    throw RconProtocolError("packet size " + std::to_string(size) + " is below the minimum of " +
                            std::to_string(kRconMinPacketSize));
  }
  if (size > kRconMaxRequestSize) {
    throw RconProtocolError("packet size " + std::to_string(size) + " exceeds the maximum of " +
                            std::to_string(kRconMaxRequestSize));
  }
  return static_cast<std::size_t>(size);
}

RconPacket Decode(std::string_view packet) {
  // packet: size field through the second terminating zero.
  const std::string_view tail = packet.substr(packet.size() - 2);
  if (tail[0] != '\0' || tail[1] != '\0') {
    throw RconProtocolError("packet body is not terminated by two zero bytes");
  }
  const std::string_view body = packet.substr(kHeaderBytes, packet.size() - kHeaderBytes - 2);
  if (body.find('\0') != std::string_view::npos) {
    throw RconProtocolError("packet body contains a zero byte");
  }
  return RconPacket{ReadInt32(packet, 4), ReadInt32(packet, 8), std::string(body)};
}

}  // namespace

RconFeed RconDecoder::Feed(std::string_view bytes) {
  RconFeed fed;
  if (broken_) {
    return fed;
  }
  pending_.append(bytes);
  std::size_t consumed = 0;
  try {
    while (pending_.size() - consumed >= kSizeFieldBytes) {
      const std::size_t size = CheckedSize(ReadInt32(pending_, consumed));
      if (pending_.size() - consumed < kSizeFieldBytes + size) {
        break;
      }
      fed.packets.push_back(Decode(std::string_view(pending_).substr(consumed, kSizeFieldBytes + size)));
      consumed += kSizeFieldBytes + size;
    }
  } catch (const RconProtocolError& error) {
    broken_ = true;
    pending_.clear();
    fed.error = error.what();
    return fed;
  }
  pending_.erase(0, consumed);
  return fed;
}

std::string EncodeRconPacket(std::int32_t id, std::int32_t type, std::string_view body) {
  std::string out;
  out.reserve(kHeaderBytes + body.size() + 2);
  AppendInt32(out, static_cast<std::int32_t>(body.size()) + kRconMinPacketSize);
  AppendInt32(out, id);
  AppendInt32(out, type);
  out.append(body);
  out.push_back('\0');
  out.push_back('\0');
  return out;
}

std::string EncodeRconReply(std::int32_t id, std::string_view body) {
  if (body.empty()) {
    return EncodeRconPacket(id, kRconResponseValue, body);
  }
  // Exactly as long as it will be: a reply may wait in a queue for long,
  // and the room a growing string leaves spare would wait with it.
  const std::size_t packets = (body.size() + kRconMaxBodySize - 1) / kRconMaxBodySize;
  std::string out;
  out.reserve(body.size() + packets * (kHeaderBytes + 2));
  for (std::size_t at = 0; at < body.size(); at += kRconMaxBodySize) {
    out += EncodeRconPacket(id, kRconResponseValue, body.substr(at, kRconMaxBodySize));
  }
  return out;
}

}  // namespace simserver
