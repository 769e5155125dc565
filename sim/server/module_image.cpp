// Reading ELF64 and PE32+ headers by hand: every offset and size comes from
// the file, so each one is checked against the file's length, without
// overflow, before it is followed.
#include "sim/server/module_image.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace simserver {
namespace {

// Every rejection in this file is thrown from here as std::invalid_argument. Being [[noreturn]]
// lets value-returning code, such as the PE offset lambda, end on it.
[[noreturn]] void Refuse(const std::string& reason) {
  throw std::invalid_argument(reason);
}

// Little-endian reads at checked offsets.
class Bytes {
 public:
  // Keeps a view, not a copy. The bytes given to InspectModuleImage must outlive this object and
  // every name view it returns, until that name is copied into exports.
  explicit Bytes(std::string_view bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }

  // Whether [offset, offset + length) lies inside the file.
  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    // Compared without adding offset and length, so a huge offset from a damaged header cannot
    // wrap around. With 100 bytes, offset 90 and length 20 fail because 20 > 100 - 90, and an
    // offset of 2^64-1 fails the first test.
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }

  void RequireRange(std::uint64_t offset, std::uint64_t length, const std::string& what) const {
    if (!Holds(offset, length)) {
      Refuse("it is cut short: " + what + " ends past its " + std::to_string(bytes_.size()) + " bytes");
    }
  }

  template <typename Integer>
  Integer Read(std::uint64_t offset, const std::string& what) const {
    // The range check comes first, so the loop never indexes past the end, and an offset too big
    // for size_t is refused before the cast.
    RequireRange(offset, sizeof(Integer), what);
    Integer value = 0;
    // Byte i is shifted by 8*i, which reads little-endian: bytes 34 12 as uint16_t give 0x1234.
    // Each step casts back to Integer, so narrow types do not stay promoted to int.
    for (std::size_t i = 0; i < sizeof(Integer); ++i) {
      value = static_cast<Integer>(
          value | static_cast<Integer>(
                      static_cast<Integer>(static_cast<unsigned char>(bytes_[static_cast<std::size_t>(offset) + i]))
                      << (8 * i)));
    }
    return value;
  }

  // The zero-terminated name at `offset` inside [tableStart, tableEnd).
  std::string_view Name(std::uint64_t offset, std::uint64_t tableEnd) const {
    // An offset outside the table, or a table running past the file, gives an empty name rather
    // than an error. Callers skip empty names.
    if (offset >= tableEnd || tableEnd > bytes_.size()) {
      return {};
    }
    const std::string_view rest =
        bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(tableEnd - offset));
    const std::size_t end = rest.find('\0');
    // A name with no terminator before tableEnd is also empty, so a name never runs past its
    // table.
    return end == std::string_view::npos ? std::string_view() : rest.substr(0, end);
  }

  // substr clamps to the file's size, so a file shorter than the prefix simply compares unequal.
  bool StartsWith(std::string_view prefix) const { return bytes_.substr(0, prefix.size()) == prefix; }

 private:
  std::string_view bytes_;
};

// ---- ELF64, x86-64 ---------------------------------------------------------

constexpr std::uint16_t kElfSharedObject = 3;
// ELF e_machine value for x86-64.
constexpr std::uint16_t kElfX8664 = 62;
// SHT_NOBITS sections occupy no bytes in the file, so their offset and size are not checked
// against it.
constexpr std::uint32_t kSectionNoBits = 8;
// SHT_DYNSYM, the dynamic symbol table a loader resolves names from.
constexpr std::uint32_t kSectionDynamicSymbols = 11;
// Size of one Elf64_Sym entry.
constexpr std::uint64_t kElfSymbolSize = 24;

