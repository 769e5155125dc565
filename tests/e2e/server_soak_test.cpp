// A soak of the server with the plugin: for a fixed time, several RCON
// clients at once spawn and destroy creatures, change Ruzadar values behind
// the plugin's back, reload between two configurations, poll the status
// over RCON and chat, and unload and load the plugin. Every reply is checked
// as it comes; at the end the world must agree with what the clients did.
//
// The clients that change the world take a lock of the test's own: spawns,
// destroys and outside changes share it, a reload, an unload and a load each
// take it alone. So the test knows in which order the plugin met them, and
// a model of the plugin's rules (what it writes, owns, gives back and lets
// go) says exactly what every Ruzadar holds, what each reload answers, and
// what the unload leaves:
//   - each reload's reply: every count exactly;
//   - at the end, every creature's four values exactly; owned-actors equal to
//     the live Ruzadars, and nothing failed;
//   - after the unload, every value exactly again.
// Then, with nothing else running, a last round whose every value is known:
// load (a fresh start: nothing is assumed to survive the unload), outside
// changes, a reload that gives three properties back, an unload; each step
// is checked value for value.
//
// It runs BRACKWATER_SOAK_SECONDS seconds (default 60, as in CI):
//   BRACKWATER_SOAK_SECONDS=3600 build/default/bin/server_soak_test
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <thread>

#include "tests/e2e/server_fixture.h"
#include "tests/support/vocabulary.h"

namespace e2e {
namespace {

constexpr int kDefaultSeconds = 60;
// Spawning pauses while this many Ruzadars live, so the world stays small.
constexpr std::size_t kMostRuzadars = 120;

using testsupport::Evolution;
using testsupport::kClassDefaults;

enum Property { kProgress, kInterval, kChance, kHealing, kPropertyCount };
constexpr const char* kPropertyNames[kPropertyCount] = {"progress", "interval", "chance", "healing"};

struct SoakConfig {
  const char* json;
  double growth;
  // Values of the overridden properties; nothing where the class default stays.
  std::optional<double> overrides[kPropertyCount];

  // What the plugin wants the property to hold, if anything.
  std::optional<double> Desired(int property) const {
    return property == kProgress ? std::optional<double>(kClassDefaults[kProgress] * growth) : overrides[property];
  }
};

const SoakConfig kConfigs[2] = {
    {R"({"GrowthMultiplier": 4, "Advanced": {"OverrideSurgeChance": true, "SurgeChance": 0.5,
         "OverrideSurgeCooldown": true, "SurgeCooldownSeconds": 60,
         "OverrideHealingRequirement": true, "HealingRequiredPerSurge": 10}})",
     4,
     {std::nullopt, 60.0, 0.5, 10.0}},
    {R"({"GrowthMultiplier": 0.5})", 0.5, {}},
};
constexpr int kAllWanted = 0;   // wants all four properties
constexpr int kOnlyGrowth = 1;  // wants progress only

// Values set from outside: apart from every value the plugin or the game
// would write, so that any value read back says where it came from.
double OutsideValue(int property, std::uint32_t k) {
  switch (property) {
    case kProgress:
      return 0.3 + (k % 1000) * 1e-4;
    case kInterval:
      return 1000 + (k % 1000);
    case kChance:
      return 0.6 + (k % 1000) * 1e-4;
    default:
      return 5000 + (k % 1000);
  }
}

// Values set from outside in the last round: apart from those of the
// clients, the plugin and the game.
double LastRoundValue(int property, int index) {
  switch (property) {
    case kProgress:
      return 0.2 + index * 1e-4;
    case kInterval:
      return 3000 + index;
    case kChance:
      return 0.45 + index * 1e-4;
    default:
      return 7000 + index;
  }
}

