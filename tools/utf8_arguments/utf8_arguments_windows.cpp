// Windows: the wide command line, split as the C runtime splits it, each
// argument converted from UTF-16 to UTF-8.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>
#include <stdexcept>

#include "utf8_arguments.h"

namespace {

std::string ToUtf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) {
    throw std::runtime_error("cannot convert the command line to UTF-8");
  }
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the terminating null, which std::string keeps itself
  return text;
}

}  // namespace

Utf8Arguments::Utf8Arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
  if (!wide) {
    throw std::runtime_error("cannot read the command line");
  }
  for (int i = 0; i < count; ++i) {
    strings_.push_back(ToUtf8(wide.get()[i]));
  }
  for (std::string& argument : strings_) {
    pointers_.push_back(argument.data());
  }
  pointers_.push_back(nullptr);
}
