// The server console: each line typed (or read from a script) is a command
// whose reply is printed. A `sim.` command prints its reply; any other line
// goes to the host's RCON commands on the console's own connection and
// prints what an RCON client would receive; an empty line does nothing; a
// line starting with '#' is a comment. With echo on, each line is printed
// as "> <line>" before it runs, so a transcript reads like a session.
//
// Usage:
//   Console console(router, std::cout, /*echo=*/true);
//   console.RunLine("sim.spawn ruzadar 2");   // prints "spawned 1 2"
//
// Runs on the game thread. Output is flushed after every line.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include <API/ARK/Ark.h>
#include "sim/server/command_router.h"

namespace simserver {

class Console {
 public:
  Console(CommandRouter& router, std::ostream& out, bool echo);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void RunLine(std::string_view line);
  // Prints a line of the server's own (such as the RCON listening line).
  void Print(std::string_view text);

 private:
  CommandRouter& router_;
  std::ostream& out_;
  bool echo_;
  RCONClientConnection* connection_;
  std::int32_t nextRequestId_ = 1;
};

}  // namespace simserver
