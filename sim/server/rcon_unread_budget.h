// What the replies queued for RCON clients hold in memory, across every
// connection of a listener, within a limit: a client that reads nothing
// must not cost the game its memory, however it asks for replies. A queued
// reply counts what it costs, not only its bytes: its buffer's whole
// capacity and the string that holds it in the queue, so ten thousand
// replies of fourteen bytes count as what they take.
//
// Usage:
//   auto budget = std::make_shared<UnreadBudget>(64 * 1024 * 1024);
//   std::string reply = EncodeRconReply(id, text);
//   if (std::optional<UnreadBudget::Share> share = budget->Take(QueuedReplyCost(reply))) {
//     outbox.push_back(QueuedReply{std::move(*share), std::move(reply)});   // given back when it goes
//   }
//
// Once the replies of a burst are all gone (the clients took them or left),
// the memory they held is handed back to the system (ReleaseFreeMemory):
// otherwise the process would keep its largest burst's size for good.
// Runs on the game thread, like every RCON session; shared by the
// listener's sessions (a session can outlive the listener by a few handlers).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "sim/server/rcon_memory_release.h"

namespace simserver {

class UnreadBudget {
 public:
  // A part of the budget, given back when the share goes.
  // REQUIRES: the budget outlives it.
  class Share {
   public:
    Share(Share&& other) noexcept;
    Share& operator=(Share&&) = delete;
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    ~Share();

   private:
    friend class UnreadBudget;
    Share(UnreadBudget* budget, std::size_t cost) : budget_(budget), cost_(cost) {}

    UnreadBudget* budget_;
    std::size_t cost_;
  };

  // Memory held since the last release beyond which an empty budget hands
  // what was freed back to the system.
  static constexpr std::size_t kReleaseAfter = 1024 * 1024;

  // `releaseFreeMemory` hands freed memory back to the system (a test may
  // count the calls instead).
  explicit UnreadBudget(std::size_t limit, std::function<void()> releaseFreeMemory = ReleaseFreeMemory)
      : limit_(limit), releaseFreeMemory_(std::move(releaseFreeMemory)) {}

  // A share of `cost`, or nothing (and nothing taken) when that would pass the limit.
  std::optional<Share> Take(std::size_t cost);
  std::size_t Limit() const { return limit_; }
  std::size_t Used() const { return used_; }

 private:
  void Give(std::size_t cost);

  const std::size_t limit_;
  const std::function<void()> releaseFreeMemory_;
  std::size_t used_ = 0;
  // The most held at once since memory was last handed back.
  std::size_t peak_ = 0;
};

// A reply waiting in a client's queue, holding its share of the budget
// (given back after the reply's memory is freed).
struct QueuedReply {
  UnreadBudget::Share share;
  std::string bytes;
};

// What `reply` costs while it waits in a queue of QueuedReply.
std::size_t QueuedReplyCost(const std::string& reply);

}  // namespace simserver
