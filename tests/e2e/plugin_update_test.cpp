// Updates that must not cost the server its working module: whatever is put
// beside the module as its update (nothing, a text, a cut-short copy, a
// folder), at a check or at a start, the module in place stays, byte for
// byte, and keeps running; an update still being copied is taken only once
// it is whole and has stopped changing. Each reply says what happened.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "tests/e2e/installed_plugin.h"

namespace e2e {
namespace {

constexpr const char* kModuleStays = "; the module in place stays loaded";

class UpdateTest : public InstalledPluginTest {
 protected:
  void ExpectTheModuleInPlaceRuns() {
    EXPECT_EQ(InstalledModuleBytes(), BuiltModule()) << "the module file was touched";
    EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  }
};

struct BadUpdate {
  const char* name;
  // Puts the update in place, given its path and the built module.
  std::function<void(const std::filesystem::path&, const std::string&)> put;
  const char* reason;  // what the refusal says about it
};

class BadUpdateTest : public UpdateTest, public ::testing::WithParamInterface<BadUpdate> {};

TEST_P(BadUpdateTest, IsRefusedOnceAndLeavesTheModuleInPlace) {
  EnableUpdates();
  StartInstalled();
  GetParam().put(UpdateFile(), BuiltModule());
  std::string reply;
  for (int check = 0; check < 3 && !Contains(reply, "refused"); ++check) {
    reply = Check();
  }
  EXPECT_EQ(reply.rfind("BrackwaterKit: update refused: ", 0), 0U) << reply;
  EXPECT_TRUE(Contains(reply, GetParam().reason)) << reply;
  EXPECT_TRUE(reply.ends_with(kModuleStays)) << reply;
  reply = Check();
  EXPECT_TRUE(Contains(reply, "(the update has not changed since)")) << reply;
  ExpectTheModuleInPlaceRuns();
  EXPECT_EQ(CountOf(Run("sim.log 20"), "[AsaApi][warning] Plugin update refused for BrackwaterKit: "), 1U);
  EXPECT_TRUE(UpdateWaiting()) << "left for the operator to look at";
  EXPECT_FALSE(std::filesystem::exists(InstalledModule().string() + ".updating"));
  EXPECT_FALSE(std::filesystem::exists(InstalledModule().string() + ".previous"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadUpdateTest,
    ::testing::Values(
        BadUpdate{"Empty", [](const std::filesystem::path& update, const std::string&) { WriteFile(update, ""); },
                  "it is empty"},
        BadUpdate{"Text",
                  [](const std::filesystem::path& update, const std::string&) { WriteFile(update, "#!/bin/sh\n"); },
                  "is not a module this server can load"},
        BadUpdate{"CutShort",
                  [](const std::filesystem::path& update, const std::string& module) {
                    WriteFile(update, module.substr(0, module.size() * 6 / 10));
                  },
                  "it is cut short: "},
        BadUpdate{"LastKilobyteMissing",
                  [](const std::filesystem::path& update, const std::string& module) {
                    WriteFile(update, module.substr(0, module.size() - 1024));
                  },
                  "it is cut short: "},
        BadUpdate{
            "Folder",
            [](const std::filesystem::path& update, const std::string&) { std::filesystem::create_directory(update); },
            "is not a regular file"},
        // Sparse: nothing on disk, and refused by its size before a byte is read.
        BadUpdate{"LargerThanAnyModule",
                  [](const std::filesystem::path& update, const std::string&) {
                    WriteFile(update, "");
                    std::filesystem::resize_file(update, std::uintmax_t{64} << 30);
                  },
                  "is larger than 268435456 bytes (256 MiB)"}),
    [](const ::testing::TestParamInfo<BadUpdate>& info) { return std::string(info.param.name); });

// The real host copies the update over its module before it starts: a
// cut-short update there would become the module and end every start.
TEST_F(UpdateTest, ACutShortUpdateWaitingAtStartIsRefusedAndTheModuleInPlaceLoads) {
  std::filesystem::create_directories(PluginFolder());
  const std::string module = BuiltModule();
  PutUpdate(module.substr(0, module.size() / 2));
  StartInstalled();
  ExpectTheModuleInPlaceRuns();
  EXPECT_TRUE(Contains(Run("sim.log 20"), "[AsaApi][warning] Plugin update refused for BrackwaterKit: "));
  EXPECT_TRUE(UpdateWaiting());
}

TEST_F(UpdateTest, AWholeUpdateWaitingAtStartReplacesTheModuleBeforeItLoads) {
  std::filesystem::create_directories(PluginFolder());
  WriteFile(InstalledModule(), "an older module, broken");
  PutUpdate(BuiltModule());
  Start();
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
  EXPECT_FALSE(UpdateWaiting());
  EXPECT_EQ(InstalledModuleBytes(), BuiltModule());
}

// A module file too large to read (sparse: nothing on disk) is not loaded,
// and says why; a whole update waiting at the next start replaces it.
TEST_F(UpdateTest, AModuleTooLargeToReadIsNotLoadedAndAWholeUpdateAtTheNextStartReplacesIt) {
  std::filesystem::create_directories(PluginFolder());
  WriteFile(InstalledModule(), "");
  std::filesystem::resize_file(InstalledModule(), std::uintmax_t{64} << 30);
  Start();
  // The path as the server shows it: its own separators under Wine.
  const std::string log = Run("sim.log 20");
  EXPECT_TRUE(
      Contains(log, "[AsaApi][warning] (API::PluginManager::LoadAllPlugins) Failed to load plugin - BrackwaterKit: "))
      << log;
  EXPECT_TRUE(Contains(log, "BrackwaterKit" + ModuleExtension() + " is larger than 268435456 bytes (256 MiB)")) << log;
  EXPECT_EQ(Run("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
  Stop();
  PutUpdate(BuiltModule());
  Start();
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart) << Run("sim.log 20");
  // Not read whole while it may still be the 64 GiB file.
  ASSERT_EQ(std::filesystem::file_size(InstalledModule()), BuiltModule().size());
  EXPECT_EQ(InstalledModuleBytes(), BuiltModule());
  EXPECT_FALSE(std::filesystem::exists(InstalledModule().string() + ".previous")) << "nothing loadable to keep";
}

// A folder where the module goes: the update cannot take its place, says
// so, and leaves no trial behind; once the folder is gone, the next start
// takes it.
TEST_F(UpdateTest, AnUpdateThatCannotTakeTheModulesPlaceLeavesNoTrialBehind) {
  std::filesystem::create_directories(InstalledModule());
  PutUpdate(BuiltModule());
  Start();
  const std::string log = Run("sim.log 20");
  EXPECT_TRUE(Contains(log, "BrackwaterKit: update not applied: cannot put ")) << log;
  EXPECT_EQ(Run("BrackwaterKit.Status"), "unknown command: BrackwaterKit.Status");
  EXPECT_FALSE(std::filesystem::exists(InstalledModule().string() + ".trial"));
  EXPECT_TRUE(UpdateWaiting());
  Stop();
  std::filesystem::remove(InstalledModule());
  Start();
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

// A copy that is still being written is never taken: the half that is there
// is not a whole module, and a whole one is taken only once a check finds it
// as the one before did.
TEST_F(UpdateTest, AnUpdateStillBeingCopiedIsTakenOnlyOnceWholeAndUnchanged) {
  EnableUpdates();
  StartInstalled();
  const std::string module = BuiltModule();
  PutUpdate(module.substr(0, module.size() / 3));
  EXPECT_TRUE(Contains(Check(), "is new or still changing"));
  PutUpdate(module.substr(0, module.size() * 2 / 3));
  EXPECT_TRUE(Contains(Check(), "is new or still changing"));
  ExpectTheModuleInPlaceRuns();
  PutUpdate(module);
  EXPECT_TRUE(Contains(Check(), "is new or still changing"));
  EXPECT_EQ(Check(), "BrackwaterKit: updated");
  EXPECT_EQ(Run("BrackwaterKit.Status"), kStatusAtStart);
}

// After a refusal the operator puts a good update in its place: it is taken.
TEST_F(UpdateTest, AGoodUpdateAfterARefusedOneIsTaken) {
  EnableUpdates();
  StartInstalled();
  PutUpdate("garbage");
  Check();
  EXPECT_TRUE(Contains(Check(), "update refused"));
  std::filesystem::remove(UpdateFile());
  PutUpdate(BuiltModule());
  Check();
  EXPECT_EQ(Check(), "BrackwaterKit: updated");
  EXPECT_FALSE(UpdateWaiting());
}

}  // namespace
}  // namespace e2e
