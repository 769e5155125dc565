// A server folder laid out as the real host expects one, and a run of the
// real-host server (realhost/server) in it: the executable with the host's
// AsaApi.dll beside it, the host's config.json, logs/, and BrackwaterKit.dll
// with its shipped files under ArkApi/Plugins/BrackwaterKit.
//
// Usage:
//   RealHostServerFolder server;
//   const RealHostRun run = server.Run({"rcon plugins.unload BrackwaterKit"});
//   run.output;            // the server's answers, one per line
//   server.HostLogLines(); // "[API][info] Loaded all plugins", ...
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace realhost_test {

struct RealHostRun {
  unsigned long exitCode = 0;
  std::vector<std::string> output;
};

class RealHostServerFolder {
 public:
  RealHostServerFolder();
  ~RealHostServerFolder();
  RealHostServerFolder(const RealHostServerFolder&) = delete;
  RealHostServerFolder& operator=(const RealHostServerFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }

  // Replaces the host's config.json (its "settings": automatic plugin
  // reloading off) with `text`.
  void WriteHostConfig(const std::string& text) const;

  // Starts the server with `arguments`, feeds it `input` and waits for it to
  // end (at most a minute, then it is killed and the run throws
  // std::runtime_error).
  RealHostRun Run(const std::vector<std::string>& input, const std::wstring& arguments = L"") const;

  // Every line the host's log file holds, from its logger's name on
  // ("[API][info] ..."), without the date and time before it.
  std::vector<std::string> HostLogLines() const;

 private:
  std::filesystem::path root_;
};

}  // namespace realhost_test
