/*
 * Makes a temporary server folder for one test, points the simulated host at it, and deletes it
 * again in the destructor. The plugin config path is derived from the root, and WriteConfig and
 * RemoveConfig create or delete that one file.
 */
#include "tests/support/server_directory.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "sim/host/sim_host.h"
#include "tests/support/platform.h"

namespace testsupport {

TempServerDirectory::TempServerDirectory() {
  root_ = MakeTempDirectory("brackwater");
  // From here on the simulated host resolves its server paths under this folder.
  sim::SetServerDirectory(root_.string());
}

TempServerDirectory::~TempServerDirectory() {
  std::error_code ignored;
  // An error_code is passed so a failed delete cannot throw out of the destructor.
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempServerDirectory::ConfigPath() const {
  return root_ / "ArkApi" / "Plugins" / "BrackwaterKit" / "config.json";
}

void TempServerDirectory::WriteConfig(std::string_view text) const {
  // Writing works before any folder exists, since the ArkApi/Plugins/BrackwaterKit chain is
  // created on demand.
  std::filesystem::create_directories(ConfigPath().parent_path());
  // trunc replaces any earlier config completely, so a shorter text leaves no old bytes behind.
  std::ofstream file(ConfigPath(), std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file) {
    throw std::runtime_error("could not write " + ConfigPath().string());
  }
}

void TempServerDirectory::RemoveConfig() const {
  // A config that is already absent is not an error: remove just returns false.
  std::filesystem::remove(ConfigPath());
}

}  // namespace testsupport
