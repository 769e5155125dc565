// Overlay on Wine's math.h: what the UCRT's math.h declares and Wine's lacks
// (long double = double functions, float forms, the C99 classification
// functions as the UCRT declares them for C++).
#pragma once
#include_next <math.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef float float_t;
typedef double double_t;
_ACRTIMP double __cdecl erfc(double);
_ACRTIMP float __cdecl erfcf(float);
_ACRTIMP double __cdecl hypot(double, double);
/* not exported by Wine's ucrtbase: hypotf */
_ACRTIMP double __cdecl fma(double, double, double);
_ACRTIMP float __cdecl fmaf(float, float, float);
_ACRTIMP long __cdecl lrint(double);
_ACRTIMP long __cdecl lrintf(float);
_ACRTIMP long long __cdecl llrint(double);
_ACRTIMP long long __cdecl llrintf(float);
_ACRTIMP long __cdecl lround(double);
_ACRTIMP long __cdecl lroundf(float);
_ACRTIMP long long __cdecl llround(double);
_ACRTIMP long long __cdecl llroundf(float);
_ACRTIMP double __cdecl nan(const char*);
_ACRTIMP float __cdecl nanf(const char*);
_ACRTIMP double __cdecl nexttoward(double, long double);
_ACRTIMP float __cdecl nexttowardf(float, long double);
_ACRTIMP int __cdecl _dpcomp(double, double);
_ACRTIMP int __cdecl _fdpcomp(float, float);
static __inline long double __cdecl acosl(long double x) {
  return acos((double)x);
}
static __inline long double __cdecl acoshl(long double x) {
  return acosh((double)x);
}
static __inline long double __cdecl asinl(long double x) {
  return asin((double)x);
}
static __inline long double __cdecl asinhl(long double x) {
  return asinh((double)x);
}
static __inline long double __cdecl atanl(long double x) {
  return atan((double)x);
}
static __inline long double __cdecl atanhl(long double x) {
  return atanh((double)x);
}
static __inline long double __cdecl cbrtl(long double x) {
  return cbrt((double)x);
}
static __inline long double __cdecl ceill(long double x) {
  return ceil((double)x);
}
static __inline long double __cdecl cosl(long double x) {
  return cos((double)x);
}
static __inline long double __cdecl coshl(long double x) {
  return cosh((double)x);
}
static __inline long double __cdecl erfl(long double x) {
  return erf((double)x);
}
static __inline long double __cdecl erfcl(long double x) {
  return erfc((double)x);
}
static __inline long double __cdecl expl(long double x) {
  return exp((double)x);
}
static __inline long double __cdecl exp2l(long double x) {
  return exp2((double)x);
}
static __inline long double __cdecl expm1l(long double x) {
  return expm1((double)x);
}
static __inline long double __cdecl fabsl(long double x) {
  return fabs((double)x);
}
static __inline long double __cdecl floorl(long double x) {
  return floor((double)x);
}
static __inline long double __cdecl lgammal(long double x) {
  return lgamma((double)x);
}
static __inline long double __cdecl logl(long double x) {
  return log((double)x);
}
static __inline long double __cdecl log10l(long double x) {
  return log10((double)x);
}
static __inline long double __cdecl log1pl(long double x) {
  return log1p((double)x);
}
static __inline long double __cdecl log2l(long double x) {
  return log2((double)x);
}
static __inline long double __cdecl logbl(long double x) {
  return logb((double)x);
}
static __inline long double __cdecl nearbyintl(long double x) {
  return nearbyint((double)x);
}
static __inline long double __cdecl rintl(long double x) {
  return rint((double)x);
}
static __inline long double __cdecl roundl(long double x) {
  return round((double)x);
}
static __inline long double __cdecl sinl(long double x) {
  return sin((double)x);
}
static __inline long double __cdecl sinhl(long double x) {
  return sinh((double)x);
}
static __inline long double __cdecl sqrtl(long double x) {
  return sqrt((double)x);
}
static __inline long double __cdecl tanl(long double x) {
  return tan((double)x);
}
static __inline long double __cdecl tanhl(long double x) {
  return tanh((double)x);
}
static __inline long double __cdecl tgammal(long double x) {
  return tgamma((double)x);
}
static __inline long double __cdecl truncl(long double x) {
  return trunc((double)x);
}
static __inline long double __cdecl atan2l(long double x, long double y) {
  return atan2((double)x, (double)y);
}
static __inline long double __cdecl copysignl(long double x, long double y) {
  return copysign((double)x, (double)y);
}
static __inline long double __cdecl fdiml(long double x, long double y) {
  return fdim((double)x, (double)y);
}
static __inline long double __cdecl fmaxl(long double x, long double y) {
  return fmax((double)x, (double)y);
}
static __inline long double __cdecl fminl(long double x, long double y) {
  return fmin((double)x, (double)y);
}
static __inline long double __cdecl fmodl(long double x, long double y) {
  return fmod((double)x, (double)y);
}
static __inline long double __cdecl hypotl(long double x, long double y) {
  return hypot((double)x, (double)y);
}
static __inline long double __cdecl nextafterl(long double x, long double y) {
  return nextafter((double)x, (double)y);
}
static __inline long double __cdecl powl(long double x, long double y) {
  return pow((double)x, (double)y);
}
static __inline long double __cdecl remainderl(long double x, long double y) {
  return remainder((double)x, (double)y);
}
static __inline long double __cdecl fmal(long double x, long double y, long double z) {
  return fma((double)x, (double)y, (double)z);
}
static __inline long double __cdecl remquol(long double x, long double y, int* q) {
  return remquo((double)x, (double)y, q);
}
static __inline long double __cdecl scalbnl(long double x, int e) {
  return scalbn((double)x, e);
}
static __inline long double __cdecl scalblnl(long double x, long e) {
  return scalbln((double)x, e);
}
static __inline int __cdecl ilogbl(long double x) {
  return ilogb((double)x);
}
static __inline long __cdecl lrintl(long double x) {
  return lrint((double)x);
}
static __inline long long __cdecl llrintl(long double x) {
  return llrint((double)x);
}
static __inline long __cdecl lroundl(long double x) {
  return lround((double)x);
}
static __inline long long __cdecl llroundl(long double x) {
  return llround((double)x);
}
static __inline long double __cdecl nanl(const char* s) {
  return nan(s);
}
static __inline long double __cdecl nexttowardl(long double x, long double y) {
  return nexttoward((double)x, y);
}
static __inline long double __cdecl frexpl(long double x, int* e) {
  return frexp((double)x, e);
}
static __inline long double __cdecl ldexpl(long double x, int e) {
  return ldexp((double)x, e);
}
static __inline long double __cdecl modfl(long double x, long double* ip) {
  double d;
  double r = modf((double)x, &d);
  *ip = d;
  return r;
}
#ifdef __cplusplus
}
extern "C++" {
#  undef fpclassify
#  undef signbit
#  undef isnan
#  undef isinf
#  undef isfinite
#  undef isnormal
#  undef isgreater
#  undef isgreaterequal
#  undef isless
#  undef islessequal
#  undef islessgreater
#  undef isunordered
inline int fpclassify(float x) noexcept {
  return _fdclass(x);
}
inline int fpclassify(double x) noexcept {
  return _dclass(x);
}
inline int fpclassify(long double x) noexcept {
  return _dclass((double)x);
}
template <class T>
inline bool signbit(T x) noexcept {
  return __builtin_signbit(x);
}
template <class T>
inline bool isnan(T x) noexcept {
  return __builtin_isnan(x);
}
template <class T>
inline bool isinf(T x) noexcept {
  return __builtin_isinf(x);
}
template <class T>
inline bool isfinite(T x) noexcept {
  return __builtin_isfinite(x);
}
template <class T>
inline bool isnormal(T x) noexcept {
  return __builtin_isnormal(x);
}
template <class T, class U>
inline bool isgreater(T x, U y) noexcept {
  return __builtin_isgreater(x, y);
}
template <class T, class U>
inline bool isgreaterequal(T x, U y) noexcept {
  return __builtin_isgreaterequal(x, y);
}
template <class T, class U>
inline bool isless(T x, U y) noexcept {
  return __builtin_isless(x, y);
}
template <class T, class U>
inline bool islessequal(T x, U y) noexcept {
  return __builtin_islessequal(x, y);
}
template <class T, class U>
inline bool islessgreater(T x, U y) noexcept {
  return __builtin_islessgreater(x, y);
}
template <class T, class U>
inline bool isunordered(T x, U y) noexcept {
  return __builtin_isunordered(x, y);
}
}
#endif
