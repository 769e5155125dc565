// A Config written out in config.json's own layout: every section and key in
// the order of the sample file, every value as it is in force. The result is
// itself a valid config.json that loads to the same Config.
//
// Usage:
//   std::cout << EffectiveConfigJson(LoadConfigFile(path)).dump(2) << '\n';
#pragma once

#include <nlohmann/json.hpp>

#include "config/config.h"

namespace configcheck {

nlohmann::ordered_json EffectiveConfigJson(const BrackwaterKit::Config& config);

}  // namespace configcheck
