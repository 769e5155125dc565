// The rows a served-names header is made of, for the fixtures of
// check_native_shapes.sh (the simulated host's own are in
// sim/host/served_names.h).
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>

#include <API/ARK/Ark.h>
#include "sim/engine/engine_names.h"

namespace sim {

template <auto Native>
struct ServedFunction {
  std::string_view name;
};

struct ServedField {
  std::string_view name;
  std::size_t offset;
};

}  // namespace sim
