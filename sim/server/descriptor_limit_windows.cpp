/*
 * On Windows no limit is reported: the answer is always empty.
 */
#include "sim/server/descriptor_limit.h"

namespace simserver {

std::optional<std::size_t> DescriptorLimit() {
  return std::nullopt;
}

}  // namespace simserver
