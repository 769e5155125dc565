// Readers and publishers on the process-wide slot at once, as spawn hooks and
// a reload meet in a server. Built as its own binary, labelled "concurrency",
// so that it also runs under ThreadSanitizer.
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/current_config.h"

namespace BrackwaterKit {
namespace {

constexpr int kPublishers = 2;
constexpr int kReaders = 2;
constexpr int kPublishesPerThread = 2000;

// Each published record ties two fields together, so a reader can tell a
// whole record from a mixed or freed one.
ConfigSnapshot NumberedSnapshot(int number) {
  Config config;
  config.HealingRequiredPerSurge = number;
  config.SurgeCooldownSeconds = number / 2.0;
  return std::make_shared<const Config>(std::move(config));
}

bool IsWhole(const Config& config) {
  return config.SurgeCooldownSeconds == config.HealingRequiredPerSurge / 2.0;
}

TEST(CurrentConfigConcurrency, ReadersSeeWholeStableSnapshotsWhilePublishersReplaceThem) {
  PublishConfig(NumberedSnapshot(0));
  std::atomic<int> publishersRunning{kPublishers};
  // What readers saw go wrong, by kind: no snapshot at all, a record mixed
  // from two publishes (or freed under them), a held record that changed.
  std::atomic<int> missing{0};
  std::atomic<int> mixed{0};
  std::atomic<int> changed{0};
  std::vector<std::vector<std::weak_ptr<const Config>>> published(kPublishers);

  std::vector<std::thread> threads;
  for (int publisher = 0; publisher < kPublishers; ++publisher) {
    threads.emplace_back([&, publisher] {
      for (int i = 1; i <= kPublishesPerThread; ++i) {
        ConfigSnapshot next = NumberedSnapshot(publisher * kPublishesPerThread + i);
        published[static_cast<std::size_t>(publisher)].push_back(next);
        PublishConfig(std::move(next));
      }
      publishersRunning.fetch_sub(1);
    });
  }
  for (int reader = 0; reader < kReaders; ++reader) {
    threads.emplace_back([&] {
      do {
        const ConfigSnapshot snapshot = AcquireConfig();
        if (snapshot == nullptr) {
          missing.fetch_add(1);
          continue;
        }
        if (!IsWhole(*snapshot)) {
          mixed.fetch_add(1);
          continue;
        }
        const double first = snapshot->HealingRequiredPerSurge;
        std::this_thread::yield();
        // A held snapshot never changes, whatever was published meanwhile.
        if (!IsWhole(*snapshot) || snapshot->HealingRequiredPerSurge != first) {
          changed.fetch_add(1);
        }
      } while (publishersRunning.load() > 0);
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  EXPECT_EQ(missing.load(), 0) << "reads that found no snapshot";
  EXPECT_EQ(mixed.load(), 0) << "reads of a record mixed from two publishes";
  EXPECT_EQ(changed.load(), 0) << "held snapshots that changed while held";
  const ConfigSnapshot inForce = AcquireConfig();
  ASSERT_NE(inForce, nullptr);
  EXPECT_TRUE(IsWhole(*inForce));
  // Every replaced record was freed once its readers let go; only the one in
  // force is still alive.
  std::size_t alive = 0;
  for (const auto& perThread : published) {
    for (const std::weak_ptr<const Config>& record : perThread) {
      alive += record.expired() ? 0 : 1;
    }
  }
  EXPECT_EQ(alive, 1U);
}

}  // namespace
}  // namespace BrackwaterKit
