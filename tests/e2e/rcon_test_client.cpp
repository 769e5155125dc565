/*
 * Frames and unframes RCON packets over a TCP socket to the loopback address, and bounds every
 * read with a deadline. Encode writes the little-endian size, id and type, then the body and two
 * zero bytes. SendRaw loops until every byte is out. Read takes a 4-byte size, checks its range,
 * then takes the rest through ReadExactly, which polls against the deadline and reports a close by
 * the peer as ServerClosed. Authenticate and Command are built on Send and Read, and draw fresh
 * ids from nextId_ so that each reply can be matched to the request that caused it.
 */
#include "tests/e2e/rcon_test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace e2e {
namespace {

// Appends the four bytes lowest first. Casting to unsigned first makes the shifts well defined for
// negative values, so -1 gives four 0xFF bytes.
void PutInt32(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((bits >> shift) & 0xFFU));
  }
}

// Inverse of PutInt32: it shifts the bytes in from the last to the first, so the bytes 0A 00 00 00
// read back as 10. The caller must supply at least four readable bytes.
std::int32_t GetInt32(const char* bytes) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) {
    bits = (bits << 8) | static_cast<unsigned char>(bytes[i]);
  }
  return static_cast<std::int32_t>(bits);
}

// A type of its own lets ClosedByServer catch only a closed connection, while every other
// runtime_error still reaches the test.
struct ServerClosed : std::runtime_error {
  ServerClosed() : std::runtime_error("the server closed the RCON connection") {}
};

}  // namespace

RconTestClient::RconTestClient(std::uint16_t port, const char* sourceAddress) {
  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Binding before connect fixes the local address the server sees. The socket is closed before
  // each throw because the destructor does not run when a constructor throws.
  if (sourceAddress != nullptr) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    if (inet_pton(AF_INET, sourceAddress, &source.sin_addr) != 1 ||
        bind(socket_, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
      close(socket_);
      throw std::runtime_error(std::string("cannot send from ") + sourceAddress);
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (socket_ < 0 || connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(socket_);
    throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
  }
}

RconTestClient::~RconTestClient() {
  close(socket_);
}

std::string RconTestClient::Encode(std::int32_t id, std::int32_t type, std::string_view body) {
  std::string out;
  // The size counts the id and type (8 bytes) and the two trailing zeros, but not the size field
  // itself: a 5-byte body gives 15.
  PutInt32(out, static_cast<std::int32_t>(body.size()) + 10);
  PutInt32(out, id);
  PutInt32(out, type);
  out.append(body);
  out.append(2, '\0');
  return out;
}

std::string RconTestClient::EncodeInt32(std::int32_t value) {
  std::string out;
  PutInt32(out, value);
  return out;
}

void RconTestClient::Send(std::int32_t id, std::int32_t type, std::string_view body) {
  SendRaw(Encode(id, type, body));
}

void RconTestClient::SendRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a send on a closed connection into an error return instead of a SIGPIPE
    // that would end the test process. A partial send drops what went out and loops on the rest.
    // EINTR retries without dropping anything.
    const ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    if (sent <= 0) {
      throw std::runtime_error("cannot send to the server");
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// Returns false only when the deadline passes before the first byte arrives. A timeout after some
// bytes have been read throws instead, because the stream can no longer be framed.
bool RconTestClient::ReadExactly(char* into, std::size_t length, std::chrono::steady_clock::time_point deadline) {
  std::size_t have = 0;
  while (have < length) {
    // The time left is recomputed on each pass and clamped to zero past the deadline, so poll then
    // returns at once rather than blocking.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{socket_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled == 0) {
      if (have == 0) {
        return false;
      }
      throw std::runtime_error("a packet from the server stopped half-way");
    }
    const ssize_t got = recv(socket_, into + have, length - have, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // recv returns 0 when the peer has closed, and that case ends in ServerClosed.
    if (got <= 0) {
      throw ServerClosed();
    }
    have += static_cast<std::size_t>(got);
  }
  return true;
}

std::optional<WirePacket> RconTestClient::Read(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char header[12];
  if (!ReadExactly(header, 4, deadline)) {
    return std::nullopt;
  }
  const std::int32_t size = GetInt32(header);
  // A size below 10 cannot hold the id, the type and the two zeros. The upper bound allows bodies
  // of up to 4096 bytes.
  if (size < 10 || size > 4096 + 10) {
    throw std::runtime_error("the server sent a packet of size " + std::to_string(size));
  }
  std::string rest(static_cast<std::size_t>(size), '\0');
  // Once the size has arrived, the rest of the packet gets five seconds past the caller's
  // deadline, so a short timeout does not split a packet.
  ReadExactly(rest.data(), rest.size(), deadline + std::chrono::seconds(5));
  if (rest[rest.size() - 1] != '\0' || rest[rest.size() - 2] != '\0') {
    throw std::runtime_error("a packet from the server does not end in two zeros");
  }
  // rest holds the id at offset 0, the type at 4, then the body up to the two final zeros.
  return WirePacket{GetInt32(rest.data()), GetInt32(rest.data() + 4), rest.substr(8, rest.size() - 10)};
}

bool RconTestClient::ClosedByServer(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  try {
    // Packets that arrive before the close are read and dropped. A Read that times out just loops
    // again until the deadline.
    while (std::chrono::steady_clock::now() < deadline) {
      Read(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    }
  } catch (const ServerClosed&) {
    return true;
  }
  return false;
}

bool RconTestClient::Authenticate(std::string_view password) {
  const std::int32_t id = nextId_++;
  Send(id, kAuth, password);
  // Two reads are always needed. The empty type-0 packet and the type-2 packet must share an id,
  // and the result is false only when that id is not the request's.
  const std::optional<WirePacket> empty = Read();
  const std::optional<WirePacket> answer = Read();
  if (!empty || !answer || empty->type != kResponseValue || !empty->body.empty() || answer->type != kExecCommand ||
      empty->id != answer->id) {
    throw std::runtime_error("the auth reply is not an empty type-0 packet followed by a type-2 packet");
  }
  return answer->id == id;
}

std::string RconTestClient::Command(std::string_view line) {
  const std::int32_t id = nextId_++;
  // A second id is sent as an empty type-0 packet right after the command, and its echo is taken
  // as the end of the reply. Example: command id 3 and marker 4; packets with id 3, id 3 and then
  // id 4 return the two bodies joined.
  const std::int32_t marker = nextId_++;
  Send(id, kExecCommand, line);
  Send(marker, kResponseValue, "");
  std::string reply;
  while (true) {
    const std::optional<WirePacket> packet = Read();
    if (!packet) {
      throw std::runtime_error("no reply to \"" + std::string(line) + "\"");
    }
    if (packet->id == marker && packet->type == kResponseValue) {
      return reply;
    }
    // Any packet that is neither the marker nor a type-0 packet with the command's id throws at
    // once instead of being skipped.
    if (packet->id != id || packet->type != kResponseValue) {
      throw std::runtime_error("unexpected packet id " + std::to_string(packet->id) + " type " +
                               std::to_string(packet->type) + " for \"" + std::string(line) + "\"");
    }
    reply += packet->body;
  }
}

}  // namespace e2e
