#include "evolution/ruzadar_identification.h"

#include <algorithm>

#include "host/address.h"
#include "host/api_utils.h"
#include "host/engine_names.h"

namespace BrackwaterKit {
namespace {

// Removes every occurrence of "Default__", scanning from the start with exact
// letter case; occurrences do not overlap. Edits the buffer in place, and
// leaves it alone (the usual case) when there is none.
void RemoveDefaultPrefixes(FString& text) {
  static constexpr std::u16string_view kMarker = u"Default__";
  const std::u16string_view units(*text, static_cast<std::size_t>(text.Len()));
  std::size_t read = units.find(kMarker);
  if (read == std::u16string_view::npos) {
    return;
  }
  std::size_t kept = read;
  while (read < units.size()) {
    const std::size_t marker = std::min(units.find(kMarker, read), units.size());
    // Moves left only: every unit read lies at or after the place written.
    std::copy(units.begin() + static_cast<std::ptrdiff_t>(read), units.begin() + static_cast<std::ptrdiff_t>(marker),
              text.Data + kept);
    kept += marker - read;
    read = marker == units.size() ? marker : marker + kMarker.size();
  }
  text.Data[kept] = 0;
  text.ArrayNum = static_cast<std::int32_t>(kept) + 1;
}

}  // namespace

bool NarrowTextEquals(const FString& text, std::string_view narrow) {
  std::size_t length = 0;
  for (std::int32_t i = 0; i < text.Len() && text.Data[i] != 0; ++i, ++length) {
    const FString::CharType unit = text.Data[i];
    const char byte = unit <= 127 ? static_cast<char>(unit) : '?';
    if (length == narrow.size() || narrow[length] != byte) {
      return false;
    }
  }
  return length == narrow.size();
}

bool IsExactRuzadar(AActor* actor) {
  if (actor == nullptr) {
    return false;
  }
  UClass* cls = GetField<UClass*>(actor, EngineNames::kClassPrivate);
  FString text = cls != nullptr ? AsaApi::GetApiUtils().GetClassBlueprint(cls) : FString();
  RemoveDefaultPrefixes(text);
  return NarrowTextEquals(text, RuzadarBlueprintPath);
}

}  // namespace BrackwaterKit
