// The budget of replies waiting for their clients: each counts what it
// holds in memory, not only its bytes, and gives its share back when it goes.
#include "sim/server/rcon_unread_budget.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace simserver {
namespace {

TEST(UnreadBudgetTest, AQueuedReplyCostsItsWholeBufferAndItsPlaceInTheQueue) {
  const std::string empty;
  const std::string marker(14, 'r');  // an end marker's echo: more than its 14 bytes
  const std::string longer(5000, 'r');
  std::string spare(100, 'r');
  spare.reserve(10000);  // the room it keeps counts, not its 100 bytes
  const struct {
    const std::string& reply;
    std::size_t atLeast;
  } cases[] = {
      {empty, sizeof(QueuedReply)},
      {marker, sizeof(QueuedReply)},
      {longer, sizeof(QueuedReply) + 5000},
      {spare, sizeof(QueuedReply) + 10000},
  };
  for (const auto& c : cases) {
    EXPECT_GE(QueuedReplyCost(c.reply), c.atLeast) << c.reply.size() << " bytes";
  }
  // A text that fits inside its string costs its place in the queue alone.
  EXPECT_EQ(QueuedReplyCost(marker), sizeof(QueuedReply));
}

TEST(UnreadBudgetTest, SharesPassingTheLimitAreRefusedAndGoneSharesGiveTheirPartBack) {
  UnreadBudget budget(1000, [] {});
  std::deque<QueuedReply> queue;
  for (int i = 0; i < 4; ++i) {
    std::optional<UnreadBudget::Share> share = budget.Take(250);
    ASSERT_TRUE(share) << i;
    queue.push_back(QueuedReply{std::move(*share), "reply"});
  }
  EXPECT_EQ(budget.Used(), 1000U);
  EXPECT_FALSE(budget.Take(1));
  EXPECT_EQ(budget.Used(), 1000U) << "a refused share takes nothing";
  queue.pop_front();
  EXPECT_EQ(budget.Used(), 750U);
  EXPECT_TRUE(budget.Take(250));  // and gives it back at once
  queue.clear();
  EXPECT_EQ(budget.Used(), 0U);
}

// Once every reply of a burst of more than kReleaseAfter is gone, the memory
// they held is handed back, once; small bursts leave the allocator alone.
TEST(UnreadBudgetTest, AnEmptyBudgetHandsMemoryBackAfterABigBurstOnly) {
  int releases = 0;
  UnreadBudget budget(4 * UnreadBudget::kReleaseAfter, [&releases] { ++releases; });
  { std::optional<UnreadBudget::Share> small = budget.Take(UnreadBudget::kReleaseAfter / 2); }
  EXPECT_EQ(releases, 0) << "after a small burst";
  {
    std::optional<UnreadBudget::Share> first = budget.Take(UnreadBudget::kReleaseAfter / 2);
    std::optional<UnreadBudget::Share> second = budget.Take(UnreadBudget::kReleaseAfter / 2);
    first.reset();
    EXPECT_EQ(releases, 0) << "while a reply still waits";
  }
  EXPECT_EQ(releases, 1) << "after a burst of kReleaseAfter";
  { std::optional<UnreadBudget::Share> small = budget.Take(1); }
  EXPECT_EQ(releases, 1) << "the burst is counted from the last release";
}

}  // namespace
}  // namespace simserver
