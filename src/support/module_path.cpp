/*
 * Looks up the module's file name on first call only, keeping at most 260 UTF-16 units for every
 * later caller.
 */
#include "support/module_path.h"

#include <algorithm>
#include <cstddef>

#include "support/module_file_name.h"

namespace BrackwaterKit {
namespace {

constexpr std::size_t kMaxPathUnits = 260;

std::u16string LookUpModulePath() {
  std::u16string units = LookUpOwnModuleFileName();
  // A longer path keeps only its first 260 units.
  units.resize(std::min(units.size(), kMaxPathUnits));
  return units;
}

}  // namespace

const std::u16string& PluginModulePath() {
  static const std::u16string path = LookUpModulePath();
  return path;
}

}  // namespace BrackwaterKit
