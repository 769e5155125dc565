// The two kinds of row a served-names table is made of: an engine function
// served by a native, and a field (or a bit field's word) served at an
// offset in a layout. The simulated host's own table is served_names.h; the
// shape check's fixtures build theirs from the same rows.
#pragma once

#include <cstddef>
#include <string_view>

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
