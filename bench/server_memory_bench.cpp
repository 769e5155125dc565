// What the running server holds in memory, measured on the real
// asa-sim-server process (Linux: /proc), not asserted anywhere:
//
// - server_memory/unload_load: `plugins.unload BrackwaterKit` then
//   `plugins.load BrackwaterKit`, one cycle per iteration (200; 3 with
//   --smoke). A module that keeps itself mapped keeps its in-memory copy, so
//   resident memory and mappings grow by each load: counters rss_mb_before,
//   rss_mb_after, maps_before, maps_after and their growth per cycle.
// - server_memory/unread_replies: 16 clients each ask for a 4 MiB reply
//   (64 KiB with --smoke) and read none of it, then leave; one burst per
//   iteration. Counters: resident memory before the first burst, at the
//   last burst's peak (what the unread-reply budget lets the replies hold)
//   and once the clients are gone (memory handed back).
//
// The time per iteration says little here: the counters are the figures
// (docs/simulated-server.md quotes them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/bench_main.h"
#include "tests/e2e/rcon_test_client.h"
#include "tests/e2e/server_process.h"
#include "tests/support/server_directory.h"

namespace {

constexpr const char* kPassword = "bench";
constexpr double kMiB = 1024.0 * 1024.0;

std::size_t Mappings(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::size_t count = 0;
  for (std::string line; std::getline(maps, line);) {
    ++count;
  }
  return count;
}

// A server on a fresh directory with the built plugin and RCON.
class Server {
 public:
  explicit Server(const std::vector<std::string>& extra = {}) {
    directory_.WriteConfig("{}");
    std::vector<std::string> arguments{"--server-dir",    directory_.Root().string(),
                                       "--plugin",        e2e::PluginModulePath(),
                                       "--rcon-port",     "0",
                                       "--rcon-password", kPassword,
                                       "--no-console-log"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    process_ = std::make_unique<e2e::ServerProcess>(arguments);
    port_ = process_->RconPort();
  }
  ~Server() { process_->Terminate(); }

  std::unique_ptr<e2e::RconTestClient> Admin() const {
    auto client = std::make_unique<e2e::RconTestClient>(port_);
    if (!client->Authenticate(kPassword)) {
      throw std::runtime_error("the password was refused");
    }
    return client;
  }
  std::uint16_t Port() const { return port_; }
  pid_t Pid() const { return process_->Pid(); }
  double ResidentMiB() const { return static_cast<double>(process_->ResidentBytes()) / kMiB; }
  const testsupport::TempServerDirectory& Directory() const { return directory_; }

 private:
  testsupport::TempServerDirectory directory_;
  std::unique_ptr<e2e::ServerProcess> process_;
  std::uint16_t port_ = 0;
};

void UnloadLoad(benchmark::State& state) {
  Server server;
  const auto admin = server.Admin();
  const double rssBefore = server.ResidentMiB();
  const std::size_t mapsBefore = Mappings(server.Pid());
  for (auto _ : state) {
    if (admin->Command("plugins.unload BrackwaterKit") != "Successfully unloaded plugin" ||
        admin->Command("plugins.load BrackwaterKit") != "Successfully loaded plugin") {
      state.SkipWithError("an unload or load failed");
      break;
    }
  }
  const double rssAfter = server.ResidentMiB();
  const std::size_t mapsAfter = Mappings(server.Pid());
  const auto cycles = static_cast<double>(state.iterations());
  state.counters["rss_mb_before"] = rssBefore;
  state.counters["rss_mb_after"] = rssAfter;
  state.counters["rss_kb_per_cycle"] = (rssAfter - rssBefore) * 1024.0 / cycles;
  state.counters["maps_before"] = static_cast<double>(mapsBefore);
  state.counters["maps_after"] = static_cast<double>(mapsAfter);
  state.counters["maps_per_cycle"] = static_cast<double>(mapsAfter - mapsBefore) / cycles;
}

// A world whose one creature's kind is `bytes` long: "sim.get 1" answers
// with that many bytes and more.
std::string WorldWithLongKind(const testsupport::TempServerDirectory& directory, std::size_t bytes) {
  const std::string kind(bytes, 'k');
  const std::filesystem::path world = directory.Root() / "long-kind-world.json";
  std::ofstream(world) << R"({"classes": [{"kind": ")" << kind
                       << R"(", "name": "Long_C", "blueprint": "/Game/Long.Long", "parent": "dino"}],
                             "dinos": [{"kind": ")"
                       << kind << R"("}]})";
  return world.string();
}

void UnreadReplies(benchmark::State& state, std::size_t replyBytes) {
  constexpr int kClients = 16;
  const testsupport::TempServerDirectory worlds;
  Server server({"--world", WorldWithLongKind(worlds, replyBytes)});
  const auto admin = server.Admin();
  const double rssBefore = server.ResidentMiB();
  double peak = 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<e2e::RconTestClient>> sleepers;
    for (int i = 0; i < kClients; ++i) {
      sleepers.push_back(std::make_unique<e2e::RconTestClient>(server.Port()));
      if (!sleepers.back()->Authenticate(kPassword)) {
        state.SkipWithError("the password was refused");
        return;
      }
      sleepers.back()->Send(7, e2e::kExecCommand, "sim.get 1");
    }
    // Commands run in the order they arrive: once this one is answered,
    // every reply above has been made and queued (or its client closed).
    if (admin->Command("sim.get 2") != "unknown actor: 2") {
      state.SkipWithError("the server did not answer as expected");
      return;
    }
    peak = std::max(peak, server.ResidentMiB());
    sleepers.clear();
    if (admin->Command("sim.get 2") != "unknown actor: 2") {
      state.SkipWithError("the server did not answer as expected");
      return;
    }
  }
  // The server has seen the clients leave once it answers after them.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  admin->Command("sim.get 2");
  state.counters["rss_mb_before"] = rssBefore;
  state.counters["rss_mb_peak"] = peak;
  state.counters["rss_mb_after"] = server.ResidentMiB();
}

void RegisterAll(bool smoke) {
  benchutil::Register("server_memory/unload_load", &UnloadLoad, "")->Iterations(smoke ? 3 : 200);
  const std::size_t replyBytes = smoke ? std::size_t{64} << 10 : std::size_t{4} << 20;
  benchutil::Register(
      "server_memory/unread_replies", [replyBytes](benchmark::State& state) { UnreadReplies(state, replyBytes); }, "")
      ->Iterations(smoke ? 1 : 3);
}

const benchutil::Registration registration(&RegisterAll);

}  // namespace
