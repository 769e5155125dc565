/*
 * Implements the name table. Texts are folded to lower case to form the lookup key, while texts_
 * keeps the first spelling entered. FName values are built by copying a comparison index and a
 * number into FName's bytes. Make and Text both take the mutex, so lookups and insertions from
 * several threads see one table.
 */
#include "sim/engine/name_table.h"

#include <cctype>
#include <cstring>
#include <type_traits>

namespace sim {
namespace {

std::string Fold(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    // The cast to unsigned char keeps negative char values out of std::tolower, which requires
    // values representable as unsigned char.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

struct NameNumbers {
  std::uint32_t comparisonIndex;
  std::uint32_t number;
};
// MakeName's memcpy depends on FName being exactly these two 32-bit values.
static_assert(sizeof(NameNumbers) == sizeof(FName) && std::is_trivially_copyable_v<FName>,
              "FName is its comparison index and number");

}  // namespace

FName MakeName(std::uint32_t comparisonIndex, std::uint32_t number) {
  const NameNumbers numbers{comparisonIndex, number};
  FName name;
  std::memcpy(static_cast<void*>(&name), &numbers, sizeof name);
  return name;
}

NameTable::NameTable() {
  // Index 0 holds "None", so a default FName reads back as "None", and "none" in any letter case
  // finds index 0.
  texts_.emplace_back("None");
  indexByFoldedText_.emplace("none", 0);
}

FName NameTable::Make(std::string_view text, bool add) {
  // Folds the text before locking, so the copy is made outside the critical section.
  std::string folded = Fold(text);
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = indexByFoldedText_.find(folded);
  if (it != indexByFoldedText_.end()) {
    // The number is always 0. After Make("Dino", true), Make("DINO", false) returns the same
    // index, and Text gives back "Dino".
    return MakeName(it->second, 0);
  }
  // Empty text is never entered, even when add is true.
  if (!add || text.empty()) {
    return FName();
  }
  const auto index = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  indexByFoldedText_.emplace(std::move(folded), index);
  return MakeName(index, 0);
}

std::string NameTable::Text(FName name) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uint32_t index = name.GetComparisonIndex().ToUnstableInt();
  if (index >= texts_.size()) {
    // An index past the table gives a readable marker instead of throwing.
    return "<invalid name " + std::to_string(index) + ">";
  }
  return texts_[index];
}

}  // namespace sim
