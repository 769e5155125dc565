// FMemory accounting: what the host hands out is counted until it comes
// back, blocks keep their contents and alignment across Realloc, and a block
// FMemory did not hand out is a plugin bug that ends the process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include <API/ARK/Ark.h>
#include "sim_fixture.h"

namespace sim::testing {
namespace {

class AllocatorTest : public SimTest {};

TEST_F(AllocatorTest, FStringRoundTripsThroughFMemory) {
  // Counts the FMemory blocks that are live, so each step below shows exactly what was allocated.
  const std::int64_t before = LiveAllocations();
  {
    // The text takes one block.
    FString text(L"Héllo, 世界 🦎");
    EXPECT_EQ(LiveAllocations(), before + 1);
    // The copy gets a block of its own, which makes two; the append then grows that same block, so
    // the count stays at two.
    FString copy = text;
    copy.AppendChars(L"!", 1);
    EXPECT_EQ(LiveAllocations(), before + 2);
    EXPECT_EQ(std::wstring(*copy, static_cast<std::size_t>(copy.Len())), L"Héllo, 世界 🦎!");
    // The move hands the copy's block over, so no block is added.
    FString moved = std::move(copy);
    EXPECT_EQ(LiveAllocations(), before + 2);
  }
  // Leaving the scope frees both blocks, and the moved-from string has none to free.
  EXPECT_EQ(LiveAllocations(), before);
}

TEST_F(AllocatorTest, ClassBlueprintTextIsCountedUntilFreed) {
  const std::int64_t before = LiveAllocations();
  {
    // The Blueprint text comes back in a block from FMemory that the caller's FString owns.
    FString text = AsaApi::GetApiUtils().GetClassBlueprint(Classes().ruzadar);
    EXPECT_EQ(LiveAllocations(), before + 1);
  }
  EXPECT_EQ(LiveAllocations(), before);
}

TEST_F(AllocatorTest, ActorListIsCountedUntilFreed) {
  CreateWorld();
  SpawnActor(Classes().ruzadar);
  const std::int64_t before = LiveAllocations();
  {
    TArray<AActor*> actors;
    UGameplayStatics::GetAllActorsOfClass(CurrentWorld(), Classes().dino, &actors);
    EXPECT_EQ(actors.Num(), 1);
    // The result array's buffer is the one new block.
    EXPECT_EQ(LiveAllocations(), before + 1);
  }
  EXPECT_EQ(LiveAllocations(), before);
}

TEST_F(AllocatorTest, ReallocKeepsContentsAndHonoursAlignment) {
  // Zero asks for the default alignment, which the test expects to be 16; 8, 64 and 4096 must be
  // honoured exactly.
  for (std::uint32_t alignment : {0U, 8U, 64U, 4096U}) {
    auto* block = static_cast<unsigned char*>(FMemory::Malloc(24, alignment));
    ASSERT_NE(block, nullptr);
    const std::uint32_t expected = alignment == 0 ? 16 : alignment;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % expected, 0U) << alignment;
    std::memset(block, 0x5A, 24);
    // Growing from 24 to 4000 bytes may move the block; the first 24 bytes and the alignment must
    // survive.
    block = static_cast<unsigned char*>(FMemory::Realloc(block, 4000, alignment));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % expected, 0U) << alignment;
    for (int i = 0; i < 24; ++i) {
      EXPECT_EQ(block[i], 0x5A) << i;
    }
    FMemory::Free(block);
  }
}

TEST_F(AllocatorTest, ReallocToZeroFreesAndFreeOfNullIsNothing) {
  const std::int64_t before = LiveAllocations();
  // Even a zero-size Malloc returns a real block that is counted; Realloc to zero frees it and
  // returns null, so the count goes back to where it was.
  void* block = FMemory::Malloc(0);
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(FMemory::Realloc(block, 0), nullptr);
  // Freeing null changes nothing.
  FMemory::Free(nullptr);
  EXPECT_EQ(LiveAllocations(), before);
}

TEST_F(AllocatorTest, FailNextAllocationRefusesOnceAndTheTextSeesBadAlloc) {
  FailNextAllocation();
  // The single armed refusal is spent on this string, so the next allocation succeeds.
  EXPECT_THROW(FString("refused"), std::bad_alloc);
  FString accepted("accepted");
  EXPECT_EQ(accepted.Len(), 8);
}

TEST_F(AllocatorTest, ForeignAndDoubleFreeEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        static int notFromFMemory = 0;
        FMemory::Free(&notFromFMemory);
      },
      // \w: GoogleTest's own regex on Windows has no bracket expressions.
      "FMemory.Free: block 0x\\w+ was not handed out by FMemory");
  EXPECT_DEATH(
      {
        void* block = FMemory::Malloc(16);
        FMemory::Free(block);
        FMemory::Free(block);
      },
      "not handed out by FMemory");
  EXPECT_DEATH(
      {
        static int notFromFMemory = 0;
        FMemory::Realloc(&notFromFMemory, 32);
      },
      "FMemory.Realloc: block");
}

}  // namespace
}  // namespace sim::testing
