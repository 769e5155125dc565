// What every module needs for RTTI: the virtual table each of the
// compiler's type descriptors points at (type_info's), and the root of the
// module's cache of undecorated names that type_info::name() fills
// (vcruntime140.dll keeps the cache; the module frees it when it unloads).
//
// The compiler emits a class's virtual table only where an object of it is
// constructed, and type_info objects are only ever made by the compiler, so
// the table is laid out here by hand, as MSVC's runtime ships it: an empty
// slot for the complete-object locator, then the one virtual function, the
// scalar deleting destructor (never called: nothing deletes a compiler-made
// type_info).
#include <vcruntime_typeinfo.h>

#include "runtime_internal.h"

type_info::~type_info() noexcept {}

extern "C" void* __cdecl __brackwater_type_info_deleting_destructor(void* self, unsigned) {
  return self;
}

__asm__(
    ".section .rdata,\"dr\"\n"
    ".p2align 3\n"
    ".quad 0\n"
    ".globl \"??_7type_info@@6B@\"\n"
    "\"??_7type_info@@6B@\":\n"
    ".quad __brackwater_type_info_deleting_destructor\n"
    ".text\n");

// An interlocked singly linked list head (SLIST_HEADER), 16 bytes aligned.
struct alignas(16) __type_info_node {
  unsigned long long list[2];
};
__type_info_node __type_info_root_node{};

extern "C" void __cdecl __brackwater_type_info_cleanup(void) {
  __std_type_info_destroy_list(&__type_info_root_node);
}
