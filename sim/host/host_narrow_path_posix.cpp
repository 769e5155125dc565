/*
 * Outside Windows a path's narrow text is its UTF-8 bytes unchanged.
 */
#include "sim/host/host_narrow_path.h"

namespace sim {

std::string HostNarrowPath(const std::string& utf8Path) {
  return utf8Path;
}

}  // namespace sim
