#include "config/config_file.h"

#include <stdexcept>
#include <utility>

#include "config/config_parser.h"
#include "config/config_text.h"
#include "config/regular_file.h"

namespace BrackwaterKit {

std::string ReadConfigFile(const std::string& path) {
  // Only a regular file is read: a directory holds no text, and a FIFO would
  // block the game thread until something writes to it. The kind and the
  // size are checked on the opened file, so swapping the file meanwhile
  // changes nothing.
  RegularFile file = ReadRegularFile(path, kMaxConfigFileBytes);
  switch (file.status) {
    case RegularFile::Status::kRead:
      return std::move(file.bytes);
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

Config LoadConfigFile(const std::string& path) {
  return ParseConfig(ParseConfigText(ReadConfigFile(path)));
}

}  // namespace BrackwaterKit
