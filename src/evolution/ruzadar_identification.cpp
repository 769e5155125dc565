#include "evolution/ruzadar_identification.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <API/ARK/Ark.h>

namespace BrackwaterKit {
namespace {

using TextView = std::basic_string_view<TCHAR>;

char NarrowByte(TCHAR unit) {
  // Through an unsigned value: a negative unit is no ASCII character either.
  const auto value = static_cast<std::uint32_t>(unit);
  return value <= 127 ? static_cast<char>(value) : '?';
}

// Whether `units`, read as narrow text with every occurrence of `marker`
// removed, equals `narrow`. Occurrences are found scanning from the start with
// exact letter case and do not overlap; the text is read, never edited.
bool NarrowEqualsWithout(TextView units, TextView marker, std::string_view narrow) {
  std::size_t matched = 0;
  std::size_t read = 0;
  while (read < units.size()) {
    if (!marker.empty() && units.compare(read, marker.size(), marker) == 0) {
      read += marker.size();
      continue;
    }
    if (matched == narrow.size() || narrow[matched] != NarrowByte(units[read])) {
      return false;
    }
    ++matched;
    ++read;
  }
  return matched == narrow.size();
}

TextView Units(const FString& text) {
  return TextView(*text, static_cast<std::size_t>(text.Len()));
}

}  // namespace

bool NarrowTextEquals(const FString& text, std::string_view narrow) {
  return NarrowEqualsWithout(Units(text), TextView(), narrow);
}

bool IsExactRuzadar(AActor* actor) {
  if (actor == nullptr) {
    return false;
  }
  UClass* cls = actor->ClassPrivateField();
  if (cls == nullptr) {
    return false;
  }
  const FString text = AsaApi::IApiUtils::GetClassBlueprint(cls);
  return NarrowEqualsWithout(Units(text), TEXT("Default__"), RuzadarBlueprintPath);
}

}  // namespace BrackwaterKit
