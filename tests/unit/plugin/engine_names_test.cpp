// The plugin and the simulated host each keep their own spelling of every
// engine name the plugin resolves; a name that differs resolves on one side
// only and, on the real host, ends the server. Each plugin name must equal
// the simulation's and resolve there as what it is (function, field, bit).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include <API/ARK/Ark.h>
#include "sim/engine/engine_names.h"
#include "sim/host/sim_host.h"
#include "support/engine_names.h"

namespace {

enum class Kind { kFunction, kField, kBitField };

struct NamePair {
  const char* label;
  const std::string* plugin;
  std::string_view sim;
  Kind kind;
};

void PrintTo(const NamePair& pair, std::ostream* out) {
  *out << pair.label;
}

class EngineNamesTest : public testing::TestWithParam<NamePair> {};

TEST_P(EngineNamesTest, PluginNameIsTheSimulationsAndResolvesAsItsKind) {
  const NamePair& pair = GetParam();
  EXPECT_EQ(*pair.plugin, pair.sim);
  int object = 0;
  switch (pair.kind) {
    case Kind::kFunction:
      EXPECT_NE(GetAddress(*pair.plugin), nullptr);
      break;
    case Kind::kField:
      EXPECT_NE(GetAddress(&object, *pair.plugin), 0U);
      break;
    case Kind::kBitField:
      EXPECT_EQ(GetBitField(&object, *pair.plugin).num_bits, 1U);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, EngineNamesTest,
    testing::Values(
        NamePair{"NameConstructor", &EngineNames::kNameConstructor, sim::names::kNameConstructor, Kind::kFunction},
        NamePair{"FindPropertyByName", &EngineNames::kFindPropertyByName, sim::names::kFindPropertyByName,
                 Kind::kFunction},
        NamePair{"WeakObjectGet", &EngineNames::kWeakObjectGet, sim::names::kWeakObjectGet, Kind::kFunction},
        NamePair{"WeakObjectAssign", &EngineNames::kWeakObjectAssign, sim::names::kWeakObjectAssign, Kind::kFunction},
        NamePair{"RconSendMessage", &EngineNames::kRconSendMessage, sim::names::kRconSendMessage, Kind::kFunction},
        NamePair{"DinoStaticClass", &EngineNames::kDinoStaticClass, sim::names::kDinoStaticClass, Kind::kFunction},
        NamePair{"GetAllActorsOfClass", &EngineNames::kGetAllActorsOfClass, sim::names::kGetAllActorsOfClass,
                 Kind::kFunction},
        NamePair{"DinoBeginPlay", &EngineNames::kDinoBeginPlay, sim::names::kDinoBeginPlay, Kind::kFunction},
        NamePair{"ClassPrivate", &EngineNames::kClassPrivate, sim::names::kClassPrivate, Kind::kField},
        NamePair{"ClassDefaultObject", &EngineNames::kClassDefaultObject, sim::names::kClassDefaultObject,
                 Kind::kField},
        NamePair{"PropertiesSize", &EngineNames::kPropertiesSize, sim::names::kPropertiesSize, Kind::kField},
        NamePair{"ElementSize", &EngineNames::kElementSize, sim::names::kElementSize, Kind::kField},
        NamePair{"ArrayDim", &EngineNames::kArrayDim, sim::names::kArrayDim, Kind::kField},
        NamePair{"PropertyFlags", &EngineNames::kPropertyFlags, sim::names::kPropertyFlags, Kind::kField},
        NamePair{"OffsetInternal", &EngineNames::kOffsetInternal, sim::names::kOffsetInternal, Kind::kField},
        NamePair{"IsAdmin", &EngineNames::kIsAdmin, sim::names::kIsAdmin, Kind::kBitField}),
    [](const testing::TestParamInfo<NamePair>& info) { return std::string(info.param.label); });

}  // namespace
