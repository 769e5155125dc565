// The reply bytes the operating system holds for a connection after the
// server handed them over: written to the socket, not yet taken by the
// client. A client that never reads leaves them there, where the server's
// own count of unwritten bytes cannot see them.
//
// Linux: the socket's send queue (SIOCOUTQ), every byte the client has not
// acknowledged. Windows offers no such count: there the socket's send buffer
// is made small instead (64 KiB), and what the system holds counts as taken.
#pragma once

#include <cstddef>

#include <asio.hpp>

namespace simserver {

// Called once for a new connection, before anything is written to it.
void LimitSendBuffer(asio::ip::tcp::socket& socket);

// The bytes written to `socket` that its client has not taken; 0 where the
// platform cannot tell or the socket has failed.
std::size_t SendBacklog(asio::ip::tcp::socket& socket);

}  // namespace simserver
