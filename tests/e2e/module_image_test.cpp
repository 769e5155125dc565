// Reading a module file without loading it: the built plugin module is a
// whole module that exports its two entry points, and every file that is
// not one (cut short anywhere, another kind, another processor) is refused
// with a reason, never read past its end.
#include "sim/server/module_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/built_plugin.h"

namespace simserver {
namespace {

std::string Refusal(const std::string& bytes, ModuleFormat format = NativeModuleFormat()) {
  try {
    InspectModuleImage(bytes, format);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "accepted";
}

TEST(ModuleImageTest, TheBuiltPluginIsWholeAndExportsItsEntryPoints) {
  const std::string module = testsupport::BuiltPluginBytes();
  ASSERT_FALSE(module.empty());
  const ModuleImage image = InspectModuleImage(module, NativeModuleFormat());
  EXPECT_TRUE(image.exports.contains("Plugin_Init"));
  EXPECT_TRUE(image.exports.contains("Plugin_Unload"));
  EXPECT_GT(image.loadedBytes, 0U);
  EXPECT_LE(image.loadedBytes, module.size());
}

// Lengths short of the whole file, from its first four bytes (which say what
// kind of file it is) to its last part cut (a DLL may end in a few bytes of
// padding that no part claims; an ELF file ends in its section header table).
TEST(ModuleImageTest, AModuleCutShortAnywhereIsRefused) {
  const std::string module = testsupport::BuiltPluginBytes();
  EXPECT_EQ(Refusal(""), "it is empty");
  for (const std::size_t kept : {std::size_t{4}, std::size_t{63}, std::size_t{64}, std::size_t{4096}, module.size() / 3,
                                 module.size() / 2, module.size() - 4096, module.size() - 1024}) {
    const std::string refusal = Refusal(module.substr(0, kept));
    EXPECT_TRUE(refusal.starts_with("it is cut short: ")) << kept << " bytes: " << refusal;
  }
  if (NativeModuleFormat() == ModuleFormat::kElf) {
    EXPECT_TRUE(Refusal(module.substr(0, module.size() - 1)).starts_with("it is cut short: "));
  }
}

TEST(ModuleImageTest, WhatIsNotAModuleOfThisKindIsRefused) {
  const std::string module = testsupport::BuiltPluginBytes();
  EXPECT_EQ(Refusal("#!/bin/sh\necho hello\n", ModuleFormat::kElf), "it is not an ELF shared object");
  EXPECT_EQ(Refusal("#!/bin/sh\necho hello\n", ModuleFormat::kPe), "it is not a DLL");
  const ModuleFormat other = NativeModuleFormat() == ModuleFormat::kElf ? ModuleFormat::kPe : ModuleFormat::kElf;
  EXPECT_NE(Refusal(module, other), "accepted") << "the other platform's kind";
  if (NativeModuleFormat() == ModuleFormat::kElf) {
    std::string forAnotherProcessor = module;
    forAnotherProcessor[18] = static_cast<char>(183);  // AArch64
    EXPECT_EQ(Refusal(forAnotherProcessor), "it is a shared object for another processor");
    std::string program = module;
    program[16] = 2;  // an executable
    EXPECT_EQ(Refusal(program), "it is an ELF file but not a shared object");
  }
}

// The smallest shared object: its ELF header and one program header naming
// the segment [offset, offset + size) of its 120 bytes.
std::string ElfWithSegment(std::uint64_t offset, std::uint64_t size) {
  std::string bytes(120, '\0');
  const auto put = [&bytes](std::size_t at, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
      bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
  };
  bytes.replace(0, 4,
                "\x7F"
                "ELF");
  bytes[4] = 2;    // 64-bit
  bytes[5] = 1;    // little-endian
  put(16, 3, 2);   // a shared object
  put(18, 62, 2);  // x86-64
  put(32, 64, 8);  // program headers right after the header
  put(54, 56, 2);  // program header size
  put(56, 1, 2);   // one program header
  put(64 + 8, offset, 8);
  put(64 + 32, size, 8);
  return bytes;
}

// Offsets and sizes are the file's own: a sum that wraps past 2^64 must not
// pass for one inside the file.
TEST(ModuleImageTest, ASegmentEndingPastTheFileIsRefusedHoweverLargeItsOffsetOrSize) {
  EXPECT_EQ(InspectModuleImage(ElfWithSegment(0, 120), ModuleFormat::kElf).loadedBytes, 120U);
  constexpr std::uint64_t kTop = ~std::uint64_t{0};
  for (const auto& [offset, size] : {std::pair<std::uint64_t, std::uint64_t>{0, 121},
                                     {1, 120},
                                     {121, 0},
                                     {kTop - 15, 32},
                                     {16, kTop - 7},
                                     {kTop, kTop}}) {
    EXPECT_EQ(Refusal(ElfWithSegment(offset, size), ModuleFormat::kElf),
              "it is cut short: segment 0 ends past its 120 bytes")
        << "offset " << offset << ", size " << size;
  }
}

}  // namespace
}  // namespace simserver
