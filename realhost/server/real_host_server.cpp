// A game server process around the real host's code: the host's start-up
// with the simulated engine's names and its hooks on the game's functions,
// then the game's start, through which the host's hook loads every plugin
// under ArkApi/Plugins, then one command per line of standard input,
// answered on standard output.
//
// Input lines:
//   rcon <text>     <text> from an authenticated RCON client, through the
//                   host's RCON table; prints "rcon <id> handled" (a command
//                   took it) or "rcon <id> unhandled", then
//                   "reply <id> <type> <body>" for each message the
//                   connection was sent
//   loaded <name>   prints "loaded <name> yes" or "loaded <name> no", as the
//                   host's plugin manager lists it
//   names           prints "names <count> agree" when the real host resolves
//                   every name the simulated host serves as that host does,
//                   else "names differ: <name>: ..." for each that differs;
//                   before that "served for the real host only: <name>" for
//                   each engine function only the real host's code calls
// Arguments: --misserve <name> serves that engine name one off (see
// engine_names_for_host.h).
// Start-up prints "game ran: <function>" for each of the game's own
// functions that ran (the host's hooks call them; hooked_game_functions.h),
// then "started"; or "start failed: <what>", exit code 1.
// At the end of input it prints "stopped" and ends at once, exit code 0.
// The host's own log goes to logs/ under this executable's folder.
//
// Why at once: the process's own teardown is not what these runs drive. Once
// a plugin was unloaded the host's Timer exists, and its destructor, run when
// AsaApi.dll detaches at exit, removes its timer callback under a name built
// by an engine call ("FString.FString(char*)"); by then this executable's
// static objects, the simulated engine's among them, are gone, and that call
// ends the process with exit code 3 (docs/real-host.md).
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include <API/ARK/Ark.h>
#include "realhost/server/engine_names_for_host.h"
#include "realhost/server/hooked_game_functions.h"
#include "realhost/server/host_name_agreement.h"
#include "realhost/startup/real_host_start.h"
#include "sim/host/sim_host.h"

namespace {

void Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// UTF-8 never takes fewer bytes than UTF-16 takes units.
std::wstring Wide(std::string_view utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                        static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(units));
  return wide;
}

void RunRcon(RCONClientConnection* connection, std::int32_t id, std::string_view text) {
  sim::ClearRconMessages(connection);
  const bool handled = RealHostRconCommand(connection, id, Wide(text).c_str());
  Print("rcon " + std::to_string(id) + (handled ? " handled" : " unhandled"));
  for (const sim::RconMessage& message : sim::RconMessages(connection)) {
    Print("reply " + std::to_string(message.id) + " " + std::to_string(message.type) + " " + message.body);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view misserved = argc == 3 && std::string_view(argv[1]) == "--misserve" ? argv[2] : "";
  char error[512] = {};
  const realhost::EngineNamesForHost served = realhost::ServedEngineNames(misserved);
  if (!RealHostStart(served.rows.data(), served.rows.size(), error, sizeof error)) {
    Print(std::string("start failed: ") + error);
    return 1;
  }
  RealHostInitHooks();
  realhost::StartEngine();
  for (const std::string& name : realhost::GameFunctionsRun()) {
    Print("game ran: " + name);
  }
  Print("started");

  RCONClientConnection* const connection = sim::CreateRconConnection();
  std::int32_t nextId = 1;
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::string_view text = line;
    if (text.starts_with("rcon ")) {
      RunRcon(connection, nextId++, text.substr(5));
    } else if (text.starts_with("loaded ")) {
      const std::string name(text.substr(7));
      Print("loaded " + name + (RealHostIsPluginLoaded(name.c_str()) ? " yes" : " no"));
    } else if (text == "names") {
      for (std::size_t index = served.simulatedHostRows; index < served.rows.size(); ++index) {
        Print(std::string("served for the real host only: ") + served.rows[index].name);
      }
      const std::vector<std::string> differences = realhost::NamesResolvedDifferently(served);
      if (differences.empty()) {
        Print("names " + std::to_string(served.simulatedHostRows) + " agree");
      }
      for (const std::string& difference : differences) {
        Print("names differ: " + difference);
      }
    } else {
      Print("unknown input: " + line);
    }
  }
  Print("stopped");
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}
