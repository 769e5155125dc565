#include "sim/server/host_module_path.h"

#include <API/ARK/Ark.h>

namespace simserver {
namespace {

// A path from UTF-16 units, through UTF-8 so that it reads the same on
// every platform (a wide string would go through the C locale here). The
// host's widened units are never surrogates.
std::filesystem::path PathOfUnits(const std::u16string& units) {
  std::u8string utf8;
  for (const char16_t unit : units) {
    if (unit < 0x80) {
      utf8.push_back(static_cast<char8_t>(unit));
    } else if (unit < 0x800) {
      utf8.push_back(static_cast<char8_t>(0xC0 | (unit >> 6)));
      utf8.push_back(static_cast<char8_t>(0x80 | (unit & 0x3F)));
    } else {
      utf8.push_back(static_cast<char8_t>(0xE0 | (unit >> 12)));
      utf8.push_back(static_cast<char8_t>(0x80 | ((unit >> 6) & 0x3F)));
      utf8.push_back(static_cast<char8_t>(0x80 | (unit & 0x3F)));
    }
  }
  return std::filesystem::path(utf8);
}

}  // namespace

// One char at a time into a 16-bit unit, as the host's std::wstring(begin,
// end) does on Windows: a negative char lands in U+FF80..U+FFFF.
std::u16string WidenByteWise(const std::string& narrow) {
  std::u16string wide;
  for (const char unit : narrow) {
    wide.push_back(static_cast<char16_t>(unit));
  }
  return wide;
}

HostModulePath HostModulePathOf(const std::string& name, std::string_view extension) {
  const std::string folder = AsaApi::Tools::GetCurrentDir() + "/ArkApi/Plugins/" + name;
  const std::string module = folder + "/" + name + std::string(extension);
  // The narrow path is read as the platform's narrow calls read it (the ANSI
  // code page on Windows, the bytes elsewhere).
  return HostModulePath{std::filesystem::path(module), PathOfUnits(WidenByteWise(module)),
                        PathOfUnits(WidenByteWise(folder))};
}

}  // namespace simserver
