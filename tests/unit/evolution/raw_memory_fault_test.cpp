// Real faults raised by the CPU, one kind per case: each must come back from
// the raw accessors as `false`, with the destination and every byte the test
// can still see unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <span>
#include <vector>

#include "evolution/raw_memory.h"
#include "faulting_memory.h"

namespace BrackwaterKit {
namespace {

#if !defined(_WIN32)
using raw_memory_testing::FileTailMapping;
#endif
using raw_memory_testing::MappedPages;
using raw_memory_testing::PageAccess;
using raw_memory_testing::PageSize;

constexpr double kSentinel = -12345.25;

std::uint64_t BitsOf(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// Three read-write pages of recognisable doubles and, on Linux, a mapped file
// whose second page has no file behind it.
struct FaultWorld {
  FaultWorld() : pages(3) {
    for (std::size_t byte = 0; byte < 3 * PageSize(); byte += sizeof(double)) {
      const double value = 0.5 + static_cast<double>(byte);
      std::memcpy(pages.Page(0) + byte, &value, sizeof value);
    }
#if !defined(_WIN32)
    std::memset(file.Backed(), 0x3C, PageSize());
#endif
  }
  MappedPages pages;
#if !defined(_WIN32)
  FileTailMapping file;
#endif
};

// Where a block of pages was, after it has been given back to the system.
const void* ReleasedBlock() {
  const MappedPages block(1);
  return block.Page(0);
}

// Where a case points the accessors. `readable`: the read succeeds (only the
// write must fail). `visible`: bytes near the target that the test can read
// directly, which a failed write must leave as they were.
struct Target {
  const void* object;
  std::int32_t offset;
  bool readable;
  std::span<const char> visible;

  const void* Address() const {
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(object) +
                                         static_cast<std::uintptr_t>(offset));
  }
};

struct FaultCase {
  const char* name;
  Target (*arrange)(FaultWorld&);
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

std::span<const char> Pages(const MappedPages& pages, std::size_t first, std::size_t count) {
  return {pages.Page(first), count * PageSize()};
}

const std::int32_t kStraddle = static_cast<std::int32_t>(PageSize()) - 4;

const FaultCase kFaultCases[] = {
    {"NoAccessPage",
     [](FaultWorld& w) {
       w.pages.Protect(1, PageAccess::kNone);
       return Target{w.pages.Page(1), 8, false, {}};
     }},
    {"ReadOnlyPage",
     [](FaultWorld& w) {
       w.pages.Protect(1, PageAccess::kReadOnly);
       return Target{w.pages.Page(1), 8, true, Pages(w.pages, 1, 1)};
     }},
    {"ReleasedPage",  // Windows: reserved but no longer committed
     [](FaultWorld& w) {
       w.pages.Release(1);
       return Target{w.pages.Page(1), 8, false, {}};
     }},
    {"ReleasedBlock",
     [](FaultWorld&) {
       return Target{ReleasedBlock(), 8, false, {}};
     }},
    {"NullPlusOffset",
     [](FaultWorld&) {
       return Target{nullptr, 8, false, {}};
     }},
    {"StraddlesIntoNoAccessPage",
     [](FaultWorld& w) {
       w.pages.Protect(1, PageAccess::kNone);
       return Target{w.pages.Page(0), kStraddle, false, Pages(w.pages, 0, 1)};
     }},
    {"StraddlesIntoReadOnlyPage",
     [](FaultWorld& w) {
       w.pages.Protect(1, PageAccess::kReadOnly);
       return Target{w.pages.Page(0), kStraddle, true, Pages(w.pages, 0, 2)};
     }},
#if !defined(_WIN32)
    {"BeyondTheEndOfAMappedFile",  // SIGBUS rather than SIGSEGV
     [](FaultWorld& w) {
       return Target{w.file.Beyond(), 8, false, {w.file.Backed(), PageSize()}};
     }},
#endif
    {"NonCanonicalAddress",  // a general-protection fault, not a page fault
     [](FaultWorld&) {
       return Target{reinterpret_cast<const void*>(0x8000000000000000ULL), 8, false, {}};
     }},
    {"WrapsPastTheTopOfTheAddressSpace",
     [](FaultWorld&) {
       return Target{reinterpret_cast<const void*>(UINTPTR_MAX - 7), 16, false, {}};
     }},
};

class RawMemoryFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  RawMemoryFaultTest() : target_(GetParam().arrange(world_)) {}

  FaultWorld world_;
  Target target_;
};

TEST_P(RawMemoryFaultTest, ReadFailsUnlessThePageIsReadable) {
  double out = kSentinel;
  EXPECT_EQ(ReadRawDouble(target_.object, target_.offset, &out), target_.readable);
  if (target_.readable) {
    std::uint64_t direct = 0;
    std::memcpy(&direct, target_.Address(), sizeof direct);
    EXPECT_EQ(BitsOf(out), direct);
  } else {
    EXPECT_EQ(BitsOf(out), BitsOf(kSentinel)) << "a failed read leaves the destination alone";
  }
}

TEST_P(RawMemoryFaultTest, TypeIdentityReadFailsUnlessThePageIsReadable) {
  std::uintptr_t out = 77;
  EXPECT_EQ(ReadTypeIdentity(target_.Address(), &out), target_.readable);
  if (!target_.readable) {
    EXPECT_EQ(out, 77U);
  }
}

TEST_P(RawMemoryFaultTest, BitFieldReadFailsUnlessThePageIsReadable) {
  // A word 2 bytes into the target, so it straddles where the double does;
  // the field is its top bit.
  const std::uint64_t word = std::bit_cast<std::uint64_t>(target_.Address()) + 2;
  std::uint32_t out = 77;
  EXPECT_EQ(ReadRawBitField(BitField{word, 31, 1, 4}, &out), target_.readable);
  if (target_.readable) {
    std::uint32_t direct = 0;
    std::memcpy(&direct, static_cast<const char*>(target_.Address()) + 2, sizeof direct);
    EXPECT_EQ(out, direct >> 31);
  } else {
    EXPECT_EQ(out, 77U);
  }
}

TEST_P(RawMemoryFaultTest, WriteFailsAndChangesNothing) {
  const std::vector<char> before(target_.visible.begin(), target_.visible.end());
  EXPECT_FALSE(WriteRawDouble(const_cast<void*>(target_.object), target_.offset, 4.0));
  EXPECT_TRUE(std::equal(before.begin(), before.end(), target_.visible.begin(), target_.visible.end()));
}

INSTANTIATE_TEST_SUITE_P(Faults, RawMemoryFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace BrackwaterKit
