/*
 * Validates and compares the admin command names, folding ASCII case only on temporary copies.
 * ValidateCommandName checks length first, then the folded prefix, then every byte, and throws for
 * the first rule broken; SameCommandNames compares each name with its counterpart through
 * EqualIgnoringAsciiCase.
 */
#include "config/command_names.h"

#include <stdexcept>

namespace BrackwaterKit {
namespace {

constexpr std::size_t kMaxCommandNameLength = 64;
// Compared with the folded name, so this prefix must stay lowercase: "BrackwaterKit.Reload" folds
// to "brackwaterkit.reload" and passes.
constexpr std::string_view kFoldedPrefix = "brackwaterkit.";

// Spelled out rather than <cctype>, whose answers depend on the C locale and
// on the signedness of char; bytes 0x80 and above must always be refused.
bool IsAllowedNameByte(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '.' ||
         byte == '_' || byte == '-';
}

// Appends `suffix` to `messageName`, for example "Commands.Status" plus " must contain 1 to 64
// characters".
std::invalid_argument NameError(std::string_view messageName, std::string_view suffix) {
  std::string message(messageName);
  message += suffix;
  return std::invalid_argument(message);
}

}  // namespace

std::string FoldAsciiCase(std::string_view text) {
  std::string folded(text);
  for (char& byte : folded) {
    if (byte >= 'A' && byte <= 'Z') {
      // Shifts by the distance between the cases, so 'R' becomes 'r'; every other byte, including
      // UTF-8 bytes, is left as it is.
      byte = static_cast<char>(byte - 'A' + 'a');
    }
  }
  return folded;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return FoldAsciiCase(a) == FoldAsciiCase(b);
}

bool SameCommandNames(const CommandConfig& registered, const CommandConfig& loaded) {
  return EqualIgnoringAsciiCase(registered.Reload, loaded.Reload) &&
         EqualIgnoringAsciiCase(registered.Status, loaded.Status);
}

void ValidateCommandName(std::string_view commandName, std::string_view messageName) {
  if (commandName.empty() || commandName.size() > kMaxCommandNameLength) {
    throw NameError(messageName, " must contain 1 to 64 characters");
  }
  if (!FoldAsciiCase(commandName).starts_with(kFoldedPrefix)) {
    throw NameError(messageName, " must start with BrackwaterKit.");
  }
  for (const char byte : commandName) {
    if (!IsAllowedNameByte(byte)) {
      throw NameError(messageName, " may contain only letters, numbers, period, underscore, and hyphen");
    }
  }
}

}  // namespace BrackwaterKit
