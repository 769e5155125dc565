// The engine's name table behind "FName.FName(char*,EFindName)": each
// distinct text gets one index; comparison ignores ASCII letter case, as
// engine names do, and the spelling first entered is the one kept.
// Index 0 is "None", the empty name. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <API/ARK/Ark.h>

namespace sim {

// The engine name with these two numbers (FName keeps them to itself).
FName MakeName(std::uint32_t comparisonIndex, std::uint32_t number);

class NameTable {
 public:
  NameTable();

  // The name for `text`; when absent, entered if `add`, else the empty name.
  FName Make(std::string_view text, bool add);

  // The spelling of `name`, or "<invalid name N>" for an index never handed out.
  std::string Text(FName name);

 private:
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::unordered_map<std::string, std::uint32_t> indexByFoldedText_;
};

}  // namespace sim
