// The program's command-line arguments as UTF-8, whatever the platform
// hands main(): on Windows the wide command line (argv there is in the ANSI
// code page, which turns "Jörg 😀 中文" into question marks); elsewhere argv
// as it is.
//
// Usage:
//   int main(int argc, char** argv) {
//     Utf8Arguments arguments(argc, argv);
//     app.parse(arguments.Count(), arguments.Values());
//
// A path made from one of them goes through std::u8string (see
// PathFromUtf8), never through a narrow std::string.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class Utf8Arguments {
 public:
  Utf8Arguments(int argc, char** argv);
  Utf8Arguments(const Utf8Arguments&) = delete;
  Utf8Arguments& operator=(const Utf8Arguments&) = delete;

  int Count() const { return static_cast<int>(strings_.size()); }
  // Valid while this object lives; ends with a null pointer, as argv does.
  char** Values() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// A path from UTF-8 text, on every platform.
inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