ModuleImage InspectElf(const Bytes& file) {
  if (!file.StartsWith("\x7F"
                       "ELF")) {
    Refuse("it is not an ELF shared object");
  }
  // e_ident bytes 4 and 5: class 2 is 64-bit and data encoding 1 is little-endian. Read refuses a
  // file too short to hold them.
  if (file.Read<std::uint8_t>(4, "the ELF header") != 2 || file.Read<std::uint8_t>(5, "the ELF header") != 1) {
    Refuse("it is not a 64-bit little-endian ELF file");
  }
  if (file.Read<std::uint16_t>(16, "the ELF header") != kElfSharedObject) {
    Refuse("it is an ELF file but not a shared object");
  }
  if (file.Read<std::uint16_t>(18, "the ELF header") != kElfX8664) {
    Refuse("it is a shared object for another processor");
  }
  // Fields of the ELF64 header: e_phoff and e_shoff, then the entry sizes and counts at 54 to 60.
  const auto programHeaders = file.Read<std::uint64_t>(32, "the ELF header");
  const auto sectionHeaders = file.Read<std::uint64_t>(40, "the ELF header");
  const auto programHeaderSize = file.Read<std::uint16_t>(54, "the ELF header");
  const auto programHeaderCount = file.Read<std::uint16_t>(56, "the ELF header");
  const auto sectionHeaderSize = file.Read<std::uint16_t>(58, "the ELF header");
  const auto sectionHeaderCount = file.Read<std::uint16_t>(60, "the ELF header");
  // Entries smaller than the 56-byte program header or the 64-byte section header would make the
  // fixed field offsets below read into the next entry. A module with no program headers has
  // nothing to map.
  if (programHeaderCount == 0 || programHeaderSize < 56 || (sectionHeaderCount > 0 && sectionHeaderSize < 64)) {
    Refuse("its ELF header is damaged");
  }

  ModuleImage image;
  // The product of two 16-bit values fits in 64 bits, and once this check passes, the sum on the
  // next line cannot overflow.
  file.RequireRange(programHeaders, std::uint64_t{programHeaderSize} * programHeaderCount, "the program header table");
  std::uint64_t loaded = programHeaders + std::uint64_t{programHeaderSize} * programHeaderCount;
  for (std::uint16_t i = 0; i < programHeaderCount; ++i) {
    const std::uint64_t header = programHeaders + std::uint64_t{programHeaderSize} * i;
    // p_offset and p_filesz. After the range check, offset + size cannot overflow. Example: a
    // segment at 4096 of 8192 bytes raises loaded from the table's end to 12288.
    const auto offset = file.Read<std::uint64_t>(header + 8, "a program header");
    const auto size = file.Read<std::uint64_t>(header + 32, "a program header");
    file.RequireRange(offset, size, "segment " + std::to_string(i));
    loaded = std::max(loaded, offset + size);
  }
  image.loadedBytes = static_cast<std::size_t>(loaded);

  // Without section headers there is no dynamic symbol table, so the image has no exports.
  if (sectionHeaderCount == 0) {
    return image;
  }
  file.RequireRange(sectionHeaders, std::uint64_t{sectionHeaderSize} * sectionHeaderCount, "the section header table");
  const auto section = [&](std::uint32_t index) { return sectionHeaders + std::uint64_t{sectionHeaderSize} * index; };
  for (std::uint16_t i = 0; i < sectionHeaderCount; ++i) {
    // sh_type, sh_offset and sh_size. This first pass checks every section with file bytes before
    // any is used, so the symbol and string tables read below lie inside the file.
    const auto type = file.Read<std::uint32_t>(section(i) + 4, "a section header");
    const auto offset = file.Read<std::uint64_t>(section(i) + 24, "a section header");
    const auto size = file.Read<std::uint64_t>(section(i) + 32, "a section header");
    // Type 0 (an unused entry) and NOBITS are skipped because their offset and size need not
    // describe file bytes.
    if (type != kSectionNoBits && type != 0) {
      file.RequireRange(offset, size, "section " + std::to_string(i));
    }
  }
  // Every SHT_DYNSYM section is read, and their exports merge into one set.
  for (std::uint16_t i = 0; i < sectionHeaderCount; ++i) {
    if (file.Read<std::uint32_t>(section(i) + 4, "a section header") != kSectionDynamicSymbols) {
      continue;
    }
    const auto symbols = file.Read<std::uint64_t>(section(i) + 24, "a section header");
    const auto symbolsSize = file.Read<std::uint64_t>(section(i) + 32, "a section header");
    // sh_link names the section that holds the symbols' names.
    const auto namesIndex = file.Read<std::uint32_t>(section(i) + 40, "a section header");
    if (namesIndex >= sectionHeaderCount) {
      Refuse("its dynamic symbol table names no string table");
    }
    const auto names = file.Read<std::uint64_t>(section(namesIndex) + 24, "a section header");
    const auto namesEnd = names + file.Read<std::uint64_t>(section(namesIndex) + 32, "a section header");
    // Only whole 24-byte entries are read. A 70-byte table gives entries at 0 and 24 and ignores
    // the last 22 bytes. The leading null symbol has section index 0 and is skipped below.
    for (std::uint64_t symbol = symbols; symbol + kElfSymbolSize <= symbols + symbolsSize; symbol += kElfSymbolSize) {
      const auto info = file.Read<std::uint8_t>(symbol + 4, "a symbol");
      const auto visibility = file.Read<std::uint8_t>(symbol + 5, "a symbol") & 3;
      const auto sectionIndex = file.Read<std::uint16_t>(symbol + 6, "a symbol");
      // The high nibble of st_info is the binding (1 global, 2 weak). The low two bits of st_other
      // are the visibility, where 0 is default.
      const int binding = info >> 4;
      // A symbol counts as an export only when it is defined (section index not 0), global or
      // weak, and default-visible.
      if (sectionIndex != 0 && (binding == 1 || binding == 2) && visibility == 0) {
        // st_name is an offset into the string table, bounded here by that table's end.
        const std::string_view name = file.Name(names + file.Read<std::uint32_t>(symbol, "a symbol"), namesEnd);
        if (!name.empty()) {
          image.exports.emplace(name);
        }
      }
    }
  }
  return image;
}

