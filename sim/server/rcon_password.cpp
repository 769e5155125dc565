#include "sim/server/rcon_password.h"

#include <stdexcept>
#include <utility>

#include "sim/server/module_files.h"

namespace simserver {

std::string CheckedRconPassword(std::string password, const std::string& source) {
  // One line break at the end is the file's, not the password's.
  if (password.ends_with('\n')) {
    password.pop_back();
    if (password.ends_with('\r')) {
      password.pop_back();
    }
  }
  if (password.empty()) {
    throw std::runtime_error(source + ": the password is empty");
  }
  if (password.size() > kMaxRconPasswordBytes) {
    throw std::runtime_error(source + ": the password is longer than " + std::to_string(kMaxRconPasswordBytes) +
                             " bytes, more than an RCON login carries");
  }
  return password;
}

std::string ReadRconPasswordFile(const std::filesystem::path& path) {
  const std::string source = "--rcon-password-file " + DisplayPath(path);
  std::string bytes;
  try {
    // Room for the longest password and its line break.
    bytes = ReadOwnerOnlyFile(path, kMaxRconPasswordBytes + 2);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(source + ": " + error.what());
  }
  return CheckedRconPassword(std::move(bytes), source);
}

}  // namespace simserver
