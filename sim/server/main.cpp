// asa-sim-server: the simulated dedicated server. See server.h and docs/simulated-server.md.
#include "sim/server/server.h"
#include "sim/server/server_options.h"

int main(int argc, char** argv) {
  simserver::ServerOptions options;
  if (const int exitCode = simserver::ParseServerOptions(argc, argv, options); exitCode >= 0) {
    return exitCode;
  }
  return simserver::Server(std::move(options)).Run();
}
