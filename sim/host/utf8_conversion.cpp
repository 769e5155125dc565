// UTF-8 to TCHAR text, as the engine converts it (the rules are in
// GenericPlatform/GenericPlatformString.h): the host exports the conversion,
// and FUTF8ToTCHAR in every module calls it.
#include <cstdint>
#include <limits>

#include <GenericPlatform/GenericPlatformString.h>

namespace {

constexpr char32_t kBogus = U'?';

// A counted range of UTF-8 bytes, read front to back.
class ByteReader {
 public:
  ByteReader(const UTF8CHAR* bytes, int32 count) : next_(bytes), end_(bytes + (count > 0 ? count : 0)) {}
  bool AtEnd() const { return next_ == end_; }
  unsigned char Take() { return static_cast<unsigned char>(*next_++); }

 private:
  const UTF8CHAR* next_;
  const UTF8CHAR* end_;
};

bool IsSurrogate(char32_t value) {
  return value >= 0xD800 && value <= 0xDFFF;
}

// One character, advancing past every byte it used; kBogus for what does not
// decode. A byte that breaks a sequence is used up with it.
char32_t ReadCharacter(ByteReader& in) {
  const unsigned char lead = in.Take();
  if (lead < 0x80) {
    return lead;
  }
  if (lead < 0xC0) {
    return kBogus;
  }
  // The continuation bytes the lead announces: 1 to 3, and 4 or 5 for the
  // obsolete forms, which are read to their length and decode to nothing.
  const int trailing = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
  char32_t value = lead & (0x7F >> (trailing + 1));
  for (int index = 0; index < trailing; ++index) {
    if (in.AtEnd()) {
      return kBogus;
    }
    const unsigned char next = in.Take();
    if ((next & 0xC0) != 0x80) {
      return kBogus;
    }
    value = (value << 6) | (next & 0x3F);
  }
  switch (trailing) {
    case 1:
      return value >= 0x80 ? value : kBogus;
    case 2:
      return value >= 0x800 && value <= 0xFFFD && !IsSurrogate(value) ? value : kBogus;
    case 3:
      return value >= 0x10000 && value <= 0x10FFFF ? value : kBogus;
    default:
      return kBogus;
  }
}

// Decodes `count` bytes into at most `room` units at `out` (null: counts
// only). Returns the units written, or -1 when `room` ran out first.
int32 Decode(const UTF8CHAR* bytes, int32 count, WIDECHAR* out, int32 room) {
  ByteReader in(bytes, count);
  int32 written = 0;
  const auto put = [&](char32_t unit) {
    if (out != nullptr) {
      out[written] = static_cast<WIDECHAR>(unit);
    }
    ++written;
    --room;
  };
  while (!in.AtEnd()) {
    if (room == 0) {
      return -1;
    }
    char32_t character = ReadCharacter(in);
    if (sizeof(WIDECHAR) == 2 && character >= 0x10000) {
      // A pair where two units fit, else the one unit left gets kBogus.
      if (room >= 2) {
        const char32_t offset = character - 0x10000;
        put(0xD800 + (offset >> 10));
        put(0xDC00 + (offset & 0x3FF));
        continue;
      }
      character = kBogus;
    }
    put(character);
  }
  return written;
}

}  // namespace

namespace UE::Core::Private {

int32 GetConvertedLength(const WIDECHAR* /*Dest*/, const UTF8CHAR* Src, int32 SrcLen) {
  return Decode(Src, SrcLen, nullptr, (std::numeric_limits<int32>::max)());
}

WIDECHAR* Convert(WIDECHAR* Dest, int32 DestLen, const UTF8CHAR* Src, int32 SrcLen) {
  const int32 written = Decode(Src, SrcLen, Dest, DestLen);
  return written < 0 ? nullptr : Dest + written;
}

}  // namespace UE::Core::Private
