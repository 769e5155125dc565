// A throw-away server directory for one test: created empty, handed to the
// simulated host as its server directory, removed again at the end.
//
// Usage:
//   TempServerDirectory server;
//   server.WriteConfig(R"({"GrowthMultiplier": 2})");
//   // the plugin now reads <server>/ArkApi/Plugins/BrackwaterKit/config.json
#pragma once

#include <filesystem>
#include <string_view>

namespace testsupport {

class TempServerDirectory {
 public:
  TempServerDirectory();
  ~TempServerDirectory();
  TempServerDirectory(const TempServerDirectory&) = delete;
  TempServerDirectory& operator=(const TempServerDirectory&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // <root>/ArkApi/Plugins/BrackwaterKit/config.json
  std::filesystem::path ConfigPath() const;
  // Writes `text` as config.json byte for byte, creating the folders.
  void WriteConfig(std::string_view text) const;
  void RemoveConfig() const;

 private:
  std::filesystem::path root_;
};

}  // namespace testsupport
