#include "config/config_file.h"

#include <optional>
#include <stdexcept>

#include "config/config_reader.h"
#include "config/regular_file.h"

namespace BrackwaterKit {

Config LoadConfigFile(const std::string& path) {
  // Only a regular file is read: a directory holds no text, and a FIFO would
  // block the game thread until something writes to it. The kind is checked
  // on the opened file, so swapping the file meanwhile changes nothing.
  const RegularFileRead file = ReadRegularFile(path);
  if (!file.bytes) {
    throw std::runtime_error("Can't open config.json at " + path +
                             (file.inUse ? ": the file is in use by another program" : ""));
  }
  return ReadConfig(*file.bytes);
}

}  // namespace BrackwaterKit
