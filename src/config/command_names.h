// The rules for the two admin command names and the comparisons made on them.
// Names are byte strings; the only case folding anywhere is ASCII 'A'..'Z' to
// 'a'..'z', on temporary copies, so the names keep the case they were written in.
//
// Usage:
//   ValidateCommandName(commands.Reload, "Commands.Reload");  // throws if bad
//   if (!SameCommandNames(registered, loaded.Commands)) { /* names moved */ }
#pragma once

#include <string>
#include <string_view>

#include "config/config.h"

namespace BrackwaterKit {

// A copy of `text` with only 'A'..'Z' lowered; every other byte unchanged.
std::string FoldAsciiCase(std::string_view text);

// True when `a` and `b` have the same length and equal bytes after FoldAsciiCase.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// True when Reload matches Reload and Status matches Status, ignoring ASCII
// case. RequireAdmin is not compared, and swapped names count as different.
bool SameCommandNames(const CommandConfig& registered, const CommandConfig& loaded);

// Checks, in this order, that `commandName`
//   1. is 1 to 64 bytes long,
//   2. starts with "brackwaterkit." in any ASCII case,
//   3. holds only ASCII letters, digits, '.', '_' and '-'.
// Throws std::invalid_argument naming the first broken rule, prefixed by
// `messageName` (for example "Commands.Reload must start with BrackwaterKit.").
void ValidateCommandName(std::string_view commandName, std::string_view messageName);

}  // namespace BrackwaterKit
