#include "config/config_file.h"

#include <stdexcept>

#include "config/config_reader.h"
#include "config/regular_file.h"

namespace BrackwaterKit {

Config LoadConfigFile(const std::string& path) {
  // Only a regular file is read: a directory holds no text, and a FIFO would
  // block the game thread until something writes to it. The kind and the
  // size are checked on the opened file, so swapping the file meanwhile
  // changes nothing.
  const RegularFile file = ReadRegularFile(path, kMaxConfigFileBytes);
  switch (file.status) {
    case RegularFile::Status::kRead:
      return ReadConfig(file.bytes);
    case RegularFile::Status::kTooLarge:
      throw std::runtime_error("config.json at " + path + " is larger than " + std::to_string(kMaxConfigFileBytes) +
                               " bytes (1 MiB)");
    case RegularFile::Status::kInUse:
      throw std::runtime_error("Can't open config.json at " + path + ": the file is in use by another program");
    case RegularFile::Status::kUnreadable:
      break;
  }
  throw std::runtime_error("Can't open config.json at " + path);
}

}  // namespace BrackwaterKit
