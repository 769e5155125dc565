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
  const std::optional<std::string> text = ReadRegularFile(path);
  if (!text) {
    throw std::runtime_error("Can't open config.json at " + path);
  }
  return ReadConfig(*text);
}

}  // namespace BrackwaterKit
