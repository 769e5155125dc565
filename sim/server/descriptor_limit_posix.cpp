/*
 * Reads the soft RLIMIT_NOFILE; a failed call or an unlimited soft limit gives no value.
 */
#include <sys/resource.h>

#include "sim/server/descriptor_limit.h"

namespace simserver {

std::optional<std::size_t> DescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace simserver
