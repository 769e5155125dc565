#include "config/config_file.h"

#include <filesystem>
#include <fstream>
#include <ios>
#include <stdexcept>
#include <system_error>

#include "config/config_reader.h"

namespace BrackwaterKit {
namespace {

[[noreturn]] void ThrowCannotOpen(const std::string& path) {
  throw std::runtime_error("Can't open config.json at " + path);
}

// Only a regular file is opened (symlinks followed): a directory cannot be
// read as text, and opening a FIFO would block the game thread until
// something writes to it. Checking the type before the open means neither is
// ever opened. Someone could still swap the file for a FIFO between the check
// and the open, but that takes write access to the plugin's folder, and whoever
// has it controls the configuration anyway: the check guards against mistakes,
// which do not race, not against the server's own administrator.
bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::status(path, error));
}

}  // namespace

Config LoadConfigFile(const std::string& path) {
  // Through a path made from UTF-8: a narrow name on Windows would go through
  // the ANSI code page and miss a server directory such as C:\Servers\Jörg\.
  const std::filesystem::path filePath(std::u8string(path.begin(), path.end()));
  if (!IsRegularFile(filePath)) {
    ThrowCannotOpen(path);
  }
  std::ifstream file(filePath);
  if (!file.is_open()) {
    ThrowCannotOpen(path);
  }
  try {
    return ReadConfig(file);
  } catch (const std::ios_base::failure&) {
    // The file opened but its bytes could not be read.
    ThrowCannotOpen(path);
  }
}

}  // namespace BrackwaterKit
