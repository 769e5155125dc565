// Test seam of registry_allocator.h: growth of the ownership registry (its
// array or its index) refused as an out-of-memory would refuse it. Only tests
// include this header; production never refuses.
//
// Usage (tests only):
//   RefuseRegistryGrowth(true);  ...  RefuseRegistryGrowth(false);
#pragma once

namespace BrackwaterKit {

// While refused, AllocateRegistryMemory throws std::bad_alloc.
void RefuseRegistryGrowth(bool refuse) noexcept;

}  // namespace BrackwaterKit