std::string Exact(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

int SoakSeconds() {
  const char* text = std::getenv("BRACKWATER_SOAK_SECONDS");
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : kDefaultSeconds;
}

// The status line of a reply: `prefix` (the colour of a chat reply), then
// the line itself; empty when the reply is anything else.
std::optional<testsupport::StatusFields> ParseStatus(const std::string& reply, const std::string& prefix) {
  if (reply.rfind(prefix, 0) != 0) {
    return std::nullopt;
  }
  return testsupport::ParseStatusLine(reply.substr(prefix.size()));
}

std::string SuccessColorPrefix() {
  char text[64];
  const testsupport::Color& c = testsupport::kSuccessColor;
  std::snprintf(text, sizeof text, "%g,%g,%g,%g ", c[0], c[1], c[2], c[3]);
  return text;
}

// One property of one Ruzadar: what it holds and what the plugin owns of it.
struct PropertyModel {
  double value = 0.0;
  bool owned = false;
  double baseline = 0.0;
  double written = 0.0;
};
using RuzadarModel = std::array<PropertyModel, kPropertyCount>;

// What one apply did to a Ruzadar, as a reload counts it.
struct ApplyEffect {
  bool changed = false;
  bool restored = false;
  bool released = false;
};

// The plugin's rule for one property: take the wanted value over (keeping
// the value to give back), give back what it owns and no longer wants, or
// let go of a value changed since it wrote it. Every value here is an exact
// double apart from all others, so the plugin's tolerance is equality.
void Resolve(PropertyModel& property, std::optional<double> desired, ApplyEffect& effect) {
  if (desired) {
    effect.changed = effect.changed || *desired != property.value;
    if (!(property.owned && property.value == property.written)) {
      property.baseline = property.value;
    }
    property = {*desired, true, property.baseline, *desired};
  } else if (property.owned) {
    if (property.value == property.written) {
      effect.restored = true;
      effect.changed = effect.changed || property.baseline != property.value;
      property.value = property.baseline;
    } else {
      effect.released = true;
    }
    property = {property.value};
  }
}

// What the clients did and what the plugin did with it, in the order the
// server met it.
class SoakModel {
 public:
  void AddCreatures(const std::string& kind, const std::vector<int>& ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const int id : ids) {
      live_[id] = kind;
      if (kind == "ruzadar") {
        RuzadarModel& ruzadar = ruzadars_[id];
        ApplyEffect ignored;
        for (int property = 0; property < kPropertyCount; ++property) {
          ruzadar[static_cast<std::size_t>(property)].value = kClassDefaults[property];
          if (loaded_) {
            Resolve(ruzadar[static_cast<std::size_t>(property)], kConfigs[inForce_].Desired(property), ignored);
          }
        }
      }
    }
  }
  std::optional<int> TakeRuzadarToDestroy(std::mt19937& random) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ruzadars_.size() < kMostRuzadars) {
      return std::nullopt;
    }
    auto chosen = std::next(ruzadars_.begin(), static_cast<std::ptrdiff_t>(random() % ruzadars_.size()));
    const int id = chosen->first;
    ruzadars_.erase(chosen);
    live_.erase(id);
    return id;
  }
  // Records the value before it is sent: the creature holds it once the
  // reply has come, and nothing else that changes values runs meanwhile.
  std::optional<int> RecordOutsideChange(std::mt19937& random, int property, double value) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ruzadars_.empty()) {
      return std::nullopt;
    }
    auto chosen = std::next(ruzadars_.begin(), static_cast<std::ptrdiff_t>(random() % ruzadars_.size()));
    chosen->second[static_cast<std::size_t>(property)].value = value;
    return chosen->first;
  }
  bool IsLive(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_.count(id) > 0;
  }
  std::size_t RuzadarCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ruzadars_.size();
  }
  std::map<int, std::string> Live() {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_;
  }
  std::vector<int> Ruzadars() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> ids;
    for (const auto& [id, ruzadar] : ruzadars_) {
      ids.push_back(id);
    }
    return ids;
  }
  bool Loaded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return loaded_;
  }
  double Value(int id, int property) {
    std::lock_guard<std::mutex> lock(mutex_);
    return ruzadars_.at(id)[static_cast<std::size_t>(property)].value;
  }

  // A reload of `config` while the plugin is loaded: every Ruzadar follows
  // it. Returns the reply's four counts as the reply writes them.
  std::string Reload(int config) {
    std::lock_guard<std::mutex> lock(mutex_);
    inForce_ = config;
    return ApplyToAll(kConfigs[config]);
  }
  // An unload gives back everything the plugin owns.
  void Unload() {
    std::lock_guard<std::mutex> lock(mutex_);
    ApplyToAll(std::nullopt);
    loaded_ = false;
  }
  // A load is a fresh start: it owns nothing and takes every Ruzadar over
  // from what it holds.
  void Load(int config) {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = true;
    inForce_ = config;
    for (auto& [id, ruzadar] : ruzadars_) {
      for (PropertyModel& property : ruzadar) {
        property = {property.value};
      }
    }
    ApplyToAll(kConfigs[config]);
  }

 private:
  std::string ApplyToAll(std::optional<SoakConfig> config) {
    std::uint32_t changed = 0;
    std::uint32_t restored = 0;
    std::uint32_t released = 0;
    for (auto& [id, ruzadar] : ruzadars_) {
      ApplyEffect effect;
      for (int property = 0; property < kPropertyCount; ++property) {
        Resolve(ruzadar[static_cast<std::size_t>(property)],
                config ? config->Desired(property) : std::optional<double>(), effect);
      }
      changed += effect.changed ? 1 : 0;
      restored += effect.restored ? 1 : 0;
      released += effect.released ? 1 : 0;
    }
    return "matched " + std::to_string(ruzadars_.size()) + ", changed " + std::to_string(changed) + ", restored " +
           std::to_string(restored) + ", external changes preserved " + std::to_string(released) + ". ";
  }

  std::mutex mutex_;
  std::map<int, std::string> live_ = {
      {1, "ruzadar"}, {2, "ruzadar"}, {3, "ruzadar-child"}, {4, "raptor"}, {5, "ptero"}};
  // The sample world's two Ruzadars, taken over by the start.
  std::map<int, RuzadarModel> ruzadars_ = {{1, Started()}, {2, Started()}};
  bool loaded_ = true;
  int inForce_ = 0;

  static RuzadarModel Started() {
    RuzadarModel ruzadar;
    ApplyEffect ignored;
    for (int property = 0; property < kPropertyCount; ++property) {
      ruzadar[static_cast<std::size_t>(property)].value = kClassDefaults[property];
      Resolve(ruzadar[static_cast<std::size_t>(property)], kConfigs[0].Desired(property), ignored);
    }
    return ruzadar;
  }
};

