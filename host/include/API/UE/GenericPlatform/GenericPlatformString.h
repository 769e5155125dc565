// UTF-8 to TCHAR text, converted by the host (FUTF8ToTCHAR calls it), by the
// engine's rules:
// - well-formed UTF-8 converts character for character; on Windows a
//   character past U+FFFF becomes a surrogate pair;
// - whatever does not decode becomes one '?': a byte that cannot start a
//   sequence; a sequence cut short, together with the byte that cut it (that
//   byte is not read again); an overlong form, an encoded surrogate, U+FFFE,
//   U+FFFF or a value past U+10FFFF as a whole; the obsolete five- and
//   six-byte forms, read to their length;
// - the end of the range inside a sequence cuts it short.
//
// Usage:
//   const int32 units = UE::Core::Private::GetConvertedLength((WIDECHAR*)nullptr, bytes, count);
//   WIDECHAR* end = UE::Core::Private::Convert(buffer, units, bytes, count);
#pragma once

#include "API/Base.h"
#include "API/UE/HAL/Platform.h"

namespace UE::Core::Private {

// How many units converting `SrcLen` bytes of `Src` writes; `Dest` only
// chooses the overload.
ARK_API int32 GetConvertedLength(const WIDECHAR* Dest, const UTF8CHAR* Src, int32 SrcLen);

// Converts `SrcLen` bytes of `Src` into at most `DestLen` units at `Dest`.
// Returns the position after the last unit written, or null when `DestLen`
// units were not enough for all of it.
ARK_API WIDECHAR* Convert(WIDECHAR* Dest, int32 DestLen, const UTF8CHAR* Src, int32 SrcLen);

}  // namespace UE::Core::Private
