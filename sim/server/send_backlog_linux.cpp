#include <linux/sockios.h>
#include <sys/ioctl.h>

#include "sim/server/send_backlog.h"

namespace simserver {

void LimitSendBuffer(asio::ip::tcp::socket& /*socket*/) {
  // SendBacklog sees the whole send queue: no need to keep it small.
}

std::size_t SendBacklog(asio::ip::tcp::socket& socket) {
  int queued = 0;
  if (::ioctl(socket.native_handle(), SIOCOUTQ, &queued) != 0 || queued < 0) {
    return 0;
  }
  return static_cast<std::size_t>(queued);
}

}  // namespace simserver
