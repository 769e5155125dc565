#include "sim/engine/text_conversion.h"

#include <API/UE/Containers/StringConv.h>

namespace sim {

std::wstring Utf8ToWide(std::string_view text) {
  return HostText::Utf8ToWide(text);
}

std::string WideToUtf8(std::wstring_view units) {
  return HostText::WideToUtf8(units.data(), units.size());
}

}  // namespace sim
