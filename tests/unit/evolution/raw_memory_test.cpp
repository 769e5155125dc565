// The raw accessors' own checks and their bit-exact copies, on ordinary
// memory: which offsets, pointers and values they refuse, and that a refusal
// touches nothing.
#include "evolution/raw_memory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace BrackwaterKit {
namespace {

// A value a failed read must leave in place; it is exactly representable, so bit comparisons of it
// are exact.
constexpr double kSentinel = -12345.25;

// The bits are compared rather than the doubles, because NaN never equals itself and -0.0 equals
// 0.0.
std::uint64_t BitsOf(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// An object in the middle of a buffer large enough that every offset the
// window refuses by a small margin (-8, kMaxRawOffset + 1) still lands inside
// it, so a refused write that went ahead anyway would show.
class RawWindowTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kMargin = 64;

  // The object sits kMaxRawOffset + 64 bytes in and has as many bytes after it, so offset -8 and
  // offset kMaxRawOffset + 1 plus its 8 bytes both stay inside the buffer.
  RawWindowTest() : buffer_(2 * kMaxRawOffset + 2 * kMargin) {
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
      // An odd multiplier makes neighbouring bytes differ: byte 0 holds 7 and byte 1 holds 38, so
      // a shifted or partial write shows.
      buffer_[i] = static_cast<unsigned char>(i * 31 + 7);
    }
    // The snapshot behind Unchanged and OriginalWith.
    original_ = buffer_;
  }

  static constexpr std::size_t kObjectIndex = kMaxRawOffset + kMargin;

  unsigned char* Object() { return buffer_.data() + kObjectIndex; }

  // Copied with memcpy because offsets such as 13 or 3 are unaligned.
  std::uint64_t BitsAt(std::int32_t offset) const {
    std::uint64_t bits = 0;
    std::memcpy(&bits, buffer_.data() + kObjectIndex + offset, sizeof bits);
    return bits;
  }

  // The untouched buffer with `value` stored at `offset` of the object.
  std::vector<unsigned char> OriginalWith(std::int32_t offset, double value) const {
    std::vector<unsigned char> expected = original_;
    std::memcpy(expected.data() + kObjectIndex + offset, &value, sizeof value);
    return expected;
  }

  // Compares the whole buffer, so a stray write at any distance counts.
  bool Unchanged() const { return buffer_ == original_; }

  std::vector<unsigned char> buffer_;
  std::vector<unsigned char> original_;
};

struct OffsetCase {
  std::int32_t offset;
  bool accepted;
};

void PrintTo(const OffsetCase& c, std::ostream* os) {
  *os << "offset " << c.offset;
}

class RawOffsetTest : public RawWindowTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(RawOffsetTest, ReadsOnlyInsideTheWindow) {
  const OffsetCase c = GetParam();
  double out = kSentinel;
  EXPECT_EQ(ReadRawDouble(Object(), c.offset, &out), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(BitsOf(out), BitsAt(c.offset));
  } else {
    EXPECT_EQ(BitsOf(out), BitsOf(kSentinel)) << "a refused read leaves the destination alone";
  }
}

TEST_P(RawOffsetTest, WritesOnlyInsideTheWindow) {
  const OffsetCase c = GetParam();
  // An accepted write must change exactly the 8 bytes at the offset and nothing else.
  EXPECT_EQ(WriteRawDouble(Object(), c.offset, 2.5), c.accepted);
  if (c.accepted) {
    EXPECT_TRUE(buffer_ == OriginalWith(c.offset, 2.5)) << "exactly the 8 bytes at the offset change";
  } else {
    EXPECT_TRUE(Unchanged());
  }
}

// 1 and 13 show unaligned offsets are accepted; 0, the negatives, kMaxRawOffset + 1 and both int32
// extremes are refused.
INSTANTIATE_TEST_SUITE_P(Offsets, RawOffsetTest,
                         ::testing::Values(OffsetCase{1, true}, OffsetCase{8, true}, OffsetCase{13, true},
                                           OffsetCase{kMaxRawOffset, true}, OffsetCase{0, false}, OffsetCase{-1, false},
                                           OffsetCase{-8, false}, OffsetCase{kMaxRawOffset + 1, false},
                                           OffsetCase{(std::numeric_limits<std::int32_t>::min)(), false},
                                           OffsetCase{(std::numeric_limits<std::int32_t>::max)(), false}),
                         [](const ::testing::TestParamInfo<OffsetCase>& info) {
                           const std::int32_t offset = info.param.offset;
                           // -8 becomes "Minus8"; the value is widened to int64 before negating,
                           // since negating the int32 minimum overflows.
                           return (offset < 0 ? "Minus" : "") +
                                  std::to_string(offset < 0 ? -static_cast<std::int64_t>(offset) : offset);
                         });

