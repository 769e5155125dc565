#include "sim/server/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace simserver {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Format(const char* pattern, double value) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, pattern, value);
  return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

CommandLine::CommandLine(std::string_view text) : text_(text) {
  std::size_t at = 0;
  while (true) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) {
      break;
    }
    const std::size_t end = std::min(text.find(' ', start), text.size());
    starts_.push_back(start);
    words_.push_back(text.substr(start, end - start));
    at = end;
  }
}

std::string_view CommandLine::Word(std::size_t index) const {
  return index < words_.size() ? words_[index] : std::string_view();
}

std::string_view CommandLine::RestFrom(std::size_t index) const {
  return index < starts_.size() ? text_.substr(starts_[index]) : std::string_view();
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) {
      return false;
    }
  }
  return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::optional<double> ParseDouble(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::string FormatExact(double value) {
  return Format("%.17g", value);
}

std::string FormatShort(double value) {
  return Format("%g", value);
}

}  // namespace simserver
