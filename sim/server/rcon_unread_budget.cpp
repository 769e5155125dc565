#include "sim/server/rcon_unread_budget.h"

#include <algorithm>

namespace simserver {
namespace {

// What the allocator adds to each block it hands out (its header, rounding).
constexpr std::size_t kAllocationOverhead = 16;

}  // namespace

std::size_t QueuedReplyCost(const std::string& reply) {
  // A short text lives inside the string itself; a longer one in a buffer
  // of its capacity, its terminating zero included, which may be far more
  // than its size.
  const bool ownBuffer = reply.capacity() > std::string().capacity();
  return sizeof(QueuedReply) + (ownBuffer ? reply.capacity() + 1 + kAllocationOverhead : 0);
}

UnreadBudget::Share::Share(Share&& other) noexcept : budget_(other.budget_), cost_(other.cost_) {
  other.budget_ = nullptr;
}

UnreadBudget::Share::~Share() {
  if (budget_ != nullptr) {
    budget_->Give(cost_);
  }
}

std::optional<UnreadBudget::Share> UnreadBudget::Take(std::size_t cost) {
  if (cost > limit_ - used_) {
    return std::nullopt;
  }
  used_ += cost;
  peak_ = std::max(peak_, used_);
  return Share(this, cost);
}

void UnreadBudget::Give(std::size_t cost) {
  used_ -= cost;
  // The queues are empty: what a burst of replies held is free, and the
  // allocator would keep it for the process.
  if (used_ == 0 && peak_ >= kReleaseAfter) {
    releaseFreeMemory_();
    peak_ = 0;
  }
}

}  // namespace simserver
