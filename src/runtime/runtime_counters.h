// What the plugin has done since it was loaded, as reported by the status
// command. Each counter only grows, by sequentially consistent atomic adds,
// and is read without a lock: a report may see some increments of an
// operation running elsewhere and not others.
#pragma once

#include <atomic>
#include <cstdint>

namespace BrackwaterKit {

struct RuntimeCounters {
  std::atomic<std::uint64_t> matchEvents{0};       // counted applies and reapplied Ruzadars
  std::atomic<std::uint64_t> applied{0};           // same amounts as matchEvents
  std::atomic<std::uint64_t> restored{0};          // actors given values back
  std::atomic<std::uint64_t> externalReleases{0};  // actors let go after an outside change
  std::atomic<std::uint64_t> failures{0};          // every reported failure
  std::atomic<std::uint64_t> reloads{0};           // successful reloads

  // The one place a match is counted: `count` Ruzadars matched and their
  // values applied, by the spawn hook (one), start or a reload (all matched).
  void CountApplied(std::uint64_t count) noexcept {
    matchEvents.fetch_add(count);
    applied.fetch_add(count);
  }
};

// The process-wide counters.
RuntimeCounters& GlobalRuntimeCounters();

}  // namespace BrackwaterKit