class SoakTest : public ServerTest {
 protected:
  void SetUp() override {
    directory_.WriteConfig(kConfigs[0].json);
    StartServer();
  }

  // Replaces config.json in one step, as an operator's editor does, so a
  // load never reads half a file.
  void WriteConfigAtomically(const SoakConfig& config) {
    const std::filesystem::path next = directory_.ConfigPath().string() + ".next";
    std::ofstream(next) << config.json;
    std::filesystem::rename(next, directory_.ConfigPath());
  }

  void Fault(const std::string& what) {
    std::lock_guard<std::mutex> lock(faultsMutex_);
    if (faults_.size() < 20) {
      faults_.push_back(what);
    }
  }

  // Runs `step` on its own authenticated connection until the time is up.
  std::thread Client(const char* name, std::chrono::milliseconds pause, std::function<void(RconTestClient&)> step) {
    return std::thread([this, name, pause, step = std::move(step)] {
      try {
        auto client = Connect();
        if (!client->Authenticate(kPassword)) {
          throw std::runtime_error("auth refused");
        }
        while (!stop_) {
          step(*client);
          ++steps_;
          std::this_thread::sleep_for(pause);
        }
      } catch (const std::exception& error) {
        Fault(std::string(name) + ": " + error.what());
      }
    });
  }

