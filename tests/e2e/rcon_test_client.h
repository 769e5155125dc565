// A small Source RCON client for the end-to-end tests, written from the
// protocol's description with plain POSIX sockets. It shares no code with
// the server, so a framing mistake on one side is not mirrored on the other.
//
// Usage:
//   RconTestClient client(port);
//   ASSERT_TRUE(client.Authenticate("pw"));
//   EXPECT_EQ(client.Command("BrackwaterKit.Status"), "BrackwaterKit: enabled, ...");
//
// Every read has a deadline; a missing reply fails the test instead of
// hanging it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace e2e {

// Packet types; a type-2 packet is a command from the client and an auth
// reply from the server.
inline constexpr std::int32_t kResponseValue = 0;
inline constexpr std::int32_t kAuthResponse = 2;
inline constexpr std::int32_t kExecCommand = 2;
inline constexpr std::int32_t kAuth = 3;

struct WirePacket {
  std::int32_t id = 0;
  std::int32_t type = 0;
  std::string body;
};

class RconTestClient {
 public:
  // `sourceAddress`: the local IPv4 address to send from ("127.0.0.2");
  // none: the one the system picks.
  explicit RconTestClient(std::uint16_t port, const char* sourceAddress = nullptr);
  ~RconTestClient();
  RconTestClient(const RconTestClient&) = delete;
  RconTestClient& operator=(const RconTestClient&) = delete;

  // size, id, type, body, two zeros.
  static std::string Encode(std::int32_t id, std::int32_t type, std::string_view body);
  // Four bytes, little-endian, as every integer of a packet travels.
  static std::string EncodeInt32(std::int32_t value);

  void Send(std::int32_t id, std::int32_t type, std::string_view body);
  void SendRaw(std::string_view bytes);

  // The next packet, or nothing when none arrives within `timeout`; throws
  // std::runtime_error when the server closes the connection.
  std::optional<WirePacket> Read(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Whether the server closed the connection within `timeout` (any packets
  // still arriving before the close are skipped).
  bool ClosedByServer(std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // Sends an auth request; reads the two reply packets (empty type 0, then
  // type 2) and returns whether the type-2 reply carries the request's id.
  bool Authenticate(std::string_view password);
  // Sends the command, then an empty type-0 end marker; returns the bodies
  // of the type-0 replies with the command's id, joined, read until the
  // marker comes back.
  std::string Command(std::string_view line);

 private:
  bool ReadExactly(char* into, std::size_t length, std::chrono::steady_clock::time_point deadline);

  int socket_ = -1;
  std::int32_t nextId_ = 1;
};

}  // namespace e2e
