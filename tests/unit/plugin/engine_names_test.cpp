// The plugin and the simulated host each keep their own spelling of every
// engine name the plugin resolves itself (the rest come with the host's
// declarations); a name that differs resolves on one side only and, on the
// real host, ends the server. Each plugin name must equal the simulation's
// and resolve there as what it is (function or bit field).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include <API/ARK/Ark.h>
#include "sim/engine/engine_names.h"
#include "sim/host/sim_host.h"
#include "support/engine_names.h"

namespace {

enum class Kind { kFunction, kBitField };

struct NamePair {
  const char* label;
  std::string_view plugin;
  std::string_view sim;
  Kind kind;
};

void PrintTo(const NamePair& pair, std::ostream* out) {
  *out << pair.label;
}

class EngineNamesTest : public testing::TestWithParam<NamePair> {};

TEST_P(EngineNamesTest, PluginNameIsTheSimulationsAndResolvesAsItsKind) {
  const NamePair& pair = GetParam();
  EXPECT_EQ(pair.plugin, pair.sim);
  const std::string name(pair.plugin);
  int object = 0;
  switch (pair.kind) {
    case Kind::kFunction:
      EXPECT_NE(GetAddress(name), nullptr);
      break;
    case Kind::kBitField:
      EXPECT_EQ(GetBitField(&object, name).num_bits, 1U);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, EngineNamesTest,
    testing::Values(NamePair{"NameConstructor", EngineFunctions::kNameConstructor.name, sim::names::kNameConstructor,
                             Kind::kFunction},
                    NamePair{"FindPropertyByName", EngineFunctions::kFindPropertyByName.name,
                             sim::names::kFindPropertyByName, Kind::kFunction},
                    NamePair{"WeakObjectGet", EngineFunctions::kWeakObjectGet.name, sim::names::kWeakObjectGet,
                             Kind::kFunction},
                    NamePair{"WeakObjectAssign", EngineFunctions::kWeakObjectAssign.name, sim::names::kWeakObjectAssign,
                             Kind::kFunction},
                    NamePair{"DinoBeginPlay", EngineNames::kDinoBeginPlay, sim::names::kDinoBeginPlay, Kind::kFunction},
                    NamePair{"IsAdmin", EngineNames::kIsAdmin, sim::names::kIsAdmin, Kind::kBitField}),
    [](const testing::TestParamInfo<NamePair>& info) { return std::string(info.param.label); });

}  // namespace