  // A status reply while the plugin may be loaded or not.
  void CheckStatus(const std::string& reply, const std::string& prefix) {
    if (reply == "unknown command: BrackwaterKit.Status") {
      return;
    }
    const std::optional<testsupport::StatusFields> status = ParseStatus(reply, prefix);
    if (!status || !status->enabled || (status->growth != kConfigs[0].growth && status->growth != kConfigs[1].growth)) {
      Fault("status: " + reply);
      return;
    }
    if (status->counters.failures != 0) {
      Fault("status counters: " + reply);
    }
  }

  // Every live creature's four values: `expected` for a Ruzadar gives the
  // values it may hold (one for an exact check); the others hold their
  // class defaults (the Ruzadar child, which the plugin leaves alone) or
  // lack the properties. Returns what each Ruzadar holds.
  std::map<int, Evolution> CheckWorld(const std::function<std::set<double>(int id, int property)>& expected,
                                      const char* when) {
    std::map<int, Evolution> held;
    for (const auto& [id, kind] : model_.Live()) {
      const std::string reply = Run("sim.get " + std::to_string(id));
      std::istringstream words(reply);
      std::string readId;
      std::string readKind;
      words >> readId >> readKind;
      EXPECT_EQ(readKind, kind) << reply;
      for (int property = 0; property < kPropertyCount; ++property) {
        std::string pair;
        words >> pair;
        const std::string value = pair.substr(pair.find('=') + 1);
        if (kind == "raptor" || kind == "ptero") {
          EXPECT_EQ(value, "-") << reply;
          continue;
        }
        const double read = std::strtod(value.c_str(), nullptr);
        held[id][static_cast<std::size_t>(property)] = read;
        const std::set<double> allowed =
            kind == "ruzadar" ? expected(id, property) : std::set<double>{kClassDefaults[property]};
        EXPECT_EQ(allowed.count(read), 1U) << when << ": " << reply << " (" << kPropertyNames[property] << ")";
      }
    }
    return held;
  }

  // The status line now, which must have the configuration's growth, own
  // every live Ruzadar and have failed nothing.
  void CheckFinalStatus(const SoakConfig& config) {
    const std::string reply = Run("BrackwaterKit.Status");
    const std::optional<testsupport::StatusFields> status = ParseStatus(reply, "");
    ASSERT_TRUE(status) << reply;
    EXPECT_TRUE(status->enabled) << reply;
    EXPECT_EQ(status->growth, config.growth) << reply;
    EXPECT_EQ(status->ownedActors, model_.RuzadarCount()) << reply;
    EXPECT_EQ(status->counters.failures, 0U) << reply;
  }

  // Every value in the world exactly, as the model has it.
  std::map<int, Evolution> CheckWorldAgainstTheModel(const char* when) {
    return CheckWorld([&](int id, int property) { return std::set<double>{model_.Value(id, property)}; }, when);
  }

  SoakModel model_;
  // Shared by the clients that spawn, destroy and change values; taken alone
  // for a reload, an unload, a load: the order the model sees them in.
  std::shared_mutex order_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> steps_{0};
  std::mutex faultsMutex_;
  std::vector<std::string> faults_;
};

