// The plugin manager against what a local user, hostile or careless, can put
// in its way on a POSIX system: an update that is a FIFO, a link to a device
// or to the module itself, another library, an update the server cannot
// remove; a plugin whose start fails (the fixture plugin, a module of the
// tests' own, see fixtures/fixture_plugin.cpp); and the temporary folder,
// where no module copy is made, none is left, and copies that servers of
// earlier builds left behind when they were killed are cleaned up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/installed_plugin.h"
#include "tests/support/platform.h"

namespace e2e {
namespace {

constexpr const char* kModuleStays = "; the module in place stays loaded";

class PosixUpdateTest : public InstalledPluginTest {
 protected:
  void TearDown() override {
    InstalledPluginTest::TearDown();
    if (previousTmpdir_) {
      setenv("TMPDIR", previousTmpdir_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    if (!temporaryFolder_.empty()) {
      std::filesystem::remove_all(temporaryFolder_);
    }
  }

  // A temporary folder of the test's own, handed to the server as TMPDIR.
  const std::filesystem::path& UseOwnTemporaryFolder() {
    temporaryFolder_ = testsupport::MakeTempDirectory("brackwater-tmpdir");
    SetTmpdir(temporaryFolder_.string());
    return temporaryFolder_;
  }
  void SetTmpdir(const std::string& value) {
    if (const char* previous = std::getenv("TMPDIR"); previous != nullptr && !previousTmpdir_) {
      previousTmpdir_ = previous;
    }
    setenv("TMPDIR", value.c_str(), 1);
  }

  std::filesystem::path FixtureFolder() const { return PluginsFolder() / "Fixture"; }
  void InstallFixture() const {
    std::filesystem::create_directories(FixtureFolder());
    std::filesystem::copy_file(FIXTURE_PLUGIN_PATH, FixtureFolder() / "Fixture.so",
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Ask(const char* marker) const { WriteFile(directory_.Root() / marker, ""); }
  // Version 2 of the fixture, whose fixture.ping answers "pong 2".
  void PutFixtureUpdate() const {
    std::filesystem::copy_file(FIXTURE_UPDATE_PATH, FixtureFolder() / "Fixture.so.ArkApi");
  }
  // Waits until a line of the host's log (sim.log) holds `text`: for what
  // the server's own timer does. False when none does within 30 s.
  bool WaitForLog(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Contains(Run("sim.log 100"), text)) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

  // Checks until the update is taken or refused (a new one is only seen at
  // the first check).
  std::string CheckUntilDecided() {
    std::string reply;
    for (int check = 0; check < 3 && (reply.empty() || Contains(reply, "is new or still changing")); ++check) {
      reply = Check();
    }
    return reply;
  }

 private:
  std::filesystem::path temporaryFolder_;
  std::optional<std::string> previousTmpdir_;
};

// ---- What a local user can put where the update goes --------------------------

struct HostileUpdate {
  const char* name;
  std::function<void(const std::filesystem::path& update, const std::filesystem::path& module)> put;
  const char* reason;
};

class HostileUpdateTest : public PosixUpdateTest, public ::testing::WithParamInterface<HostileUpdate> {};

// None may block the server, fill its disk, or touch the module in place.
TEST_P(HostileUpdateTest, IsRefusedWithoutTouchingTheModule) {
  EnableUpdates();
  StartInstalled();
  GetParam().put(UpdateFile(), InstalledModule());
  const std::string reply = CheckUntilDecided();
  EXPECT_EQ(reply, "BrackwaterKit: update refused: " + UpdateFile().string() + " " + GetParam().reason + kModuleStays);
  EXPECT_EQ(InstalledModuleBytes(), BuiltModule());
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileUpdateTest,
    ::testing::Values(HostileUpdate{"Fifo",
                                    [](const std::filesystem::path& update, const std::filesystem::path&) {
                                      ASSERT_EQ(mkfifo(update.c_str(), 0600), 0);
                                    },
                                    "is not a regular file"},
                      HostileUpdate{"LinkToDevZero",
                                    [](const std::filesystem::path& update, const std::filesystem::path&) {
                                      std::filesystem::create_symlink("/dev/zero", update);
                                    },
                                    "is a symbolic link"},
                      HostileUpdate{"LinkToTheModule",
                                    [](const std::filesystem::path& update, const std::filesystem::path& module) {
                                      std::filesystem::create_symlink(module, update);
                                    },
                                    "is a symbolic link"},
                      HostileUpdate{"HardLinkToTheModule",
                                    [](const std::filesystem::path& update, const std::filesystem::path& module) {
                                      std::filesystem::create_hard_link(module, update);
                                    },
                                    "is the module itself (a link to it), not an update"},
                      HostileUpdate{"AnotherLibrary",
                                    [](const std::filesystem::path& update, const std::filesystem::path&) {
                                      std::filesystem::copy_file(HOST_LIBRARY_PATH, update);
                                    },
                                    "lacks Plugin_Init, which the module it would replace has"}),
    [](const ::testing::TestParamInfo<HostileUpdate>& info) { return std::string(info.param.name); });

// Sets or clears the immutable attribute (root on ext2/3/4 and a few
// others); false where the file system or the user cannot.
bool SetImmutable(const std::filesystem::path& file, bool on) {
  const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
  int flags = 0;
  bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(descriptor);
  return done;
}

// A whole update the server cannot remove afterwards is applied once and
// then left alone: no unloaded plugin, no loop of updates.
TEST_F(PosixUpdateTest, AnUpdateThatCannotBeRemovedIsAppliedOnceAndNotAgain) {
  EnableUpdates();
  StartInstalled();
  PutUpdate(BuiltModule());
  if (!SetImmutable(UpdateFile(), true)) {
    GTEST_SKIP() << "this file system or user cannot make a file immutable";
  }
  EXPECT_EQ(CheckUntilDecided(), "BrackwaterKit: updated");
  const std::string again = Check();
  SetImmutable(UpdateFile(), false);
  EXPECT_TRUE(Contains(again, "update refused: it is applied already and cannot be removed: ")) << again;
  EXPECT_TRUE(Contains(Run("sim.log 5"), "[AsaApi][warning] Cannot remove " + UpdateFile().string()));
  EXPECT_EQ(CountOf(Run("sim.log 20"), "Reloaded plugin - BrackwaterKit"), 1U);
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

// ---- A start that fails ---------------------------------------------------------

// The fixture adds a command and a hook, then its start fails: the host
// takes both out before it closes the module, so neither the command nor the
// next spawn runs code that is gone.
TEST_F(PosixUpdateTest, AStartThatFailsLeavesNoCommandOrHookBehind) {
  InstallFixture();
  Ask("fixture-fails-always");
  StartInstalled();
  EXPECT_TRUE(Contains(Run("sim.log 20"),
                       "[AsaApi][warning] (API::PluginManager::LoadAllPlugins) Plugin Fixture "
                       "failed to start: the fixture was asked to fail"));
  EXPECT_EQ(Run("fixture.ping"), "unknown command: fixture.ping");
  EXPECT_EQ(Run("sim.spawn ruzadar"), "spawned 6");
  EXPECT_EQ(Run("plugins.load Fixture"),
            "Failed to load plugin - Plugin Fixture failed to start: the fixture was asked to fail");
  EXPECT_EQ(Run("fixture.ping"), "unknown command: fixture.ping");
  EXPECT_EQ(Run("sim.spawn ruzadar"), "spawned 7");
  EXPECT_EQ(Run("BrackwaterKit.Status"),
            testsupport::StatusLine({.ownedActors = 4,
                                     .counters = {.matchEvents = 4, .applied = 4},
                                     .applied = testsupport::AppliedValues{0.02, {0.08, 120, 0.25, 40}}}));
}

// The new module's start fails: the previous one goes back in place and runs.
TEST_F(PosixUpdateTest, AnUpdateWhoseStartFailsPutsThePreviousModuleBack) {
  EnableUpdates();
  InstallFixture();
  StartInstalled();
  EXPECT_EQ(Run("fixture.ping"), "pong");
  PutFixtureUpdate();
  Ask("fixture-fails-once");
  EXPECT_EQ(CheckUntilDecided(),
            "Fixture: update refused: it failed to load: Plugin Fixture failed to start: the fixture was asked to fail "
            "once; the previous module is back in place; the module in place is loaded again");
  EXPECT_EQ(Run("fixture.ping"), "pong");
  EXPECT_EQ(FileText(FixtureFolder() / "Fixture.so"), FileText(FIXTURE_PLUGIN_PATH));
  EXPECT_FALSE(std::filesystem::exists(FixtureFolder() / "Fixture.so.previous"));
  EXPECT_FALSE(std::filesystem::exists(FixtureFolder() / "Fixture.so.trial")) << "the trial is over";
  EXPECT_TRUE(Contains(Check(), "(the update has not changed since)")) << "not tried again";
}

// An update with no module before it (none, or one too large to read, which
// could not load either), whose start fails: the plugin is not loaded, the
// trial is over (a failed start is no dead trial), and the next start tries
// the update again.
class NoModuleBeforeTest : public PosixUpdateTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NoModuleBeforeTest, AnUpdateWhoseStartFailsIsTriedAgainAtTheNextStart) {
  std::filesystem::create_directories(FixtureFolder());
  if (GetParam()) {
    WriteFile(FixtureFolder() / "Fixture.so", "");
    std::filesystem::resize_file(FixtureFolder() / "Fixture.so", std::uintmax_t{64} << 30);
  }
  PutFixtureUpdate();
  Ask("fixture-fails-always");
  StartInstalled();
  EXPECT_TRUE(Contains(Run("sim.log 20"),
                       "it failed to load: Plugin Fixture failed to start: the fixture was asked to "
                       "fail; no module was in place before it; Fixture is not loaded"));
  EXPECT_EQ(Run("fixture.ping"), "unknown command: fixture.ping");
  EXPECT_FALSE(std::filesystem::exists(FixtureFolder() / "Fixture.so.trial"));
  EXPECT_FALSE(std::filesystem::exists(FixtureFolder() / "Fixture.so.previous"));
  Stop();
  std::filesystem::remove(directory_.Root() / "fixture-fails-always");
  Start();
  EXPECT_EQ(Run("fixture.ping"), "pong 2");
}

INSTANTIATE_TEST_SUITE_P(ModuleInPlace, NoModuleBeforeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "TooLargeToRead" : "None");
                         });

// When the previous module fails to start too, the plugin is not loaded, and
// the host says so everywhere: it can be loaded again once it can start.
TEST_F(PosixUpdateTest, APluginWhoseUpdateAndPreviousModuleBothFailIsNotLoaded) {
  EnableUpdates();
  InstallFixture();
  StartInstalled();
  PutFixtureUpdate();
  Ask("fixture-fails-always");
  const std::string reply = CheckUntilDecided();
  EXPECT_TRUE(
      reply.ends_with("; the previous module is back in place; loading the module in place failed: Plugin "
                      "Fixture failed to start: the fixture was asked to fail; Fixture is not loaded"))
      << reply;
  EXPECT_EQ(Run("fixture.ping"), "unknown command: fixture.ping");
  EXPECT_EQ(Run("plugins.unload Fixture"), "Failed to unload plugin - Plugin Fixture is not loaded");
  std::filesystem::remove(directory_.Root() / "fixture-fails-always");
  EXPECT_EQ(Run("plugins.load Fixture"), "Successfully loaded plugin");
  EXPECT_EQ(Run("fixture.ping"), "pong");
  EXPECT_EQ(Run("plugins.unload Fixture"), "Successfully unloaded plugin");
}

// ---- A start that ends the server --------------------------------------------

// An update whose start crashes the server, or hangs it until it is stopped,
// at a check or at a start: the process ends during the update's trial, with
// the working module kept beside the update's copy. Every later start puts
// the working module back (once) and refuses that update, so the server
// neither dies again nor loses the module; a changed update is tried again.
struct DeadTrial {
  const char* name;
  const char* marker;  // what version 2 of the fixture is asked to do
  bool atStart;        // the update waits at start, or is found at a check
};

class DeadTrialTest : public PosixUpdateTest, public ::testing::WithParamInterface<DeadTrial> {
 protected:
  std::filesystem::path FixtureModule() const { return FixtureFolder() / "Fixture.so"; }
  std::filesystem::path Beside(const char* suffix) const {
    return FixtureFolder() / ("Fixture.so" + std::string(suffix));
  }
  bool Hangs() const { return Contains(GetParam().marker, "hangs"); }
  // As a copy that keeps the file's time (rsync -t) leaves it: modified an
  // hour ago, changed now.
  void PutUpdateWithItsTimeKept() const {
    PutFixtureUpdate();
    std::filesystem::last_write_time(Beside(".ArkApi"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }

  // Waits for the file the hanging start writes before it hangs.
  void WaitUntilHanging() const {
    const std::filesystem::path hanging = directory_.Root() / "fixture-2-hanging";
    for (int wait = 0; wait < 300 && !std::filesystem::exists(hanging); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(std::filesystem::exists(hanging)) << "the update's start never ran";
  }
};

TEST_P(DeadTrialTest, TheNextStartsPutThePreviousModuleBackAndRefuseThatUpdate) {
  EnableUpdates();
  InstallFixture();
  Ask(GetParam().marker);
  if (GetParam().atStart) {
    PutUpdateWithItsTimeKept();
    Launch();
  } else {
    StartInstalled();
    EXPECT_EQ(Run("fixture.ping"), "pong");
    PutUpdateWithItsTimeKept();
    EXPECT_TRUE(Contains(Check(), "is new or still changing"));
    server_->WriteLine("sim.plugin check");
  }
  if (Hangs()) {
    WaitUntilHanging();
    EXPECT_EQ(server_->Terminate(), 128 + SIGTERM) << "SIGTERM still ends a server whose plugin hangs";
    EXPECT_TRUE(Contains(testing::PrintToString(server_->ErrorLines()),
                         "asa-sim-server: the server did not stop within 10 seconds of the request: the game thread "
                         "is held (a plugin that does not return?); ending the process"));
  } else {
    EXPECT_EQ(server_->WaitForExit(), 128 + SIGABRT);
  }
  server_.reset();
  ForgetClient();
  EXPECT_EQ(FileText(FixtureModule()), FileText(FIXTURE_UPDATE_PATH)) << "the update's copy was on trial";
  EXPECT_EQ(FileText(Beside(".previous")), FileText(FIXTURE_PLUGIN_PATH)) << "the working module is kept";
  EXPECT_TRUE(std::filesystem::exists(Beside(".trial")));

  const std::string refused = "[AsaApi][warning] Plugin update refused for Fixture: " + Beside(".ArkApi").string() +
                              " was on trial when the server ended (its start crashed or hung the server); it is "
                              "tried again once it changes";
  for (int start = 1; start <= 2; ++start) {
    Start();
    EXPECT_EQ(Run("fixture.ping"), "pong") << "start " << start;
    const std::string log = Run("sim.log 30");
    EXPECT_EQ(Contains(log,
                       "[AsaApi][warning] The update of Fixture was on trial when the server ended (its start "
                       "crashed or hung the server): the previous module is back in place"),
              start == 1)
        << log;
    EXPECT_TRUE(Contains(log, refused)) << log;
    EXPECT_TRUE(Contains(Check(), "(the update has not changed since)"));
    EXPECT_EQ(FileText(FixtureModule()), FileText(FIXTURE_PLUGIN_PATH));
    EXPECT_FALSE(std::filesystem::exists(Beside(".previous")));
    EXPECT_FALSE(std::filesystem::exists(Beside(".trial")));
    EXPECT_TRUE(std::filesystem::exists(Beside(".ArkApi"))) << "left for the operator to look at";
    Stop();
  }

  std::filesystem::remove(directory_.Root() / GetParam().marker);
  std::filesystem::remove(Beside(".ArkApi"));
  PutFixtureUpdate();
  Start();
  EXPECT_EQ(Run("fixture.ping"), "pong 2") << "a changed update is taken";
  EXPECT_FALSE(std::filesystem::exists(Beside(".trial-died")));
}

// With no module before the update, the next start has nothing to put back:
// it removes what the dead trial put in place, so nothing crashes again.
TEST_F(DeadTrialTest, WithNoModuleBeforeTheUpdateTheNextStartRemovesWhatItPutInPlace) {
  std::filesystem::create_directories(FixtureFolder());
  PutFixtureUpdate();
  Ask("fixture-2-crashes");
  Launch();
  EXPECT_EQ(server_->WaitForExit(), 128 + SIGABRT);
  server_.reset();
  Start();
  const std::string log = Run("sim.log 30");
  EXPECT_TRUE(Contains(log,
                       "[AsaApi][warning] The update of Fixture was on trial when the server ended (its start "
                       "crashed or hung the server): no module was in place before it, so " +
                           FixtureModule().string() + " is removed"))
      << log;
  EXPECT_TRUE(Contains(log, "Plugin Fixture does not exist")) << log;
  EXPECT_FALSE(std::filesystem::exists(FixtureModule()));
  EXPECT_TRUE(Contains(log, "Plugin update refused for Fixture: " + Beside(".ArkApi").string() + " was on trial"));
}

INSTANTIATE_TEST_SUITE_P(Starts, DeadTrialTest,
                         ::testing::Values(DeadTrial{"CrashAtACheck", "fixture-2-crashes", false},
                                           DeadTrial{"HangAtACheck", "fixture-2-hangs", false},
                                           DeadTrial{"CrashAtStart", "fixture-2-crashes", true},
                                           DeadTrial{"HangAtStart", "fixture-2-hangs", true}),
                         [](const ::testing::TestParamInfo<DeadTrial>& info) { return std::string(info.param.name); });

// A neighbour's Plugin_Unload that throws what is not a std::exception, at
// an update the server's own timer makes: the host isolates the call as it
// isolates every entry point, so the update is not applied, the neighbour
// stays loaded, and the server and BrackwaterKit go on. The update is tried
// again at a later check, and taken once the unload works.
TEST_F(PosixUpdateTest, ANeighboursUnloadThrowingAnythingDuringATimedUpdateLeavesTheServerRunning) {
  WriteHostConfig(R"({"settings": {"AutomaticPluginReloading": true, "AutomaticPluginReloadSeconds": 1}})");
  InstallFixture();
  StartInstalled();
  Ask("fixture-unload-throws");
  PutFixtureUpdate();
  ASSERT_TRUE(
      WaitForLog("[AsaApi][warning] (API::PluginManager::DetectPluginChanges) Plugin_Unload threw an "
                 "exception that is not a std::exception"));
  EXPECT_EQ(Run("fixture.ping"), "pong");
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_EQ(Run("plugins.unload Fixture"),
            "Failed to unload plugin - Plugin_Unload threw an exception that is not a std::exception");
  std::filesystem::remove(directory_.Root() / "fixture-unload-throws");
  ASSERT_TRUE(WaitForLog("[AsaApi][info] Reloaded plugin - Fixture"));
  EXPECT_EQ(Run("fixture.ping"), "pong 2");
}

// ---- The temporary folder ---------------------------------------------------------

// Each load is a copy of its own (a module that keeps itself mapped cannot
// hand its state on), made in memory: no file another user could replace
// between the copy and the load.
TEST_F(PosixUpdateTest, EachLoadIsAnInMemoryCopyAndNoFileInTheTemporaryFolder) {
  const std::filesystem::path temporary = UseOwnTemporaryFolder();
  StartInstalled();
  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  EXPECT_EQ(Run("plugins.load BrackwaterKit"), "Successfully loaded plugin");
  std::ifstream maps("/proc/" + std::to_string(server_->Pid()) + "/maps");
  bool inMemory = false;
  for (std::string line; std::getline(maps, line);) {
    inMemory = inMemory || Contains(line, "/memfd:BrackwaterKit.so");
    EXPECT_FALSE(Contains(line, temporary.string())) << line;
  }
  EXPECT_TRUE(inMemory);
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
  // The mapping holds the copy: no descriptor of it stays open.
  for (const auto& descriptor :
       std::filesystem::directory_iterator("/proc/" + std::to_string(server_->Pid()) + "/fd")) {
    std::error_code gone;
    EXPECT_FALSE(Contains(std::filesystem::read_symlink(descriptor.path(), gone).string(), "memfd:"))
        << descriptor.path();
  }
}

// Loads, unloads, an update and a stop leave nothing in the temporary folder.
TEST_F(PosixUpdateTest, NothingIsLeftInTheTemporaryFolder) {
  const std::filesystem::path temporary = UseOwnTemporaryFolder();
  EnableUpdates();
  StartInstalled();
  for (int cycle = 0; cycle < 3; ++cycle) {
    EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
    EXPECT_EQ(Run("plugins.load BrackwaterKit"), "Successfully loaded plugin");
  }
  PutUpdate(BuiltModule());
  EXPECT_EQ(CheckUntilDecided(), "BrackwaterKit: updated");
  Stop();
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

class TemporaryFolderTest : public PosixUpdateTest, public ::testing::WithParamInterface<const char*> {};

// The server needs no temporary folder at all.
TEST_P(TemporaryFolderTest, WhateverTmpdirSaysThePluginLoads) {
  SetTmpdir(GetParam());
  StartInstalled();
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_EQ(Run("plugins.unload BrackwaterKit"), "Successfully unloaded plugin");
  EXPECT_EQ(Run("plugins.load BrackwaterKit"), "Successfully loaded plugin");
}

INSTANTIATE_TEST_SUITE_P(Tmpdir, TemporaryFolderTest, ::testing::Values("", "/nonexistent/brackwater-tmp"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param == '\0' ? "Empty" : "Missing");
                         });

// A process id no process has: one of a child that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) {
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

TEST_F(PosixUpdateTest, CopiesLeftByServersThatAreGoneAreRemovedAtStart) {
  const std::filesystem::path temporary = UseOwnTemporaryFolder();
  const std::string gone = std::to_string(EndedProcess());
  const std::string running = std::to_string(getpid());
  for (const std::string& folder : std::vector<std::string>{
           "asa-sim-server-" + gone + "-1", "asa-sim-server-" + gone + "-2", "asa-sim-server-" + running + "-1",
           "asa-sim-server-" + gone, "asa-sim-server-" + gone + "-1x", "unrelated"}) {
    std::filesystem::create_directory(temporary / folder);
  }
  std::filesystem::copy_file(PluginModulePath(), temporary / ("asa-sim-server-" + gone + "-1") / "BrackwaterKit.so");
  std::filesystem::create_directory_symlink(temporary / "unrelated", temporary / ("asa-sim-server-" + gone + "-3"));
  StartInstalled();
  EXPECT_FALSE(std::filesystem::exists(temporary / ("asa-sim-server-" + gone + "-1")));
  EXPECT_FALSE(std::filesystem::exists(temporary / ("asa-sim-server-" + gone + "-2")));
  EXPECT_TRUE(std::filesystem::exists(temporary / ("asa-sim-server-" + running + "-1"))) << "its server still runs";
  EXPECT_TRUE(std::filesystem::exists(temporary / ("asa-sim-server-" + gone))) << "not a copy's name";
  EXPECT_TRUE(std::filesystem::exists(temporary / ("asa-sim-server-" + gone + "-1x"))) << "not a copy's name";
  EXPECT_TRUE(std::filesystem::is_symlink(temporary / ("asa-sim-server-" + gone + "-3"))) << "a link is not followed";
  EXPECT_TRUE(std::filesystem::exists(temporary / "unrelated"));
  EXPECT_TRUE(Contains(Run("sim.log 20"), "[AsaApi][info] Removed 2 module copies left in " + temporary.string() +
                                              " by servers that are no longer running"));
}

}  // namespace
}  // namespace e2e
