// Stand-in for MSVC's vcruntime_new.h: the global allocation functions as
// MSVC declares them (this runtime defines them: src/operator_new.cpp),
// std::nothrow_t, std::align_val_t, and the placement forms.
#pragma once
#include <vcruntime.h>
#ifdef __cplusplus
#  pragma pack(push, _CRT_PACKING)
extern "C++" {
namespace std {
enum class align_val_t : size_t {};
struct nothrow_t {
  explicit nothrow_t() = default;
};
extern nothrow_t const nothrow;
}  // namespace std
_VCRT_ALLOCATOR void* __cdecl operator new(size_t _Size);
_VCRT_ALLOCATOR void* __cdecl operator new(size_t _Size, std::nothrow_t const&) noexcept;
_VCRT_ALLOCATOR void* __cdecl operator new[](size_t _Size);
_VCRT_ALLOCATOR void* __cdecl operator new[](size_t _Size, std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block) noexcept;
void __cdecl operator delete(void* _Block, std::nothrow_t const&) noexcept;
void __cdecl operator delete[](void* _Block) noexcept;
void __cdecl operator delete[](void* _Block, std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block, size_t _Size) noexcept;
void __cdecl operator delete[](void* _Block, size_t _Size) noexcept;
_VCRT_ALLOCATOR void* __cdecl operator new(size_t _Size, std::align_val_t _Al);
_VCRT_ALLOCATOR void* __cdecl operator new(size_t _Size, std::align_val_t _Al, std::nothrow_t const&) noexcept;
_VCRT_ALLOCATOR void* __cdecl operator new[](size_t _Size, std::align_val_t _Al);
_VCRT_ALLOCATOR void* __cdecl operator new[](size_t _Size, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block, std::align_val_t _Al) noexcept;
void __cdecl operator delete(void* _Block, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __cdecl operator delete[](void* _Block, std::align_val_t _Al) noexcept;
void __cdecl operator delete[](void* _Block, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __cdecl operator delete(void* _Block, size_t _Size, std::align_val_t _Al) noexcept;
void __cdecl operator delete[](void* _Block, size_t _Size, std::align_val_t _Al) noexcept;
#  ifndef __PLACEMENT_NEW_INLINE
#    define __PLACEMENT_NEW_INLINE
inline void* __cdecl operator new(size_t, void* _Where) noexcept {
  return _Where;
}
inline void __cdecl operator delete(void*, void*) noexcept {}
#  endif
#  ifndef __PLACEMENT_VEC_NEW_INLINE
#    define __PLACEMENT_VEC_NEW_INLINE
inline void* __cdecl operator new[](size_t, void* _Where) noexcept {
  return _Where;
}
inline void __cdecl operator delete[](void*, void*) noexcept {}
#  endif
}
#  pragma pack(pop)
#endif