TEST_F(SoakTest, ConcurrentClientsLeaveTheWorldConsistentWithWhatTheyDid) {
  const int seconds = SoakSeconds();
  std::atomic<int> lastWritten{0};
  std::atomic<std::uint64_t> reloads{0};
  std::atomic<std::uint64_t> cycles{0};
  std::vector<std::thread> clients;

  clients.push_back(
      Client("spawner", std::chrono::milliseconds(3), [&, random = std::mt19937(1)](RconTestClient& client) mutable {
        const std::shared_lock<std::shared_mutex> order(order_);
        if (const std::optional<int> doomed = model_.TakeRuzadarToDestroy(random)) {
          const std::string reply = client.Command("sim.destroy " + std::to_string(*doomed));
          if (reply != "ok") {
            Fault("destroy " + std::to_string(*doomed) + ": " + reply);
          }
          return;
        }
        static constexpr const char* kKinds[] = {"ruzadar", "ruzadar", "ruzadar", "ruzadar-child", "raptor"};
        const std::string kind = kKinds[random() % std::size(kKinds)];
        const std::string reply = client.Command("sim.spawn " + kind + " " + std::to_string(1 + random() % 3));
        std::istringstream words(reply);
        std::string word;
        words >> word;
        std::vector<int> ids;
        for (int id = 0; words >> id;) {
          ids.push_back(id);
        }
        if (word != "spawned" || ids.empty() || !words.eof()) {
          Fault("spawn: " + reply);
        }
        model_.AddCreatures(kind, ids);
      }));

  clients.push_back(
      Client("outside", std::chrono::milliseconds(3), [&, random = std::mt19937(2)](RconTestClient& client) mutable {
        const std::shared_lock<std::shared_mutex> order(order_);
        const int property = static_cast<int>(random() % kPropertyCount);
        const double value = OutsideValue(property, static_cast<std::uint32_t>(random()));
        const std::optional<int> id = model_.RecordOutsideChange(random, property, value);
        if (!id) {
          return;
        }
        const std::string reply =
            client.Command("sim.set " + std::to_string(*id) + " " + kPropertyNames[property] + " " + Exact(value));
        // The spawner may have destroyed it meanwhile.
        if (reply != "ok" && !(reply == "unknown actor: " + std::to_string(*id) && !model_.IsLive(*id))) {
          Fault("set: " + reply);
        }
      }));

  clients.push_back(Client("reloader", std::chrono::milliseconds(40), [&](RconTestClient& client) {
    const std::unique_lock<std::shared_mutex> order(order_);
    const int next = 1 - lastWritten;
    WriteConfigAtomically(kConfigs[next]);
    lastWritten = next;
    const std::string reply = client.Command("BrackwaterKit.Reload");
    if (!model_.Loaded()) {
      if (reply != "unknown command: BrackwaterKit.Reload") {
        Fault("reload while unloaded: " + reply);
      }
      return;
    }
    const std::string counts = "BrackwaterKit reloaded transactionally; " + model_.Reload(next);
    const std::optional<testsupport::StatusFields> status =
        reply.rfind(counts, 0) == 0 ? ParseStatus(reply.substr(counts.size()), "") : std::nullopt;
    if (!status || status->growth != kConfigs[next].growth) {
      Fault("reload: " + reply + " (expected " + counts + "and the status)");
      return;
    }
    CheckStatus(reply.substr(counts.size()), "");
    ++reloads;
  }));

  clients.push_back(Client("poller", std::chrono::milliseconds(5), [&, chat = false](RconTestClient& client) mutable {
    chat = !chat;
    if (chat) {
      const std::string reply = client.Command("sim.chat Ada BrackwaterKit.Status");
      if (reply.starts_with("(dropped: ")) {
        return;  // the game takes one chat line per player and second
      }
      CheckStatus(reply, SuccessColorPrefix());
    } else {
      CheckStatus(client.Command("BrackwaterKit.Status"), "");
    }
  }));

  clients.push_back(Client("cycler", std::chrono::milliseconds(250), [&](RconTestClient& client) {
    for (const auto& [line, success] : {std::pair{"plugins.unload BrackwaterKit", "Successfully unloaded plugin"},
                                        std::pair{"plugins.load BrackwaterKit", "Successfully loaded plugin"}}) {
      {
        const std::unique_lock<std::shared_mutex> order(order_);
        const std::string reply = client.Command(line);
        if (reply != success) {
          Fault(std::string(line) + ": " + reply);
        }
        if (line == std::string("plugins.unload BrackwaterKit")) {
          model_.Unload();
        } else {
          model_.Load(lastWritten);
        }
      }
      // Spawns and outside changes go on while the plugin is unloaded.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ++cycles;
  }));

  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop_ = true;
  for (std::thread& client : clients) {
    client.join();
  }
  std::cout << "soak: " << seconds << " s, " << steps_ << " client steps, " << reloads << " reloads, " << cycles
            << " unload/load cycles, " << model_.RuzadarCount() << " Ruzadars at the end\n";
  for (const std::string& fault : faults_) {
    ADD_FAILURE() << fault;
  }

  // The cycler always ends loaded; every load and reload since the last
  // write of config.json read that file.
  CheckFinalStatus(kConfigs[lastWritten]);
  CheckWorldAgainstTheModel("loaded");

  // The unload gives back what the plugin wrote (to the class default or a
  // value set from outside before it took the property over) and keeps
  // what was set from outside since.
  ASSERT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  model_.Unload();
  const std::map<int, Evolution> unloaded = CheckWorldAgainstTheModel("after the unload");

  // The last round, alone. A load wanting all four properties takes every
  // Ruzadar over from the values it holds now.
  WriteConfigAtomically(kConfigs[kAllWanted]);
  ASSERT_EQ(Run("plugins.load BrackwaterKit"), "Successfully loaded plugin");
  CheckFinalStatus(kConfigs[kAllWanted]);
  CheckWorld([&](int, int property) { return std::set<double>{*kConfigs[kAllWanted].Desired(property)}; },
             "after the last load");

  // One property set from outside on every other Ruzadar, in turn.
  const std::vector<int> ruzadars = model_.Ruzadars();
  std::map<std::pair<int, int>, double> setOutside;
  std::uint32_t preserved = 0;
  for (std::size_t i = 0; i < ruzadars.size(); i += 2) {
    const int property = static_cast<int>(i / 2 % kPropertyCount);
    const double value = LastRoundValue(property, static_cast<int>(i));
    ASSERT_EQ(Run("sim.set " + std::to_string(ruzadars[i]) + " " + kPropertyNames[property] + " " + Exact(value)),
              "ok");
    setOutside[{ruzadars[i], property}] = value;
    preserved += property != kProgress ? 1 : 0;
  }
  const auto lastRound = [&](int id, int property) -> std::optional<double> {
    const auto found = setOutside.find({id, property});
    return found == setOutside.end() ? std::nullopt : std::optional<double>(found->second);
  };

  // A reload wanting progress only: progress is written over anything; the
  // other three go back to what they held before the load unless set from
  // outside since, which they keep.
  WriteConfigAtomically(kConfigs[kOnlyGrowth]);
  const std::string reload = Run("BrackwaterKit.Reload");
  const std::string count = std::to_string(ruzadars.size());
  EXPECT_EQ(reload.rfind("BrackwaterKit reloaded transactionally; matched " + count + ", changed " + count +
                             ", restored " + count + ", external changes preserved " + std::to_string(preserved) + ". ",
                         0),
            0U)
      << reload;
  CheckFinalStatus(kConfigs[kOnlyGrowth]);
  CheckWorld(
      [&](int id, int property) {
        if (property == kProgress) {
          return std::set<double>{*kConfigs[kOnlyGrowth].Desired(kProgress)};
        }
        return std::set<double>{lastRound(id, property).value_or(unloaded.at(id)[static_cast<std::size_t>(property)])};
      },
      "after the last reload");

  // The unload gives progress back: to the value set from outside while
  // the plugin owned it, or else to what it held before the load.
  ASSERT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  CheckWorld(
      [&](int id, int property) {
        return std::set<double>{lastRound(id, property).value_or(unloaded.at(id)[static_cast<std::size_t>(property)])};
      },
      "after the last unload");
  ASSERT_EQ(Run("plugins.load BrackwaterKit"), "Successfully loaded plugin");
}

}  // namespace
}  // namespace e2e
