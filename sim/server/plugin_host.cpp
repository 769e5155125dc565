// Loading, unloading and updating the server's plugins, with the host's log
// line for each. Texts that the real host writes are written as it writes
// them, its function name in brackets included; the update checks and their
// texts are this server's own.
#include "sim/server/plugin_host.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <stdexcept>

#include "sim/host/sim_host.h"
#include "sim/server/host_module_path.h"
#include "sim/server/module_image.h"
#include "sim/server/subdirectories.h"
#include "sim/server/update_trial.h"

namespace simserver {
namespace {

// The API version of the host this server follows (the pinned host tree).
constexpr float kHostApiVersion = 2.03F;
// Appended to refusals made before anything is unloaded, where the running module is untouched.
constexpr const char* kModuleStays = "; the module in place stays loaded";

// Joins with newlines between lines only: {"a", "b"} gives "a\nb", and one line comes back
// unchanged.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += (text.empty() ? "" : "\n") + line;
  }
  return text;
}

// A float as the host's stream writes it ("0.1", "1", "2.03").
std::string VersionText(float version) {
  // Default stream formatting keeps at most six significant digits and drops trailing zeros, so
  // 1.0F prints "1" and 2.03F prints "2.03".
  std::ostringstream text;
  text << version;
  return text.str();
}

// Appends to the last component's text rather than adding a component: X.dll with ".ArkApi" gives
// X.dll.ArkApi.
std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

// Only a missing file counts. One that exists but cannot be read, for instance because it is in
// use, is not missing here. Links are followed.
bool FileMissing(const std::filesystem::path& path) {
  return ReadFileContents(path, Links::kFollow, false).problem == FileProblem::kMissing;
}

// A plugin's module lies inside the plugins folder, by its names alone: a
// plugin name that is a path ("..", a separator, a drive) must not lead the
// host to a module anywhere else.
void RequireInside(const std::filesystem::path& folder, const std::filesystem::path& module, const std::string& name) {
  // Purely lexical, so links are not resolved. Name "../x" gives Plugins/../x/../x plus the
  // extension, which normalizes to ArkApi/x plus the extension, relative "../x...", and is
  // refused. An empty result means the paths share no root, as with another drive.
  const std::filesystem::path relative = module.lexically_normal().lexically_relative(folder.lexically_normal());
  if (relative.empty() || *relative.begin() == "..") {
    throw std::runtime_error("Plugin " + name + " is not a folder of " + DisplayPath(folder));
  }
}

}  // namespace

// A non-empty modules_ switches the host from scanning the plugins folder to the listed module
// paths.
PluginHost::PluginHost(std::filesystem::path serverDir, std::vector<std::filesystem::path> modules,
                       HostSettings settings, std::function<void()> saveWorld)
    : serverDir_(std::move(serverDir)),
      modules_(std::move(modules)),
      settings_(settings),
      saveWorld_(std::move(saveWorld)) {}

// Nothing is unloaded here: each plugin's module gets LeaveLoaded, in plugins_ order.
PluginHost::~PluginHost() {
  for (Plugin& plugin : plugins_) {
    plugin.loaded->LeaveLoaded();
  }
}

std::filesystem::path PluginHost::UpdateFile(const std::filesystem::path& module) {
  return WithSuffix(module, ".ArkApi");
}

// Unlike the module reads, which follow links, this read refuses a link. Its size is capped at
// kMaxModuleFileBytes.
FileContents PluginHost::ReadUpdateFile(const std::filesystem::path& update, bool withBytes) {
  return ReadFileContents(update, Links::kRefuse, withBytes, kMaxModuleFileBytes);
}

std::filesystem::path PluginHost::PluginsFolder() const {
  return serverDir_ / "ArkApi" / "Plugins";
}

