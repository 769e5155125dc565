// Processor features as MSVC's runtime reports them to the STL
// (__isa_available, levels of isa_availability.h), and _fltused, which the
// compiler references from every module that uses floating point.
#include <intrin.h>
#include <isa_availability.h>

#include "runtime_internal.h"

extern "C" {

int _fltused = 0x9875;
int __isa_available = __ISA_AVAILABLE_SSE2;  // the x64 baseline

void __cdecl __brackwater_isa_init(void) {
  int registers[4];
  __cpuid(registers, 1);
  const int ecx = registers[2];
  int level = __ISA_AVAILABLE_SSE2;
  if (ecx & (1 << 20)) {
    level = __ISA_AVAILABLE_SSE42;
  }
  const bool avx = (ecx & (1 << 28)) != 0;
  const bool osxsave = (ecx & (1 << 27)) != 0;
  // AVX counts only when the system saves the YMM registers (XCR0 bits 1, 2).
  if (avx && osxsave && (_xgetbv(0) & 6) == 6) {
    level = __ISA_AVAILABLE_AVX;
    __cpuidex(registers, 7, 0);
    if (registers[1] & (1 << 5)) {
      level = __ISA_AVAILABLE_AVX2;
    }
  }
  __isa_available = level;
}

}  // extern "C"
