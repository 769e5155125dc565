#include "sim/engine/name_table.h"

#include <cctype>

namespace sim {
namespace {

std::string Fold(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

}  // namespace

NameTable::NameTable() {
  texts_.emplace_back("None");
  indexByFoldedText_.emplace("none", 0);
}

FName NameTable::Make(std::string_view text, bool add) {
  std::string folded = Fold(text);
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = indexByFoldedText_.find(folded);
  if (it != indexByFoldedText_.end()) {
    return FName{it->second, 0};
  }
  if (!add || text.empty()) {
    return FName{};
  }
  const auto index = static_cast<std::int32_t>(texts_.size());
  texts_.emplace_back(text);
  indexByFoldedText_.emplace(std::move(folded), index);
  return FName{index, 0};
}

std::string NameTable::Text(FName name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (name.ComparisonIndex < 0 || static_cast<std::size_t>(name.ComparisonIndex) >= texts_.size()) {
    return "<invalid name " + std::to_string(name.ComparisonIndex) + ">";
  }
  return texts_[static_cast<std::size_t>(name.ComparisonIndex)];
}

}  // namespace sim
