// The Windows SDK functions and macros realhost/wine-overlays adds to Wine's
// headers for the host's sources and Detours, held to the SDK's contract.
#include <windows.h>

#include <bcrypt.h>
#include <strsafe.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// BCRYPT_SUCCESS is checked as "status >= 0" on a signed long. Informational codes stay positive,
// while warning and error codes have the top bit set and so are negative.
TEST(WineOverlaysTest, BcryptSuccessIsEveryStatusThatIsNotAWarningOrError) {
  struct Case {
    long status;
    bool success;
  };
  const Case cases[] = {
      {0x00000000L, true},                       // STATUS_SUCCESS
      {0x00000103L, true},                       // STATUS_PENDING, informational
      {static_cast<long>(0x80000005UL), false},  // STATUS_BUFFER_OVERFLOW, a warning
      {static_cast<long>(0xC000000DUL), false},  // STATUS_INVALID_PARAMETER
  };
  // The status is streamed in hex so a failing case shows its code in the form used in the table.
  for (const Case& test : cases) {
    EXPECT_EQ(BCRYPT_SUCCESS(test.status), test.success) << std::hex << test.status;
  }
}

// Each case starts a buffer with `start`, copies or appends `source` within `capacity` characters,
// and checks both the HRESULT and the resulting text.
TEST(WineOverlaysTest, StringCchCopyAndCatEndInAZeroAndReportWhatDidNotFit) {
  struct Case {
    const char* start;
    const char* source;
    bool append;
    size_t capacity;
    HRESULT result;
    std::string text;
  };
  // Capacity counts the terminator. Copying "abcd" into 4 keeps "abc" and reports the overflow,
  // and appending "cde" to "ab" in 5 leaves room for two more characters, giving "abcd". A
  // capacity of 0 is rejected and leaves the buffer untouched.
  const Case cases[] = {
      {"", "abc", false, 4, S_OK, "abc"},
      {"", "abcd", false, 4, STRSAFE_E_INSUFFICIENT_BUFFER, "abc"},
      {"", "", false, 1, S_OK, ""},
      {"xy", "abc", false, 0, STRSAFE_E_INVALID_PARAM, "xy"},
      {"ab", "cd", true, 5, S_OK, "abcd"},
      {"ab", "cde", true, 5, STRSAFE_E_INSUFFICIENT_BUFFER, "abcd"},
      {"ab", "", true, 3, S_OK, "ab"},
      {"ab", "c", true, 2, STRSAFE_E_INVALID_PARAM, "ab"},  // no terminator within the capacity
  };
  for (const Case& test : cases) {
    // The buffer is zeroed and holds 8 characters, more than any capacity in the table, so the
    // start text is terminated and a capacity never runs past the array.
    char buffer[8] = {};
    std::memcpy(buffer, test.start, std::strlen(test.start));
    const HRESULT result = test.append ? StringCchCatA(buffer, test.capacity, test.source)
                                       : StringCchCopyA(buffer, test.capacity, test.source);
    EXPECT_EQ(result, test.result) << test.start << " + " << test.source << " in " << test.capacity;
    EXPECT_EQ(std::string(buffer), test.text) << test.start << " + " << test.source << " in " << test.capacity;
  }
}

}  // namespace
