/*
 * Feeds each console line to the router on an RCON connection the console creates for itself and
 * destroys in its destructor, and prints every reply, whether it comes through the reply callback
 * or as a message the host sends on that connection.
 */
#include "sim/server/console.h"

#include <string>

#include "sim/host/sim_host.h"

namespace simserver {

Console::Console(CommandRouter& router, std::ostream& out, bool echo)
    : router_(router), out_(out), echo_(echo), connection_(sim::CreateRconConnection()) {
  sim::SetRconMessageHandler(connection_, [this](const sim::RconMessage& message) { Print(message.body); });
}

Console::~Console() {
  sim::DestroyRconConnection(connection_);
}

void Console::RunLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  // Only a trailing CR is stripped and only spaces count as blank, so a line of tabs still goes to
  // the router.
  if (line.find_first_not_of(' ') == std::string_view::npos) {
    return;
  }
  if (echo_) {
    Print("> " + std::string(line));
  }
  if (line.front() == '#') {
    return;
  }
  // Request ids count up from 1 for each console.
  router_.Run(connection_, nextRequestId_++, line, [this](const std::string& reply) { Print(reply); });
}

void Console::Print(std::string_view text) {
  out_ << text << std::endl;
}

}  // namespace simserver
