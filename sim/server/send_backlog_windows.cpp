#include "sim/server/send_backlog.h"

namespace simserver {

void LimitSendBuffer(asio::ip::tcp::socket& socket) {
  // Windows grows a socket's send buffer to megabytes by itself and cannot
  // say how much of it a client left unread: keep it small, so the unread
  // part stays in the server's own queue, where the write deadline sees it.
  asio::error_code ignored;
  socket.set_option(asio::socket_base::send_buffer_size(64 * 1024), ignored);
}

std::size_t SendBacklog(asio::ip::tcp::socket& /*socket*/) {
  return 0;
}

}  // namespace simserver
