// Where the RCON password is read from: every source gives the password
// without the line break a file ends with, and refuses one that is empty or
// longer than a login carries; a password file must be a regular file that
// only its owner may open (POSIX modes here; the end-to-end tests start the
// server with each source).
#include "sim/server/rcon_password.h"

#if !defined(_WIN32)
#  include <sys/stat.h>  // chmod, mkfifo
#  include <unistd.h>    // chown
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "sim/server/module_files.h"
#include "tests/support/platform.h"

namespace simserver {
namespace {

// A case holds the text given, the password expected from it (or none when it is refused) and the
// refusal text.
struct PasswordCase {
  std::string given;
  std::optional<std::string> password;  // none: refused
  std::string refusal;                  // after "<source>: "
};

TEST(RconPasswordTest, OneFinalLineBreakIsTheFilesAndEmptyOrOverlongPasswordsAreRefused) {
  // Only one final line break is removed, so "two words \n\n" keeps one. "\r\n" counts as that
  // break, so it alone leaves an empty password.
  const PasswordCase cases[] = {
      {"hunter2", "hunter2", ""},
      {"hunter2\n", "hunter2", ""},
      {"hunter2\r\n", "hunter2", ""},
      {"two words \n\n", "two words \n", ""},
      {std::string(kMaxRconPasswordBytes, 'p') + "\n", std::string(kMaxRconPasswordBytes, 'p'), ""},
      {"", std::nullopt, "the password is empty"},
      {"\r\n", std::nullopt, "the password is empty"},
      {std::string(kMaxRconPasswordBytes + 1, 'p'), std::nullopt,
       "the password is longer than 4096 bytes, more than an RCON login carries"},
  };
  for (const PasswordCase& c : cases) {
    try {
      const std::string password = CheckedRconPassword(c.given, "the source");
      EXPECT_EQ(std::optional<std::string>(password), c.password) << c.given;
    } catch (const std::runtime_error& error) {
      // The call threw, so the case must be one that expects no password.
      EXPECT_FALSE(c.password) << c.given;
      // The message is the source name, ": ", then the refusal.
      EXPECT_EQ(error.what(), "the source: " + c.refusal);
    }
  }
}

#if !defined(_WIN32)
class RconPasswordFileTest : public ::testing::Test {
 protected:
  // Errors are ignored so that cleanup never throws from a destructor.
  ~RconPasswordFileTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // Each call rewrites the same file, then sets its mode.
  std::filesystem::path Write(const std::string& text, mode_t mode) const {
    const std::filesystem::path file = directory_ / "rcon-password";
    std::ofstream(file, std::ios::binary) << text;
    // chmod after writing gives the exact mode asked for, whatever the umask took off when the
    // file was created.
    EXPECT_EQ(::chmod(file.c_str(), mode), 0);
    return file;
  }

  // The reason ReadRconPasswordFile gives for `file`.
  static std::string Refusal(const std::filesystem::path& file) {
    try {
      ReadRconPasswordFile(file);
    } catch (const std::runtime_error& error) {
      // A message that lacks this prefix is returned whole, so a wrong format still shows in the
      // failure.
      const std::string prefix = "--rcon-password-file " + DisplayPath(file) + ": ";
      const std::string what = error.what();
      return what.rfind(prefix, 0) == 0 ? what.substr(prefix.size()) : what;
    }
    // Reaching here means no refusal, and this text makes a test that expects one fail visibly.
    return "(read)";
  }

  const std::filesystem::path directory_ = testsupport::MakeTempDirectory("rcon-password");
};

TEST_F(RconPasswordFileTest, AFileOnlyItsOwnerMayOpenGivesThePassword) {
  // 0600 and 0400 both leave every group and other bit clear.
  EXPECT_EQ(ReadRconPasswordFile(Write("s3cret pass\n", 0600)), "s3cret pass");
  EXPECT_EQ(ReadRconPasswordFile(Write("s3cret pass", 0400)), "s3cret pass");
  const std::string longest(kMaxRconPasswordBytes, 'p');
  EXPECT_EQ(ReadRconPasswordFile(Write(longest + "\r\n", 0600)), longest);
  // Through a link, the file's own mode counts.
  const std::filesystem::path link = directory_ / "link";
  std::filesystem::create_symlink(Write("linked\n", 0600), link);
  EXPECT_EQ(ReadRconPasswordFile(link), "linked");
}

TEST_F(RconPasswordFileTest, AFileOthersMayOpenIsRefusedWithItsMode) {
  // 0640, 0604, 0620, 0602 and 0610 each give one permission bit to group or others; 0644 gives
  // read to both.
  for (const mode_t mode : {0640, 0604, 0620, 0602, 0610, 0644}) {
    char shown[8];
    // %04o prints four octal digits, e.g. 0640, as the refusal shows the mode.
    std::snprintf(shown, sizeof shown, "%04o", static_cast<unsigned>(mode));
    EXPECT_EQ(Refusal(Write("s3cret\n", mode)),
              std::string("other users can open it (mode ") + shown + "); allow its owner only (chmod 600)");
  }
}

TEST_F(RconPasswordFileTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  const std::filesystem::path fifo = directory_ / "fifo";
  // Opening a FIFO for reading blocks until a writer appears, so this test hangs unless the kind
  // of file is refused before it is read.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Refusal(fifo), "it is not a regular file");
  EXPECT_EQ(Refusal(directory_), "it is not a regular file");
  // A missing file gives the system's error text after "cannot be opened: ".
  EXPECT_EQ(Refusal(directory_ / "missing"), "cannot be opened: No such file or directory");
  // A file holding only a line break passes the file checks and is refused by the password check.
  EXPECT_EQ(Refusal(Write("\n", 0600)), "the password is empty");
}

TEST_F(RconPasswordFileTest, AFileOfAnotherUserIsRefused) {
  const std::filesystem::path file = Write("s3cret\n", 0600);
  // Giving a file to uid+1 usually needs privilege, so the test is skipped when chown fails. A gid
  // of -1 leaves the group unchanged.
  if (::chown(file.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0) {
    GTEST_SKIP() << "this user cannot give a file away";
  }
  EXPECT_EQ(Refusal(file), "it belongs to another user; the password file must be the server user's own");
}
#endif

}  // namespace
}  // namespace simserver
