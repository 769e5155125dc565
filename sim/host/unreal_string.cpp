// FString's constructors from C strings, which the host exports.
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include <API/UE/Containers/UnrealString.h>

// Widens each byte to TCHAR without decoding and ends with a zero unit; null or empty input leaves
// the string empty, and a length of int32's maximum or more throws std::bad_alloc.
FString::FString(const ANSICHAR* Str) {
  const std::size_t count = Str != nullptr ? std::strlen(Str) : 0;
  if (count == 0) {
    return;
  }
  if (count >= static_cast<std::size_t>((std::numeric_limits<int32>::max)())) {
    throw std::bad_alloc();
  }
  const auto units = static_cast<int32>(count);
  ReserveUnits(units + 1);
  Data.AddUninitialized(units + 1);
  for (int32 index = 0; index < units; ++index) {
    Data[index] = static_cast<TCHAR>(Str[index]);
  }
  Data[units] = 0;
}

FString::FString(const WIDECHAR* Str) {
  if (Str != nullptr) {
    AppendChars(Str, static_cast<int32>(std::char_traits<WIDECHAR>::length(Str)));
  }
}

// Nothing is appended for a null pointer, a Len of zero or less, or a first unit of zero.
FString::FString(int32 Len, const WIDECHAR* Str) {
  if (Str != nullptr && Len > 0 && *Str != 0) {
    AppendChars(Str, Len);
  }
}
