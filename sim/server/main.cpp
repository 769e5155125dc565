// asa-sim-server: the simulated dedicated server. See server.h and docs/simulated-server.md.
#include "sim/server/server.h"
#include "sim/server/server_options.h"
#include "sim/server/standard_descriptors.h"
#include "utf8_arguments.h"

int main(int argc, char** argv) {
  simserver::OpenMissingStandardDescriptors();
  Utf8Arguments arguments(argc, argv);
  simserver::ServerOptions options;
  // A non-negative code from ParseServerOptions ends the program with that code before any server
  // is built; a negative one means run.
  if (const int exitCode = simserver::ParseServerOptions(arguments.Count(), arguments.Values(), options);
      exitCode >= 0) {
    return exitCode;
  }
  return simserver::Server(std::move(options)).Run();
}