TEST_F(RawWindowTest, RefusesNullPointers) {
  double out = kSentinel;
  EXPECT_FALSE(ReadRawDouble(nullptr, 8, &out));
  EXPECT_EQ(BitsOf(out), BitsOf(kSentinel));
  // A null destination is refused without touching the object.
  EXPECT_FALSE(ReadRawDouble(Object(), 8, nullptr));
  EXPECT_FALSE(WriteRawDouble(nullptr, 8, 1.0));

  std::uintptr_t identity = 77;
  EXPECT_FALSE(ReadTypeIdentity(nullptr, &identity));
  EXPECT_EQ(identity, 77U);
  EXPECT_FALSE(ReadTypeIdentity(Object(), nullptr));
  // None of the refused calls wrote to the buffer.
  EXPECT_TRUE(Unchanged());
}

struct NonFinite {
  const char* name;
  double value;
};

void PrintTo(const NonFinite& c, std::ostream* os) {
  *os << c.name;
}

class RawNonFiniteWriteTest : public RawWindowTest, public ::testing::WithParamInterface<NonFinite> {};

TEST_P(RawNonFiniteWriteTest, IsRefusedAndWritesNothing) {
  // Offset 8 is inside the window, so only the value can cause the refusal.
  EXPECT_FALSE(WriteRawDouble(Object(), 8, GetParam().value));
  EXPECT_TRUE(Unchanged());
}

// Both NaN signs, a signalling NaN and both infinities must each be refused.
INSTANTIATE_TEST_SUITE_P(Values, RawNonFiniteWriteTest,
                         ::testing::Values(NonFinite{"QuietNaN", std::numeric_limits<double>::quiet_NaN()},
                                           NonFinite{"NegativeNaN", -std::numeric_limits<double>::quiet_NaN()},
                                           NonFinite{"SignallingNaN", std::numeric_limits<double>::signaling_NaN()},
                                           NonFinite{"PlusInfinity", std::numeric_limits<double>::infinity()},
                                           NonFinite{"MinusInfinity", -std::numeric_limits<double>::infinity()}),
                         [](const ::testing::TestParamInfo<NonFinite>& info) { return std::string(info.param.name); });

// Bit patterns that a copy through floating-point registers or arithmetic
// could alter: NaN payloads (a signalling NaN gets quieted), the sign of zero,
// subnormals.
struct BitPattern {
  const char* name;
  std::uint64_t bits;
};

void PrintTo(const BitPattern& c, std::ostream* os) {
  *os << c.name;
}

class RawBitExactReadTest : public RawWindowTest, public ::testing::WithParamInterface<BitPattern> {};

TEST_P(RawBitExactReadTest, CopiesEveryBit) {
  const std::uint64_t bits = GetParam().bits;
  // Planted with memcpy, so the expected bits never pass through a double.
  std::memcpy(Object() + 16, &bits, sizeof bits);
  double out = 0.0;
  ASSERT_TRUE(ReadRawDouble(Object(), 16, &out));
  EXPECT_EQ(BitsOf(out), bits);
}

// Patterns a copy through floating-point registers could alter; the read must return each one
// unchanged.
INSTANTIATE_TEST_SUITE_P(Patterns, RawBitExactReadTest,
                         ::testing::Values(BitPattern{"SignallingNaN", 0x7FF0000000000001ULL},
                                           BitPattern{"NegativeNaNWithPayload", 0xFFF8DEADBEEF0001ULL},
                                           BitPattern{"NegativeZero", 0x8000000000000000ULL},
                                           BitPattern{"SmallestSubnormal", 0x0000000000000001ULL},
                                           BitPattern{"MinusMax", 0xFFEFFFFFFFFFFFFFULL}),
                         [](const ::testing::TestParamInfo<BitPattern>& info) { return std::string(info.param.name); });

TEST_F(RawWindowTest, FiniteWritesStoreEveryBitAtAnyAlignment) {
  // Finite edge values, accepted unlike the NaN and infinity rows; offset 3 is deliberately
  // unaligned.
  for (const double value : {-0.0, std::numeric_limits<double>::denorm_min(), -(std::numeric_limits<double>::max)()}) {
    // Each value overwrites the same 8 bytes and is checked right after its write.
    ASSERT_TRUE(WriteRawDouble(Object(), 3, value));
    EXPECT_EQ(BitsAt(3), BitsOf(value)) << value;
  }
}

