/*
 * Converts text with the host's FUTF8ToTCHAR and FTCHARToUTF8, passing explicit lengths and
 * copying exactly Length() units into the result.
 */
#include "sim/engine/text_conversion.h"

#include <API/UE/Containers/StringConv.h>

namespace sim {

std::wstring Utf8ToWide(std::string_view text) {
  const FUTF8ToTCHAR units(text.data(), static_cast<int32>(text.size()));
  return std::wstring(units.Get(), static_cast<std::size_t>(units.Length()));
}

std::string WideToUtf8(std::wstring_view units) {
  const FTCHARToUTF8 bytes(units.data(), static_cast<int32>(units.size()));
  return std::string(bytes.Get(), static_cast<std::size_t>(bytes.Length()));
}

}  // namespace sim
