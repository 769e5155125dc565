// The server's plugin manager, behaving as the real host's does where an
// operator or a plugin can tell, and sound where the real one is not:
//
// - At start (LoadAll) each plugin is loaded and started in turn: the
//   folders of <server>/ArkApi/Plugins by name, or the modules named on the
//   command line in their order. A plugin is known by its folder's name; its
//   module is <Name>/<Name>.so (.dll). PluginInfo.json in its folder is read
//   first: MinApiVersion is held against the host's API version,
//   Dependencies are checked once all are loaded, PreventUnloading refuses
//   unloads and updates. One that fails is logged at warning and the others
//   go on. Both entry points are optional.
// - Load and Unload are what plugins.load and plugins.unload do, failing
//   with the real host's texts ("Plugin X does not exist", "unloading is
//   disabled (PreventUnloading=true)", ...).
// - Updates: a file <module>.ArkApi beside a module (BrackwaterKit.dll.ArkApi)
//   replaces it, at start and, when the host's settings ask for it, at every
//   check while running. Unlike the real host, which copies whatever it finds
//   over the module, an update is taken only when it is a regular file (not
//   a link, never blocking), unchanged since the previous check, a whole
//   module of this platform's kind that offers the entry points the running
//   module offers, and not the module itself; it is copied beside the module,
//   read back, and put in place in one step; the old module is kept until the
//   new one has loaded and started, and put back and loaded again if it does
//   not. Nothing about an update can leave the server without its previous
//   working module: not even a new module whose start crashes the server or
//   hangs it until it is stopped, since the next start finds that trial
//   dead, puts the previous module back and refuses that update until it
//   changes (update_trial.h). An update or module file past 256 MiB is
//   refused before it is read; a check that fails for one plugin is
//   reported and leaves the others, and later checks, alone.
// - A module whose Plugin_Init throws has everything it added removed before
//   it is closed. At shutdown nothing is unloaded: the modules stay loaded
//   until the process ends and Plugin_Unload is not called, as on the real
//   host.
//
// Usage:
//   PluginHost plugins(serverDir, {}, ReadHostSettings(serverDir), [&] { game.Save(); });
//   plugins.LoadAll();
//   plugins.Unload("BrackwaterKit");   // throws std::runtime_error with the host's text
//   std::string report = plugins.CheckForUpdates();
//
// Not thread-safe: the server calls it on its game thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/server/host_settings.h"
#include "sim/server/module_files.h"
#include "sim/server/plugin_info.h"
#include "sim/server/plugin_module.h"

namespace simserver {

class PluginHost {
 public:
  // `modules`: modules named on the command line, each standing for the
  // plugin of its file name (BrackwaterKit.so: BrackwaterKit); empty: the
  // plugin folders. `saveWorld` saves the game's world, throwing on failure.
  PluginHost(std::filesystem::path serverDir, std::vector<std::filesystem::path> modules, HostSettings settings,
             std::function<void()> saveWorld);
  // Leaves every module loaded, without Plugin_Unload: the process ends.
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // Throws std::system_error when the Plugins folder is there but cannot be
  // listed; every other failure is logged.
  void LoadAll();
  void Load(const std::string& name);
  void Unload(const std::string& name);
  bool IsLoaded(std::string_view name) const;

  // One look for updates, as the host's timer makes it: what happened, one
  // line per plugin with an update waiting, or why nothing was looked at.
  // Refusals and failures are also logged, once for each state of an update
  // file.
  std::string CheckForUpdates();

  const HostSettings& Settings() const { return settings_; }

  // The file whose arrival updates `module`.
  static std::filesystem::path UpdateFile(const std::filesystem::path& module);

  // How an update file is read: a look at its state (withBytes false) or all
  // of it, never through a link, never blocking, at most
  // kMaxModuleFileBytes (module_image.h).
  static FileContents ReadUpdateFile(const std::filesystem::path& update, bool withBytes);
  // A test's seam: reads update files with `reader` instead of
  // ReadUpdateFile, to change a file between two reads or fail a read.
  using UpdateFileReader = std::function<FileContents(const std::filesystem::path& update, bool withBytes)>;
  void ReadUpdateFilesWith(UpdateFileReader reader) { readUpdate_ = std::move(reader); }

 private:
  struct Plugin {
    std::string name;
    std::filesystem::path module;
    PluginInfo info;
    std::unique_ptr<PluginModule> loaded;
  };
  // What a look at an update file found.
  struct Observation {
    FileProblem problem = FileProblem::kNone;
    FileState state;
    bool operator==(const Observation&) const = default;
  };

  std::filesystem::path PluginsFolder() const;
  std::vector<std::string> NamesToLoad() const;
  std::filesystem::path ModulePath(const std::string& name) const;
  bool NamedOnCommandLine(const std::string& name) const;
  // Where the module of `name` is loaded from; throws the host's text when
  // the host's own path to it leads nowhere.
  std::filesystem::path LoadablePath(const std::string& name) const;
  Plugin* Find(std::string_view name);

  Plugin& LoadPlugin(const std::string& name);
  void UnloadPlugin(const std::string& name);
  void CheckDependencies() const;

  std::string CheckForUpdate(const std::string& name, bool& worldSaved);
  // Why `update` may not replace the module of `name`; empty when it may.
  std::string UpdateRefusal(const std::string& name, const FileContents& update) const;
  // Records and logs (once per observation) a refusal; returns the report line.
  std::string Refuse(const std::string& name, const Observation& observation, const std::string& reason);
  // Puts `bytes` in place of the module of `name` and loads it, putting the
  // old module back and loading it again when the new one fails. Returns
  // the report line.
  std::string ReplaceAndLoad(const std::string& name, const std::string& bytes, const Observation& observation);
  // At start: a waiting update that passes every check replaces the module
  // before it is loaded.
  void LoadWithWaitingUpdate(const std::string& name);
  // At start, before anything else of the plugin: an update whose trial
  // died with the previous process is undone, and that is logged.
  void UndoDeadTrial(const std::string& name);

  std::filesystem::path serverDir_;
  std::vector<std::filesystem::path> modules_;
  HostSettings settings_;
  std::function<void()> saveWorld_;
  std::vector<Plugin> plugins_;  // in load order
  std::map<std::string, FileState, std::less<>> seen_;
  struct Refusal {
    Observation observation;
    std::string reason;
  };
  std::map<std::string, Refusal, std::less<>> refused_;
  std::map<std::string, bool, std::less<>> preventUnloadWarned_;
  UpdateFileReader readUpdate_ = &ReadUpdateFile;
};

}  // namespace simserver
