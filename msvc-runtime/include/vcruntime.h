// Stand-in for MSVC's vcruntime.h, which MSVC does not let anyone ship: the
// macros and types the STL and the UCRT's headers expect from the VC runtime,
// over Wine's UCRT headers. x64 only.
#pragma once
#define _VCRUNTIME_H
#define _VCRT_COMPILER_PREPROCESSOR 1
// Wine's UCRT base: sizes, __int64, _ACRTIMP, time_t, va_list.
#include <corecrt.h>
#include <vadefs.h>

#ifndef _CRT_PACKING
#  define _CRT_PACKING 8
#endif
#ifdef __cplusplus
#  define _CRT_BEGIN_C_HEADER __pragma(pack(push, _CRT_PACKING)) extern "C" {
#  define _CRT_END_C_HEADER \
    }                       \
    __pragma(pack(pop))
#else
#  define _CRT_BEGIN_C_HEADER __pragma(pack(push, _CRT_PACKING))
#  define _CRT_END_C_HEADER __pragma(pack(pop))
#endif
#ifndef _VCRTIMP
#  define _VCRTIMP __declspec(dllimport)
#endif
#ifndef _CRTIMP
#  define _CRTIMP __declspec(dllimport)
#endif
#ifndef _CRTIMP2
#  if defined(CRTDLL2) && defined(_CRTBLD)
#    define _CRTIMP2 __declspec(dllexport)
#  elif defined(_DLL) && !defined(_STATIC_CPPLIB)
#    define _CRTIMP2 __declspec(dllimport)
#  else
#    define _CRTIMP2
#  endif
#endif
#ifndef _HAS_EXCEPTIONS
#  define _HAS_EXCEPTIONS 1
#endif
#define __CRTDECL __cdecl
#define __CLRCALL_PURE_OR_CDECL __cdecl
#define __CLRCALL_OR_CDECL __cdecl
#define __CLR_OR_THIS_CALL
#define __CLRCALL_PURE_OR_STDCALL __stdcall
#define _VCRT_EXPORT_STD
#define _CRT_STRINGIZE_(x) #x
#define _CRT_STRINGIZE(x) _CRT_STRINGIZE_(x)
#define _CRT_WIDE_(s) L##s
#define _CRT_WIDE(s) _CRT_WIDE_(s)
#define _CRT_CONCATENATE_(a, b) a##b
#define _CRT_CONCATENATE(a, b) _CRT_CONCATENATE_(a, b)
#define _CRT_UNPARENTHESIZE_(...) __VA_ARGS__
#define _CRT_UNPARENTHESIZE(...) _CRT_UNPARENTHESIZE_ __VA_ARGS__
#define _VCRT_ALLOCATOR __declspec(allocator)
#define _VCRT_NOALIAS __declspec(noalias)
#define _VCRT_RESTRICT __declspec(restrict)
#define _VCRT_ALIGN(x) __declspec(align(x))
#define _CRT_ALIGN(x) __declspec(align(x))
#define _CRTALLOCATOR __declspec(allocator)
#define _CRTRESTRICT __declspec(restrict)
#define _CRT_GUARDOVERFLOW
#define _CRT_HYBRIDPATCHABLE
#define _CRT_JIT_INTRINSIC
#define _CRT_DEPRECATE_TEXT(t) __declspec(deprecated(t))
#define _CRT_INSECURE_DEPRECATE(r)
#define _CRT_INSECURE_DEPRECATE_MEMORY(r)
#define _CRT_UNUSED(x) (void)x
#define _CRT_HAS_CXX17 1
#define _CRT_HAS_C11 1
#define _CRT_FUNCTIONS_REQUIRED 1
#define _CRT_STATIC_ASSERT(e, m) static_assert(e, m)
#define _CRT_SECURE_CPP_NOTHROW noexcept
#define _VCRT_NOEXCEPT noexcept
#define _CRT_INTERNAL_NONSTDC_NAMES 1
#ifndef _CRT_SECURE_CPP_OVERLOAD_STANDARD_NAMES
#  define _CRT_SECURE_CPP_OVERLOAD_STANDARD_NAMES 0
#endif
#ifndef _CRT_SECURE_CPP_OVERLOAD_SECURE_NAMES
#  define _CRT_SECURE_CPP_OVERLOAD_SECURE_NAMES 0
#endif
#define __crt_countof(a) (sizeof(a) / sizeof(a[0]))
#ifndef _HAS_CXX17
#  if _MSVC_LANG > 201402L
#    define _HAS_CXX17 1
#  else
#    define _HAS_CXX17 0
#  endif
#endif
#ifndef _HAS_CXX20
#  if _HAS_CXX17 && _MSVC_LANG > 201703L
#    define _HAS_CXX20 1
#  else
#    define _HAS_CXX20 0
#  endif
#endif
#ifndef _HAS_CXX23
#  if _HAS_CXX20 && _MSVC_LANG > 202002L
#    define _HAS_CXX23 1
#  else
#    define _HAS_CXX23 0
#  endif
#endif
#define _PGLOBAL
#define _AGLOBAL
#ifndef _MRTIMP2
#  define _MRTIMP2 _CRTIMP2
#endif
#define _MSVC_CONSTEXPR
#ifndef _CRT_SATELLITE_1
#  define _CRT_SATELLITE_1 __declspec(dllimport)
#endif
#ifndef _CRT_SATELLITE_2
#  define _CRT_SATELLITE_2 __declspec(dllimport)
#endif
#ifndef _CRT_SATELLITE_CODECVT_IDS
#  define _CRT_SATELLITE_CODECVT_IDS
#endif
#ifndef _CRT_SATELLITE_CODECVT_IDS_NOIMPORT
#  define _CRT_SATELLITE_CODECVT_IDS_NOIMPORT
#endif
#define _CRT_SECURE_INVALID_PARAMETER(expr) _invalid_parameter_noinfo_noreturn()
#ifndef _HAS_NODISCARD
#  define _HAS_NODISCARD 1
#endif
#if _HAS_NODISCARD
#  define _NODISCARD [[nodiscard]]
#else
#  define _NODISCARD
#endif

#ifdef __cplusplus
namespace std {
typedef decltype(__nullptr) nullptr_t;
}
using ::std::nullptr_t;
#endif

_CRT_BEGIN_C_HEADER
_ACRTIMP __declspec(noreturn) void __cdecl _invalid_parameter_noinfo_noreturn(void);
_ACRTIMP void __cdecl _invalid_parameter_noinfo(void);
void __cdecl __security_init_cookie(void);
void __cdecl __security_check_cookie(uintptr_t _StackCookie);
extern uintptr_t __security_cookie;
_CRT_END_C_HEADER