// ---- PE32+, x86-64 ---------------------------------------------------------

constexpr std::uint16_t kPeX8664 = 0x8664;
// IMAGE_FILE_DLL flag of the COFF characteristics.
constexpr std::uint16_t kPeDll = 0x2000;
// Optional header magic of a PE32+ image.
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint64_t kPeSectionSize = 40;

// The four section header fields needed to map an RVA to a file offset.
struct PeSection {
  std::uint32_t virtualAddress;
  std::uint32_t virtualSize;
  std::uint32_t rawSize;
  std::uint32_t rawOffset;
};

ModuleImage InspectPe(const Bytes& file) {
  if (!file.StartsWith("MZ")) {
    Refuse("it is not a DLL");
  }
  // e_lfanew at 0x3C gives the PE header's offset. Its 24 bytes cover the 4-byte signature and the
  // 20-byte COFF header read below.
  const auto peHeader = file.Read<std::uint32_t>(0x3C, "the DOS header");
  file.RequireRange(peHeader, 24, "the PE header");
  // The 4-byte PE signature.
  if (file.Read<std::uint32_t>(peHeader, "the PE header") != 0x00004550) {
    Refuse("it is not a DLL");
  }
  if (file.Read<std::uint16_t>(peHeader + 4, "the PE header") != kPeX8664) {
    Refuse("it is a module for another processor");
  }
  // COFF header fields: section count, symbol table pointer and count, and optional header size.
  const auto sectionCount = file.Read<std::uint16_t>(peHeader + 6, "the PE header");
  const auto symbolTable = file.Read<std::uint32_t>(peHeader + 12, "the PE header");
  const auto symbolCount = file.Read<std::uint32_t>(peHeader + 16, "the PE header");
  const auto optionalSize = file.Read<std::uint16_t>(peHeader + 20, "the PE header");
  if ((file.Read<std::uint16_t>(peHeader + 22, "the PE header") & kPeDll) == 0) {
    Refuse("it is a program, not a DLL");
  }
  // The optional header follows the signature and COFF header. Its 2-byte magic is read before its
  // declared size is checked.
  const std::uint64_t optional = std::uint64_t{peHeader} + 24;
  if (file.Read<std::uint16_t>(optional, "the optional header") != kPe32Plus) {
    Refuse("it is not a 64-bit DLL");
  }
  file.RequireRange(optional, optionalSize, "the optional header");

  std::vector<PeSection> sections;
  const std::uint64_t table = optional + optionalSize;
  // At most 65535 entries of 40 bytes, so the product cannot overflow. The table starts right
  // after the optional header's declared size.
  file.RequireRange(table, kPeSectionSize * sectionCount, "the section table");
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    const std::uint64_t header = table + kPeSectionSize * i;
    // Initializer order follows the struct: VirtualAddress at 12, VirtualSize at 8, SizeOfRawData
    // at 16, PointerToRawData at 20.
    PeSection section{file.Read<std::uint32_t>(header + 12, "a section header"),
                      file.Read<std::uint32_t>(header + 8, "a section header"),
                      file.Read<std::uint32_t>(header + 16, "a section header"),
                      file.Read<std::uint32_t>(header + 20, "a section header")};
    // A section with no raw data has no file bytes to check, whatever its PointerToRawData says.
    if (section.rawSize > 0) {
      file.RequireRange(section.rawOffset, section.rawSize, "section " + std::to_string(i));
    }
    sections.push_back(section);
  }

  // The symbol table and its string table follow the sections in a DLL
  // that keeps them (debug builds): the file's last bytes.
  if (symbolTable != 0) {
    // Each COFF symbol is 18 bytes. The name table starts right after them, and its first four
    // bytes hold its length, read and checked here.
    constexpr std::uint64_t kSymbolSize = 18;
    const std::uint64_t names = std::uint64_t{symbolTable} + kSymbolSize * symbolCount;
    file.RequireRange(symbolTable, kSymbolSize * symbolCount, "the symbol table");
    file.RequireRange(names, file.Read<std::uint32_t>(names, "the symbol names"), "the symbol names");
  }

  ModuleImage image;
  // A PE file counts as loaded whole.
  image.loadedBytes = file.Size();
  // Maps an RVA through the first section, in table order, whose raw data holds it. Example: with
  // VirtualAddress 0x1000, PointerToRawData 0x400 and SizeOfRawData 0x200, RVA 0x1080 gives 0x480.
  // RVA 0x1200, past the raw data, or an RVA in no section, throws.
  const auto fileOffset = [&](std::uint32_t rva) -> std::uint64_t {
    for (const PeSection& section : sections) {
      const std::uint32_t span = std::max(section.virtualSize, section.rawSize);
      if (rva >= section.virtualAddress && rva - section.virtualAddress < span &&
          rva - section.virtualAddress < section.rawSize) {
        return std::uint64_t{section.rawOffset} + (rva - section.virtualAddress);
      }
    }
    Refuse("its export table points outside its sections");
  };
  // The export table is the first data directory of a PE32+ optional header.
  constexpr std::uint64_t kDirectoryCount = 108;
  // The directory count sits at 108 and the export entry (RVA, then size) at 112, so the optional
  // header needs at least 120 bytes. A count of 0 means there are no directories.
  constexpr std::uint64_t kExportDirectory = 112;
  if (optionalSize < kExportDirectory + 8 ||
      file.Read<std::uint32_t>(optional + kDirectoryCount, "the optional header") == 0) {
    return image;
  }
  const auto exportRva = file.Read<std::uint32_t>(optional + kExportDirectory, "the optional header");
  // An export RVA of 0 means the DLL exports nothing.
  if (exportRva == 0) {
    return image;
  }
  const std::uint64_t exports = fileOffset(exportRva);
  // NumberOfNames at 24 and AddressOfNames at 32 of the export directory. Read checks each against
  // the file, since fileOffset placed only the directory's start.
  const auto nameCount = file.Read<std::uint32_t>(exports + 24, "the export table");
  const std::uint64_t namePointers = fileOffset(file.Read<std::uint32_t>(exports + 32, "the export table"));
  // Four times a 32-bit count fits in 64 bits. The whole name pointer table is checked once,
  // before the loop.
  file.RequireRange(namePointers, std::uint64_t{4} * nameCount, "the export name table");
  for (std::uint32_t i = 0; i < nameCount; ++i) {
    const std::uint64_t name =
        fileOffset(file.Read<std::uint32_t>(namePointers + std::uint64_t{4} * i, "an export name"));
    // Each name is bounded by the file's end rather than its section's, and an unterminated or
    // empty name is left out.
    const std::string_view text = file.Name(name, file.Size());
    if (!text.empty()) {
      image.exports.emplace(text);
    }
  }
  return image;
}

}  // namespace

// Chosen at compile time: Windows builds load PE DLLs, and all others load ELF shared objects.
ModuleFormat NativeModuleFormat() {
#ifdef _WIN32
  return ModuleFormat::kPe;
#else
  return ModuleFormat::kElf;
#endif
}

ModuleImage InspectModuleImage(std::string_view bytes, ModuleFormat format) {
  // An empty file is refused with its own reason, before a header read would report it as cut
  // short.
  if (bytes.empty()) {
    Refuse("it is empty");
  }
  const Bytes file(bytes);
  // Any format other than kElf is read as PE.
  return format == ModuleFormat::kElf ? InspectElf(file) : InspectPe(file);
}

}  // namespace simserver
