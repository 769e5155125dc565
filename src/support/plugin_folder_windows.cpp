// The plugin folder on Windows: the module's own folder when it is the one
// the host's narrow server directory names, else that narrow text decoded
// from the ANSI code page.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <API/ARK/Ark.h>
#include "support/plugin_folder.h"

namespace BrackwaterKit {
namespace {

constexpr std::wstring_view kPluginFolderUnderServer = L"\\ArkApi\\Plugins\\BrackwaterKit";

std::wstring Widen(const std::string& text, UINT codePage) {
  if (text.empty()) {
    return {};
  }
  const int units = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

// What a narrow Windows call writes for a character the ANSI code page lacks.
enum class Unmappable {
  kQuestionMark,
  kBestFit,  // a look-alike where the code page has one, else "?"
};

// `wide` in the ANSI code page as a narrow Windows call would give it.
std::string Narrow(const std::wstring& wide, Unmappable unmappable) {
  if (wide.empty()) {
    return {};
  }
  const bool utf8 = ::GetACP() == CP_UTF8;  // takes neither flags nor a default character
  const DWORD flags = utf8 || unmappable == Unmappable::kBestFit ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* fallback = utf8 ? nullptr : "?";
  const int bytes =
      ::WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0, fallback, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_ACP, flags, wide.data(), static_cast<int>(wide.size()), narrow.data(), bytes, fallback,
                        nullptr);
  return narrow;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) {
    return {};
  }
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), bytes, nullptr, nullptr);
  return text;
}

// Backslashes only, ".." and "." resolved, no trailing separator.
std::wstring Normal(const std::wstring& path) {
  std::wstring text = std::filesystem::path(path).make_preferred().lexically_normal().native();
  while (text.size() > 3 && text.back() == L'\\') {
    text.pop_back();
  }
  return text;
}

// Equal ignoring ASCII letter case, as Windows names compare for the
// characters a narrow path keeps.
bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return fold(x) == fold(y);
  });
}

// The folder of the module holding this code, in full; empty when it cannot
// be found. The \\?\ form of a long path is dropped: it is not part of the
// folder's name.
std::wstring OwnModuleFolder() {
  // With FROM_ADDRESS the name argument is any address inside the module:
  // this file's folder text lies in the module's own read-only data.
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            kPluginFolderUnderServer.data(), &module)) {
    return {};
  }
  // Windows paths reach 32,767 units; a buffer that is filled completely
  // may hold a cut name, so it grows until the name fits.
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      return {};
    }
    if (length < name.size()) {
      std::wstring file(name.data(), length);
      if (file.starts_with(L"\\\\?\\UNC\\")) {
        file = L"\\\\" + file.substr(8);
      } else if (file.starts_with(L"\\\\?\\")) {
        file = file.substr(4);
      }
      return std::filesystem::path(file).parent_path().native();
    }
    if (name.size() >= 32768) {
      return {};
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace

std::string PluginFilePath(std::string_view fileName) {
  const std::string hostDirectory = AsaApi::Tools::GetCurrentDir();
  std::wstring folder = Normal(Widen(hostDirectory, CP_ACP) + std::wstring(kPluginFolderUnderServer));
  const std::wstring moduleFolder = OwnModuleFolder();
  if (!moduleFolder.empty()) {
    const std::wstring candidate = Normal(moduleFolder);
    const std::string reported = Narrow(folder, Unmappable::kBestFit);
    if (SameName(Narrow(candidate, Unmappable::kQuestionMark), reported) ||
        SameName(Narrow(candidate, Unmappable::kBestFit), reported)) {
      folder = candidate;
    }
  }
  return Utf8(folder + L"\\") + std::string(fileName);
}

}  // namespace BrackwaterKit
