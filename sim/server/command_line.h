// A typed command line split into space-separated words, keeping where each
// word starts so that "the rest of the line" can be handed on as typed.
//
// Usage:
//   CommandLine line("sim.chat Ada BrackwaterKit.Status now");
//   line.Word(0);      // "sim.chat"
//   line.RestFrom(2);  // "BrackwaterKit.Status now"
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simserver {

class CommandLine {
 public:
  explicit CommandLine(std::string_view text);

  std::size_t WordCount() const { return words_.size(); }
  // Empty past the last word.
  std::string_view Word(std::size_t index) const;
  // The text from word `index` to the end of the line; empty past the last word.
  std::string_view RestFrom(std::size_t index) const;

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
  std::vector<std::string_view> words_;
};

// `text` without the white space (spaces, tabs, line ends) at its end: a
// line sent with its line break is the same command.
std::string_view WithoutTrailingSpace(std::string_view text);

// `text` as a reply may repeat it: a control character (C0, DEL, C1) and
// every byte that is not UTF-8 become "\xHH" (one per byte), a backslash
// becomes "\\"; everything else is kept. An echo of a typed word can then
// neither steer the client's terminal nor start a line of its own.
std::string Printable(std::string_view text);

// Whether all of `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// ASCII letters compared without their case, as the host matches commands.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// The whole of `text` as a number, or nothing ("nan" and "inf" are numbers).
std::optional<double> ParseDouble(std::string_view text);
std::optional<int> ParseInt(std::string_view text);

// printf-style "%.17g" / "%g" of a value.
std::string FormatExact(double value);
std::string FormatShort(double value);

}  // namespace simserver
