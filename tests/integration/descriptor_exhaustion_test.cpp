// A reload while the process has no file descriptor left: the file cannot be
// opened, so the reply is "Can't open config.json at <path>", the
// configuration in force stays, and a reload once descriptors are back works.
//
// The ASan+UBSan build once aborted here, in the RCON handler's catch, with
// "member call on address … which does not point to an object of type
// 'exception' … object has invalid vptr". That was the sanitizer, not the
// plugin: UBSan checks a vtable pointer by probing its memory through a pipe,
// and with no descriptor left pipe() fails (EMFILE) and every object reads as
// having an invalid vptr; a bare try/catch of std::runtime_error outside the
// plugin aborts the same way. The exception object is alive and valid there.
// UBSan remembers each type pair it has verified, so the first reload below,
// made while descriptors are free, lets the checked build run the scenario.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/integration/module_fixture.h"

namespace plugintest {
namespace {

// Lowers the soft descriptor limit a little above what is open and takes
// every descriptor left; gives all of it back at the end.
class DescriptorsExhausted {
 public:
  DescriptorsExhausted() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(HighestOpenDescriptor() + 32);
    setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd = open("/dev/null", O_RDONLY); fd >= 0; fd = open("/dev/null", O_RDONLY)) {
      held_.push_back(fd);
    }
  }
  ~DescriptorsExhausted() {
    for (const int fd : held_) {
      close(fd);
    }
    setrlimit(RLIMIT_NOFILE, &saved_);
  }
  DescriptorsExhausted(const DescriptorsExhausted&) = delete;
  DescriptorsExhausted& operator=(const DescriptorsExhausted&) = delete;

  std::size_t Held() const { return held_.size(); }

 private:
  static int HighestOpenDescriptor() {
    const int probe = open("/dev/null", O_RDONLY);
    close(probe);
    return probe;
  }

  rlimit saved_{};
  std::vector<int> held_;
};

TEST_F(ModuleTest, ReloadWithNoDescriptorLeftCannotOpenTheFileAndChangesNothing) {
  sim::CreateWorld();
  AActor* ruzadar = sim::SpawnActor(sim::Classes().ruzadar);
  Start(R"({"GrowthMultiplier": 2})");
  const std::string cannotOpen = "Can't open config.json at " + server_.ConfigPath().string();
  server_.RemoveConfig();
  EXPECT_EQ(Rcon("BrackwaterKit.Reload"), cannotOpen);
  server_.WriteConfig(R"({"GrowthMultiplier": 8})");
  const std::string status = Status();

  {
    const DescriptorsExhausted exhausted;
    ASSERT_GT(exhausted.Held(), 0U);
    EXPECT_EQ(Rcon("BrackwaterKit.Reload"), cannotOpen);
  }

  EXPECT_EQ(Status(), status);
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.04, 120, 0.25, 40}));
  EXPECT_THAT(Rcon("BrackwaterKit.Reload"),
              testing::StartsWith("BrackwaterKit reloaded transactionally; matched 1, changed 1, restored 0"));
  EXPECT_EQ(ReadEvolution(ruzadar), (Evolution{0.16, 120, 0.25, 40}));
}

}  // namespace
}  // namespace plugintest