TEST(RawTypeIdentityTest, CopiesTheFirstWordAndTellsWhetherItIsSet) {
  struct FakeProperty {
    std::uintptr_t identity;
    std::int32_t elementSize;
  };
  // Any nonzero first word is accepted and copied unchanged.
  FakeProperty property{0x5A5A0000DEADBEE8ULL, 8};
  std::uintptr_t out = 0;
  EXPECT_TRUE(ReadTypeIdentity(&property, &out));
  EXPECT_EQ(out, 0x5A5A0000DEADBEE8ULL);

  property.identity = 0;
  out = 99;
  EXPECT_FALSE(ReadTypeIdentity(&property, &out)) << "a zero word identifies no property class";
  // Unlike a null pointer, a zero word is still copied to the destination.
  EXPECT_EQ(out, 0U) << "the zero word is still copied";
}

// A bit field's value, read from a word the host locates by its absolute
// address, at every place an 8-byte block boundary can fall.
struct BitFieldCase {
  const char* name;
  std::size_t wordAt;  // byte index of the 32-bit word in a 16-byte-aligned buffer
  std::uint32_t position;
  std::uint64_t bits;
  bool read;
  std::uint32_t value;
};

void PrintTo(const BitFieldCase& c, std::ostream* os) {
  *os << c.name;
}

class RawBitFieldTest : public ::testing::TestWithParam<BitFieldCase> {};

TEST_P(RawBitFieldTest, ReadsTheMaskedBitsOfItsWord) {
  const BitFieldCase& c = GetParam();
  // Neighbouring bytes all set, so a read that strays into them shows.
  alignas(16) unsigned char buffer[32];
  std::memset(buffer, 0xFF, sizeof buffer);
  // The expected values come from this word, e.g. bits 8 to 11 give (0x8421A5C3 >> 8) & 0xF = 5;
  // in WiderThanTheWord, 40 bits from bit 4 give 0x08421A5C, so none of the 0xFF neighbours leak
  // in.
  const std::uint32_t word = 0x8421A5C3U;
  std::memcpy(buffer + c.wordAt, &word, sizeof word);
  const BitField field{std::bit_cast<std::uint64_t>(static_cast<const void*>(buffer + c.wordAt)), c.position, c.bits,
                       4};

  // A refused read must leave the sentinel in place.
  std::uint32_t out = 0xDEADBEEFU;
  EXPECT_EQ(ReadRawBitField(field, &out), c.read);
  EXPECT_EQ(out, c.read ? c.value : 0xDEADBEEFU);
}

// A zero width and a start position of 32 are refused; bit 2 of 0xC3 is clear, hence ClearBit
// reads 0.
INSTANTIATE_TEST_SUITE_P(Fields, RawBitFieldTest,
                         ::testing::Values(BitFieldCase{"LowestBit", 0, 0, 1, true, 1},
                                           BitFieldCase{"ClearBit", 0, 2, 1, true, 0},
                                           BitFieldCase{"TopBit", 0, 31, 1, true, 1},
                                           BitFieldCase{"FourBitsInTheMiddle", 0, 8, 4, true, 0x5},
                                           BitFieldCase{"WholeWord", 0, 0, 32, true, 0x8421A5C3U},
                                           BitFieldCase{"WiderThanTheWord", 0, 4, 40, true, 0x08421A5CU},
                                           BitFieldCase{"SecondHalfOfABlock", 4, 0, 32, true, 0x8421A5C3U},
                                           BitFieldCase{"UnalignedInOneBlock", 3, 24, 8, true, 0x84},
                                           BitFieldCase{"AcrossTwoBlocks", 6, 0, 32, true, 0x8421A5C3U},
                                           BitFieldCase{"NoBits", 0, 0, 0, false, 0},
                                           BitFieldCase{"StartsBeyondTheWord", 0, 32, 1, false, 0}),
                         [](const ::testing::TestParamInfo<BitFieldCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(RawBitFieldNullTest, NullAddressOrDestinationReadsNothing) {
  std::uint32_t out = 7;
  // Address 0 is refused and the destination is left alone.
  EXPECT_FALSE(ReadRawBitField(BitField{0, 0, 1, 4}, &out));
  EXPECT_EQ(out, 7U);
  const std::uint32_t word = 1;
  // A valid word with a null destination is refused too.
  EXPECT_FALSE(
      ReadRawBitField(BitField{std::bit_cast<std::uint64_t>(static_cast<const void*>(&word)), 0, 1, 4}, nullptr));
}

}  // namespace
}  // namespace BrackwaterKit
