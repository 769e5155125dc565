// The plugin manager's update checks in the test process, with the tests'
// fixture plugin installed twice (Fixture and Other), for what a server
// cannot be made to do on demand: an update that changes while it is read
// and a read that fails (through the plugin manager's update-file seam), a
// world save that fails or is counted, and what is left beside a module.
#include "sim/server/plugin_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "sim/host/sim_host.h"
#include "tests/support/server_directory.h"

namespace simserver {
namespace {

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PluginHostTest : public ::testing::Test {
 protected:
  PluginHostTest() {
    for (const char* name : {"Fixture", "Other"}) {
      std::filesystem::create_directories(Module(name).parent_path());
      std::filesystem::copy_file(FIXTURE_PLUGIN_PATH, Module(name));
    }
    host_.LoadAll();
  }

  std::filesystem::path Module(const std::string& name) const {
    return server_.Root() / "ArkApi" / "Plugins" / name / (name + ".so");
  }
  std::filesystem::path Beside(const std::string& name, const char* suffix) const {
    return Module(name).string() + suffix;
  }
  void PutUpdate(const std::string& name) const {
    std::filesystem::copy_file(FIXTURE_UPDATE_PATH, Beside(name, ".ArkApi"));
  }
  bool Logged(const std::string& line) const {
    for (const sim::LogRecord& record : sim::LogLines()) {
      if (record.line.find(line) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  testsupport::TempServerDirectory server_;
  int saves_ = 0;
  std::string saveFailure_;
  PluginHost host_{server_.Root(),
                   {},
                   HostSettings{.automaticPluginReloading = true, .automaticPluginReloadSeconds = 86400},
                   [this] {
                     if (!saveFailure_.empty()) {
                       throw std::runtime_error(saveFailure_);
                     }
                     ++saves_;
                   }};
};

TEST_F(PluginHostTest, TwoUpdatesAtOneCheckSaveTheWorldOnceAndLeaveNothingBesideTheModules) {
  PutUpdate("Fixture");
  PutUpdate("Other");
  EXPECT_EQ(host_.CheckForUpdates(),
            "Fixture: update " + Beside("Fixture", ".ArkApi").string() +
                " is new or still changing; it is taken once it is unchanged at a check\nOther: update " +
                Beside("Other", ".ArkApi").string() +
                " is new or still changing; it is taken once it is unchanged at a check");
  EXPECT_EQ(host_.CheckForUpdates(), "Fixture: updated\nOther: updated");
  EXPECT_EQ(saves_, 1);
  for (const char* name : {"Fixture", "Other"}) {
    EXPECT_EQ(FileText(Module(name)), FileText(FIXTURE_UPDATE_PATH)) << name;
    for (const char* left : {".ArkApi", ".previous", ".updating", ".trial", ".trial-died"}) {
      EXPECT_FALSE(std::filesystem::exists(Beside(name, left))) << name << left;
    }
  }
  EXPECT_EQ(host_.CheckForUpdates(), "no update waiting");
  EXPECT_EQ(saves_, 1) << "no update, no save";
}

// The world is saved so that a crash during the update loses nothing: an
// update is not applied without it, and is applied once a save works.
TEST_F(PluginHostTest, AnUpdateIsNotAppliedWhenSavingTheWorldFails) {
  PutUpdate("Fixture");
  host_.CheckForUpdates();
  saveFailure_ = "the disk is full";
  EXPECT_EQ(host_.CheckForUpdates(), "Fixture: update not applied: saving the world failed: the disk is full");
  EXPECT_TRUE(
      Logged("[AsaApi][warning] (API::PluginManager::DetectPluginChanges) Saving the world failed: the disk "
             "is full"));
  EXPECT_EQ(FileText(Module("Fixture")), FileText(FIXTURE_PLUGIN_PATH));
  EXPECT_TRUE(host_.IsLoaded("Fixture"));
  saveFailure_.clear();
  host_.CheckForUpdates();
  EXPECT_EQ(host_.CheckForUpdates(), "Fixture: updated");
  EXPECT_EQ(saves_, 1);
}

// The copy read must be the file that was found unchanged: one written to
// between the look and the read is looked at again.
TEST_F(PluginHostTest, AnUpdateThatChangesWhileItIsReadIsNotTaken) {
  PutUpdate("Fixture");
  EXPECT_NE(host_.CheckForUpdates().find("is new or still changing"), std::string::npos);
  host_.ReadUpdateFilesWith([](const std::filesystem::path& update, bool withBytes) {
    if (withBytes) {
      std::ofstream(update, std::ios::binary | std::ios::app) << "more";
    }
    return PluginHost::ReadUpdateFile(update, withBytes);
  });
  EXPECT_EQ(host_.CheckForUpdates(), "Fixture: update " + Beside("Fixture", ".ArkApi").string() +
                                         " changed while it was read; it is taken once it is unchanged at a check");
  EXPECT_EQ(FileText(Module("Fixture")), FileText(FIXTURE_PLUGIN_PATH));
  EXPECT_EQ(saves_, 0);
}

// A check that fails for one plugin (no memory for its update) is reported
// and logged; the other plugin's update goes on, and so do later checks.
TEST_F(PluginHostTest, ACheckThatFailsForOnePluginLeavesTheOthersAndTheNextCheckAlone) {
  PutUpdate("Fixture");
  PutUpdate("Other");
  host_.CheckForUpdates();
  host_.ReadUpdateFilesWith([](const std::filesystem::path& update, bool withBytes) {
    if (withBytes && update.filename() == "Fixture.so.ArkApi") {
      throw std::bad_alloc();
    }
    return PluginHost::ReadUpdateFile(update, withBytes);
  });
  EXPECT_EQ(host_.CheckForUpdates(), "Fixture: update check failed: std::bad_alloc\nOther: updated");
  EXPECT_TRUE(Logged("[AsaApi][warning] (API::PluginManager::DetectPluginChanges) std::bad_alloc"));
  EXPECT_EQ(FileText(Module("Fixture")), FileText(FIXTURE_PLUGIN_PATH));
  host_.ReadUpdateFilesWith(&PluginHost::ReadUpdateFile);
  EXPECT_EQ(host_.CheckForUpdates(), "Fixture: updated");
}

}  // namespace
}  // namespace simserver
