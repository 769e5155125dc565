// Several threads fault inside the guard at the same moment while others make
// valid accesses to the same pages: every fault must become `false` on its
// own thread and every valid access must go through untouched. All threads
// start together, so in a fresh process they also race to install the guard.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

#include "evolution/raw_memory.h"
#include "faulting_memory.h"

namespace BrackwaterKit {
namespace {

using raw_memory_testing::MappedPages;

TEST(RawMemoryConcurrencyTest, FaultingThreadsDoNotDisturbSucceedingOnes) {
  constexpr int kFaultingThreads = 3;
  constexpr int kSucceedingThreads = 3;
  constexpr int kRounds = 3000;
  MappedPages pages(3);  // 0: read-write slots, 1: no access, 2: read-only
  pages.Protect(1, raw_memory_testing::PageAccess::kNone);
  pages.Protect(2, raw_memory_testing::PageAccess::kReadOnly);

  std::latch start(kFaultingThreads + kSucceedingThreads);
  std::atomic<int> guardedFaultsThatSucceeded{0};
  std::atomic<int> validAccessesThatFailed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kFaultingThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::int32_t offset = 8 * (t + 1);
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        double out = 0.0;
        std::uintptr_t identity = 0;
        if (ReadRawDouble(pages.Page(1), offset, &out) || ReadTypeIdentity(pages.Page(1) + offset, &identity) ||
            WriteRawDouble(pages.Page(1), offset, 1.0) || WriteRawDouble(pages.Page(2), offset, 1.0)) {
          guardedFaultsThatSucceeded.fetch_add(1);
        }
      }
    });
  }
  for (int t = 0; t < kSucceedingThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::int32_t slot = 8 * (t + 1);
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        const double value = t * 1e6 + round;
        double back = -1.0;
        double readOnly = -1.0;
        if (!WriteRawDouble(pages.Page(0), slot, value) || !ReadRawDouble(pages.Page(0), slot, &back) ||
            back != value || !ReadRawDouble(pages.Page(2), slot, &readOnly) || readOnly != 0.0) {
          validAccessesThatFailed.fetch_add(1);
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  EXPECT_EQ(guardedFaultsThatSucceeded.load(), 0);
  EXPECT_EQ(validAccessesThatFailed.load(), 0);
}

}  // namespace
}  // namespace BrackwaterKit
