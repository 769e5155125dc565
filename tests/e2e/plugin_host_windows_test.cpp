// Windows: the plugin manager in the test process, for what only Windows
// programs can do to it. An update a copy tool still has open for writing
// is waited for, not taken half written, and the system's messages name the
// file where they say "%1".
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sim/host/sim_host.h"
#include "sim/server/plugin_host.h"
#include "sim/server/system_message_windows.h"
#include "tests/support/built_plugin.h"
#include "tests/support/server_directory.h"

namespace simserver {
namespace {

TEST(PluginHostWindowsTest, AnUpdateACopyToolStillHoldsIsWaitedFor) {
  testsupport::TempServerDirectory server;
  server.WriteConfig("{}");
  const std::filesystem::path folder = server.ConfigPath().parent_path();
  std::filesystem::copy_file(testsupport::BuiltPluginPath(), folder / "BrackwaterKit.dll");
  const std::filesystem::path update = folder / "BrackwaterKit.dll.ArkApi";
  PluginHost host(server.Root(), {},
                  HostSettings{.automaticPluginReloading = true,
                               .automaticPluginReloadSeconds = 86400,
                               .saveWorldBeforePluginReload = false},
                  [] {});
  host.LoadAll();
  ASSERT_TRUE(host.IsLoaded("BrackwaterKit"));

  // A copy under way: the tool has written half and holds the file, sharing
  // it for reading only.
  const std::string module = testsupport::BuiltPluginBytes();
  HANDLE copying = ::CreateFileW(update.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(copying, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(copying, module.data(), static_cast<DWORD>(module.size() / 2), &written, nullptr));
  const std::string waiting = "BrackwaterKit: update waiting: " + update.string() + " is in use by another program";
  EXPECT_EQ(host.CheckForUpdates(), waiting);
  EXPECT_EQ(host.CheckForUpdates(), waiting);
  ASSERT_TRUE(
      ::WriteFile(copying, module.data() + written, static_cast<DWORD>(module.size() - written), &written, nullptr));
  ::CloseHandle(copying);

  EXPECT_NE(host.CheckForUpdates().find("is new or still changing"), std::string::npos);
  EXPECT_EQ(host.CheckForUpdates(), "BrackwaterKit: updated");
  EXPECT_FALSE(std::filesystem::exists(update));
  // Frees the module, so its folder can go.
  host.Unload("BrackwaterKit");
}

TEST(PluginHostWindowsTest, SystemMessagesNameTheFileTheyAreAbout) {
  const std::string message = SystemMessage(ERROR_BAD_EXE_FORMAT, "C:\\Servers\\Broken.dll");
  EXPECT_EQ(message.find("%1"), std::string::npos) << message;
  EXPECT_NE(message.find("C:\\Servers\\Broken.dll"), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

}  // namespace
}  // namespace simserver