// Listed modules load in the order given. Folder plugins load in sorted name order, and a folder
// named A.B loads as plugin A.
std::vector<std::string> PluginHost::NamesToLoad() const {
  std::vector<std::string> names;
  if (!modules_.empty()) {
    for (const std::filesystem::path& module : modules_) {
      names.push_back(module.stem().string());
    }
    return names;
  }
  // The host names a plugin after its folder's stem, as it lists them.
  for (const std::filesystem::path& folder : SubdirectoryNames(PluginsFolder())) {
    names.push_back(folder.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A listed module with a matching stem wins and is not confined to the plugins folder. Otherwise
// the path is Plugins/name/name plus the platform extension, and a name leading outside throws
// runtime_error.
std::filesystem::path PluginHost::ModulePath(const std::string& name) const {
  for (const std::filesystem::path& module : modules_) {
    if (module.stem().string() == name) {
      return module;
    }
  }
  std::filesystem::path module = PluginsFolder() / name / name;
  module += PluginModule::FileExtension();
  RequireInside(PluginsFolder(), module, name);
  return module;
}

// The pointer points into plugins_ and is good only until a plugin is next added or erased. It is
// null when the plugin is absent.
PluginHost::Plugin* PluginHost::Find(std::string_view name) {
  const auto found = std::find_if(plugins_.begin(), plugins_.end(), [&](const Plugin& p) { return p.name == name; });
  return found == plugins_.end() ? nullptr : &*found;
}

bool PluginHost::IsLoaded(std::string_view name) const {
  return std::any_of(plugins_.begin(), plugins_.end(), [&](const Plugin& p) { return p.name == name; });
}

// Each name loads on its own: a failure is logged under the host's LoadAllPlugins tag, and the
// rest still load. Find cannot be null here, because LoadWithWaitingUpdate throws whenever the
// plugin ends up unloaded.
void PluginHost::LoadAll() {
  for (const std::string& name : NamesToLoad()) {
    try {
      LoadWithWaitingUpdate(name);
      const Plugin& plugin = *Find(name);
      sim::HostLogger()->info("Loaded plugin {} V{} ({})",
                              plugin.info.fullName.empty() ? plugin.name : plugin.info.fullName,
                              VersionText(plugin.info.version), plugin.info.description);
    } catch (const std::exception& error) {
      sim::HostLogger()->warn("(API::PluginManager::LoadAllPlugins) {}", error.what());
    }
  }
  // Dependencies are checked only after every load, so load order does not matter for them. A
  // missing one is logged, and nothing is unloaded.
  CheckDependencies();
  sim::HostLogger()->info("Loaded all plugins");
}

void PluginHost::CheckDependencies() const {
  for (const Plugin& plugin : plugins_) {
    for (const std::string& dependency : plugin.info.dependencies) {
      if (!IsLoaded(dependency)) {
        sim::HostLogger()->error(
            "'{}' is missing a required plugin dependency: '{}'. The plugin may not function correctly", plugin.name,
            dependency);
      }
    }
  }
}

// Entry point for the console and RCON command. The Plugin& result is dropped.
void PluginHost::Load(const std::string& name) {
  LoadPlugin(name);
}

void PluginHost::Unload(const std::string& name) {
  UnloadPlugin(name);
}

// A module named on the command line is found and loaded by its path; one
// in the plugins folder by the paths the host builds (host_module_path.h),
// which lead nowhere under a server folder that is not plain ASCII.
bool PluginHost::NamedOnCommandLine(const std::string& name) const {
  return std::any_of(modules_.begin(), modules_.end(),
                     [&](const std::filesystem::path& module) { return module.stem().string() == name; });
}

// A missing folder only logs the host's warning, and loading goes on. A missing loaded path throws
// the host's error text.
std::filesystem::path PluginHost::LoadablePath(const std::string& name) const {
  if (NamedOnCommandLine(name)) {
    return ModulePath(name);
  }
  const HostModulePath host = HostModulePathOf(name, PluginModule::FileExtension());
  if (FileMissing(host.folder)) {
    sim::HostLogger()->warn("AddDllDirectory failed for '{}' (error 3)", host.checked.parent_path().string());
  }
  if (FileMissing(host.loaded)) {
    throw std::runtime_error("Failed to load plugin - " + name + "\nError code: 126");
  }
  return host.loaded;
}

PluginHost::Plugin& PluginHost::LoadPlugin(const std::string& name) {
  const std::filesystem::path module = ModulePath(name);
  // Existence is tested on the host's checked path for folder plugins and on the listed path
  // otherwise, before any other check.
  if (FileMissing(NamedOnCommandLine(name) ? module : HostModulePathOf(name, PluginModule::FileExtension()).checked)) {
    throw std::runtime_error("Plugin " + name + " does not exist");
  }
  if (IsLoaded(name)) {
    throw std::runtime_error("Plugin " + name + " was already loaded");
  }
  // PluginInfo.json is read from the plugins folder even for a module listed on the command line.
  PluginInfo info = ReadPluginInfo(PluginsFolder() / name / "PluginInfo.json");
  // A minimum of 0 means none. A minimum of 2.1 is refused against 2.03, while 2.0 passes.
  if (info.minApiVersion != 0.0F && kHostApiVersion < info.minApiVersion) {
    throw std::runtime_error("Plugin " + name + " requires newer API version!");
  }
  const std::filesystem::path loadable = LoadablePath(name);
  std::unique_ptr<PluginModule> opened;
  try {
    // Only a runtime_error from Open is rewrapped with the plugin's name; other exceptions pass
    // through unchanged.
    opened = PluginModule::Open(loadable);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("Failed to load plugin - " + name + ": " + error.what());
  }
  // Whatever the start added goes before the module is closed: a command
  // or hook left behind would run code that is no longer there. A module
  // loaded already under another name stays loaded, and what it added is
  // that load's.
  const auto dropStart = [&] {
    if (!opened->SharesModule()) {
      opened->RemoveEverything();
    }
  };
  try {
    opened->Init();
  } catch (const std::exception& error) {
    dropStart();
    throw std::runtime_error("Plugin " + name + " failed to start: " + error.what());
  } catch (...) {
    dropStart();
    throw std::runtime_error("Plugin " + name + " failed to start with an exception that is not a std::exception");
  }
  // The plugin is recorded only once Init has succeeded. On any failure above, opened is destroyed
  // on the way out and nothing is listed.
  plugins_.push_back(Plugin{name, module, std::move(info), std::move(opened)});
  return plugins_.back();
}

void PluginHost::UnloadPlugin(const std::string& name) {
  // Checks run in this order: not loaded, PreventUnloading, module file gone. Any of them throws
  // before the module is touched.
  Plugin* plugin = Find(name);
  if (plugin == nullptr) {
    throw std::runtime_error("Plugin " + name + " is not loaded");
  }
  if (plugin->info.preventUnloading) {
    throw std::runtime_error("unloading is disabled (PreventUnloading=true)");
  }
  if (FileMissing(plugin->module)) {
    throw std::runtime_error("Plugin " + name + " does not exist");
  }
  // A Plugin_Unload that throws leaves the plugin loaded, as on the host.
  plugin->loaded->Unload();
  // The index comes from the pointer Find returned. Clearing the warned flag lets a later plugin
  // of this name warn again.
  plugins_.erase(plugins_.begin() + (plugin - plugins_.data()));
  preventUnloadWarned_.erase(name);
}

// ---- Updates ----------------------------------------------------------------

std::string PluginHost::CheckForUpdates() {
  // With reloading off, nothing is read and the reply names the setting.
  if (!settings_.automaticPluginReloading) {
    return "automatic plugin reloading is off (settings.AutomaticPluginReloading in " +
           DisplayPath(serverDir_ / "config.json") + ")";
  }
  // Names are copied first, because checking one plugin can unload and reload it and so change
  // plugins_. A plugin that ends up unloaded is then skipped, with an empty line.
  std::vector<std::string> names;
  for (const Plugin& plugin : plugins_) {
    names.push_back(plugin.name);
  }
  std::vector<std::string> report;
  // Shared through the pass, so the world is saved at most once however many updates apply.
  bool worldSaved = false;
  for (const std::string& name : names) {
    std::string line;
    // A check that fails for one plugin leaves the others alone.
    try {
      line = CheckForUpdate(name, worldSaved);
    } catch (const std::exception& error) {
      sim::HostLogger()->warn("(API::PluginManager::DetectPluginChanges) {}", error.what());
      line = name + ": update check failed: " + error.what();
    }
    if (!line.empty()) {
      report.push_back(std::move(line));
    }
  }
  return report.empty() ? "no update waiting" : Join(report);
}

// Returns one report line, or an empty one when there is nothing to say. An update file is applied
// only after it has been seen unchanged at two checks, has been read whole with that same state,
// and has passed UpdateRefusal. seen_ holds the last state sighted, and refused_ holds the
// observation last refused.
std::string PluginHost::CheckForUpdate(const std::string& name, bool& worldSaved) {
  const Plugin* plugin = Find(name);
  if (plugin == nullptr) {
    return {};
  }
  const std::filesystem::path update = UpdateFile(plugin->module);
  const std::string shown = DisplayPath(update);
  const FileContents look = readUpdate_(update, false);
  // No update file, so earlier sightings and refusals are forgotten and a file that comes back is
  // judged afresh.
  if (look.problem == FileProblem::kMissing) {
    seen_.erase(name);
    refused_.erase(name);
    return {};
  }
  // Comes before any other test of the file, so even an unreadable update gets only this line. The
  // warning is logged once per plugin name.
  if (plugin->info.preventUnloading) {
    if (!preventUnloadWarned_[name]) {
      preventUnloadWarned_[name] = true;
      sim::HostLogger()->warn(
          "Plugin '{}' has PreventUnloading=true. Update pending - restart the server to apply {}{}.ArkApi.", name,
          name, PluginModule::FileExtension());
    }
    return name + ": update waiting; unloading is disabled (PreventUnloading=true), so it is applied at the next start";
  }
  // A file in use is not refused. Its sighting is dropped, so once free it must again be seen
  // unchanged at two checks.
  if (look.problem == FileProblem::kInUse) {
    seen_.erase(name);
    return name + ": update waiting: " + shown + " is in use by another program";
  }
  const Observation observation{look.problem, look.state};
  // Refusals are keyed on problem and state. The same unchanged file is reported again without
  // logging, and any change makes it judged again.
  if (const auto refused = refused_.find(name);
      refused != refused_.end() && refused->second.observation == observation) {
    return name + ": update refused: " + refused->second.reason + kModuleStays + " (the update has not changed since)";
  }
  if (look.problem != FileProblem::kNone) {
    return Refuse(name, observation, shown + " " + DescribeProblem(look)) + kModuleStays;
  }
  // Example: checks seeing states S, S apply at the second check, while S, T, T apply at the
  // third.
  if (const auto seen = seen_.find(name); seen == seen_.end() || seen->second != look.state) {
    seen_[name] = look.state;
    return name + ": update " + shown + " is new or still changing; it is taken once it is unchanged at a check";
  }
  // The bytes are read only now, and their state must match the one seen twice, or the read may
  // have caught a write in progress.
  const FileContents contents = readUpdate_(update, true);
  if (contents.problem != FileProblem::kNone || contents.state != look.state) {
    seen_.erase(name);
    return name + ": update " + shown + " changed while it was read; it is taken once it is unchanged at a check";
  }
  // Forgotten before validation, so whatever happens below, a later change is counted from
  // scratch.
  seen_.erase(name);
  if (const std::string refusal = UpdateRefusal(name, contents); !refusal.empty()) {
    return Refuse(name, observation, refusal) + kModuleStays;
  }
  // A failed save stops this update without recording a refusal, so later checks try it again.
  if (settings_.saveWorldBeforePluginReload && !worldSaved) {
    sim::HostLogger()->info("Saving world before reloading plugins");
    try {
      saveWorld_();
    } catch (const std::exception& error) {
      sim::HostLogger()->warn("(API::PluginManager::DetectPluginChanges) Saving the world failed: {}", error.what());
      return name + ": update not applied: saving the world failed: " + error.what();
    }
    sim::HostLogger()->info("World saved.");
    worldSaved = true;
  }
  // An empty failure means the new module is loaded.
  if (std::string failure = ReplaceAndLoad(name, contents.bytes, observation); !failure.empty()) {
    return failure;
  }
  sim::HostLogger()->info("Reloaded plugin - {}", name);
  return name + ": updated";
}

// Returns an empty string when the update is fit, and the reason otherwise.
std::string PluginHost::UpdateRefusal(const std::string& name, const FileContents& update) const {
  const std::filesystem::path module = ModulePath(name);
  const std::string shown = DisplayPath(UpdateFile(module));
  // The same volume and file index as the module means the update is the module's own file, not
  // new bytes.
  const FileContents current = ReadFileContents(module, Links::kFollow, false);
  if (current.problem == FileProblem::kNone && current.state.volume == update.state.volume &&
      current.state.index == update.state.index) {
    return shown + " is the module itself (a link to it), not an update";
  }
  ModuleImage image;
  try {
    image = InspectModuleImage(update.bytes, NativeModuleFormat());
  } catch (const std::invalid_argument& error) {
    return shown + " is not a module this server can load: " + error.what();
  }
  // The update must offer what the plugin offers now: the loaded module's
  // entry points, or at start those of the module file.
  std::vector<std::string> required;
  // A loaded plugin is asked what its module has now. Before the first load, at start, the module
  // file's exports are read instead.
  const auto plugin = std::find_if(plugins_.begin(), plugins_.end(), [&](const Plugin& p) { return p.name == name; });
  if (plugin != plugins_.end()) {
    if (plugin->loaded->HasInit()) {
      required.emplace_back("Plugin_Init");
    }
    if (plugin->loaded->HasUnload()) {
      required.emplace_back("Plugin_Unload");
    }
  } else if (const FileContents file = ReadFileContents(module, Links::kFollow, true, kMaxModuleFileBytes);
             file.problem == FileProblem::kNone) {
    try {
      const ModuleImage currentImage = InspectModuleImage(file.bytes, NativeModuleFormat());
      for (const char* entryPoint : {"Plugin_Init", "Plugin_Unload"}) {
        if (currentImage.exports.contains(entryPoint)) {
          required.emplace_back(entryPoint);
        }
      }
    } catch (const std::invalid_argument&) {
      // a broken module file asks nothing of its update
    }
  }
  // Only entry points the current module has are required: an update may add one but never drop
  // one.
  for (const std::string& entryPoint : required) {
    if (!image.exports.contains(entryPoint)) {
      return shown + " lacks " + entryPoint + ", which the module it would replace has";
    }
  }
  return {};
}

// Logs and stores the reason only when this observation differs from the stored one, so a file
// refused at one check is not logged again at the next. The reply line is returned either way.
std::string PluginHost::Refuse(const std::string& name, const Observation& observation, const std::string& reason) {
  const auto refused = refused_.find(name);
  if (refused == refused_.end() || !(refused->second.observation == observation)) {
    refused_[name] = Refusal{observation, reason};
    sim::HostLogger()->warn("Plugin update refused for {}: {}", name, reason);
  }
  return name + ": update refused: " + reason;
}

// Order: stage the new bytes, keep a copy of the module in place, unload, begin the trial, swap
// the file in, then load. Every failure before the unload leaves the running plugin alone. An
// empty return means the update runs; any other return is the report line, with the module in
// place loaded if it can be.
std::string PluginHost::ReplaceAndLoad(const std::string& name, const std::string& bytes,
                                       const Observation& observation) {
  const std::filesystem::path module = ModulePath(name);
  const std::filesystem::path update = UpdateFile(module);
  const std::filesystem::path staged = WithSuffix(module, ".updating");
  const std::filesystem::path previous = PreviousModule(module);
  // Left over from an update that was cut off.
  RemoveFile(staged);
  RemoveFile(previous);
  const bool wasLoaded = IsLoaded(name);

  // After the update was not taken: the module in place runs (again, or at
  // start for the first time).
  const auto withModuleInPlace = [&](const std::string& line) -> std::string {
    if (IsLoaded(name)) {
      return line + "; the module in place stays loaded";
    }
    try {
      LoadPlugin(name);
    } catch (const std::exception& error) {
      sim::HostLogger()->warn("(API::PluginManager::DetectPluginChanges) {}", error.what());
      return line + "; loading the module in place failed: " + error.what() + "; " + name + " is not loaded";
    }
    return line + (wasLoaded ? "; the module in place is loaded again" : "; the module in place is loaded");
  };
  // Removes both side files before reporting, since the module in place is what stays.
  const auto notApplied = [&](const std::string& reason) {
    RemoveFile(staged);
    RemoveFile(previous);
    sim::HostLogger()->warn("(API::PluginManager::DetectPluginChanges) {}", reason);
    return name + ": update not applied: " + reason;
  };

  // Everything that can fail without touching the module comes first.
  try {
    WriteNewFile(staged, bytes);
  } catch (const std::runtime_error& error) {
    // A staging failure is recorded as a refusal, so the same unchanged update is not retried at
    // every check.
    return withModuleInPlace(Refuse(name, observation, error.what()));
  }
  const FileContents current = ReadFileContents(module, Links::kFollow, true, kMaxModuleFileBytes);
  // A module that cannot be read cannot be loaded either: nothing to keep.
  const bool keepsPrevious = current.problem == FileProblem::kNone;
  if (keepsPrevious) {
    try {
      WriteNewFile(previous, current.bytes);
    } catch (const std::runtime_error& error) {
      RemoveFile(staged);
      return withModuleInPlace(
          Refuse(name, observation, std::string("cannot keep a copy of the module in place: ") + error.what()));
    }
  }
  // Unloading comes only after both copies are written. If Plugin_Unload throws, the plugin stays
  // listed and withModuleInPlace reports that it stays loaded.
  if (wasLoaded) {
    try {
      UnloadPlugin(name);
    } catch (const std::exception& error) {
      return withModuleInPlace(notApplied(error.what()));
    }
  }
  // From here until the new module has started, a process that ends leaves
  // the trial for the next start to undo.
  try {
    BeginUpdateTrial(module, observation.state, keepsPrevious);
  } catch (const std::runtime_error& error) {
    return withModuleInPlace(notApplied(error.what()));
  }
  try {
    PutFileInPlace(staged, module);
  } catch (const std::runtime_error& error) {
    EndUpdateTrial(module);
    return withModuleInPlace(notApplied(error.what()));
  }

  try {
    LoadPlugin(name);
  } catch (const std::exception& failure) {
    // Recorded directly rather than through Refuse, so the failure is logged once in the host's
    // form and the same update is not retried until it changes.
    refused_[name] = Refusal{observation, std::string("it failed to load: ") + failure.what()};
    const std::string line = name + ": update refused: it failed to load: " + failure.what();
    sim::HostLogger()->warn("(API::PluginManager::DetectPluginChanges) {}", failure.what());
    // With no copy of an earlier module, there is nothing to restore.
    if (!keepsPrevious) {
      EndUpdateTrial(module);
      return line + "; no module was in place before it; " + name + " is not loaded";
    }
    try {
      PutFileInPlace(previous, module);
    } catch (const std::runtime_error& error) {
      // The trial stays, so that the next start puts the previous module back.
      sim::HostLogger()->warn("(API::PluginManager::DetectPluginChanges) {}", error.what());
      return line + "; putting the previous module back failed: " + error.what() + "; " + name + " is not loaded";
    }
    EndUpdateTrial(module);
    // withModuleInPlace finds the plugin unloaded and loads the restored module.
    return withModuleInPlace(line + "; the previous module is back in place");
  }
  // The new module already runs, so a trial that cannot be ended is only logged.
  if (const std::string reason = EndUpdateTrial(module); !reason.empty()) {
    sim::HostLogger()->warn("Cannot remove {}.trial: {}", DisplayPath(module), reason);
  }
  RemoveFile(previous);
  // The update file is removed so it is not applied again. If that fails, recording a refusal for
  // this observation holds it back until the file changes.
  if (const std::string reason = RemoveFile(update); !reason.empty()) {
    refused_[name] = Refusal{observation, "it is applied already and cannot be removed: " + reason};
    sim::HostLogger()->warn("Cannot remove {}: {}; it is not applied again until it changes", DisplayPath(update),
                            reason);
  }
  return {};
}

// Run before each start-time load, so the module file is put right before it is read.
void PluginHost::UndoDeadTrial(const std::string& name) {
  const std::filesystem::path module = ModulePath(name);
  if (const std::string done = RecoverFromDeadTrial(module); !done.empty()) {
    sim::HostLogger()->warn(
        "The update of {} was on trial when the server ended (its start crashed or hung the server): {}", name, done);
  }
}

// Loads one plugin at start, first undoing a trial the last run left behind. A waiting update is
// either refused, with the module in place loading, or applied through ReplaceAndLoad.
void PluginHost::LoadWithWaitingUpdate(const std::string& name) {
  UndoDeadTrial(name);
  const std::filesystem::path module = ModulePath(name);
  const std::filesystem::path update = UpdateFile(module);
  const FileContents contents = readUpdate_(update, true);
  // Asked after the dead trial is undone. An update the server ended on while trying is refused
  // until it changes.
  const bool diedOnTrial = DiedOnTrial(module, contents);
  if (contents.problem == FileProblem::kMissing) {
    LoadPlugin(name);
    return;
  }
  const std::string refusal =
      contents.problem != FileProblem::kNone ? DisplayPath(update) + " " + DescribeProblem(contents)
      : diedOnTrial                          ? DisplayPath(update) +
                          " was on trial when the server ended (its start crashed or hung the server); it is tried "
                          "again once it changes"
                    : UpdateRefusal(name, contents);
  // A refusal at start is recorded, so later checks report it without logging again while the file
  // is unchanged. The module in place then loads.
  if (!refusal.empty()) {
    Refuse(name, Observation{contents.problem, contents.state}, refusal);
    LoadPlugin(name);
    return;
  }
  // A failure has been logged; the module in place runs if it can.
  const std::string failure = ReplaceAndLoad(name, contents.bytes, Observation{contents.problem, contents.state});
  // ReplaceAndLoad may have fallen back to the module in place. The failure is thrown for LoadAll
  // to log only when nothing is loaded.
  if (!IsLoaded(name)) {
    throw std::runtime_error(failure);
  }
}

}  // namespace simserver
