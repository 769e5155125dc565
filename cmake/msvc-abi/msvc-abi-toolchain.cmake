# Cross-compiles for 64-bit Windows with MSVC's ABI, as the real host is
# built: clang-cl (Clang 16, reading MSVC's dialect as MSVC 19.39), lld-link
# and llvm-lib, MSVC's own C++ standard library (the pinned microsoft/STL at
# the host's version), the UCRT and Windows SDK headers as Wine provides
# them, and the part only MSVC ships (its vcruntime headers and static
# runtime) from this project's msvc-runtime/. Programs run here under Wine.
#
# What is searched, in order (/imsvc: system headers, warnings off):
#   msvc-runtime/include        stand-ins for MSVC's vcruntime headers
#   cmake/msvc-abi/wine-overlays  corrections to Wine's headers where the UCRT
#                               and the Windows SDK differ from them
#   <STL>/stl/inc               MSVC's C++ standard library
#   Wine's msvcrt and windows   the UCRT and the Windows SDK
# /X: nothing else, neither INCLUDE nor Linux's /usr/include.
#
# Linking is MSVC's: every object names its libraries itself (/MD names
# msvcrt.lib and oldnames.lib, the STL names msvcprt.lib), and the linker
# finds them in this build's library folder (msvc-abi/lib), where
# MsvcAbiLibraries.cmake puts the import libraries it generates from the
# DLLs' real export lists and msvc-runtime/ puts the static parts it builds.
#
# The STL's folder: the cache variable MSVC_STL_DIR, else what
# scripts/msvc-stl-tree finds (MSVC_STL_DIR in the environment, else
# ../shared/msvc-stl beside the repository).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10.0)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(BRACKWATER_MSVC_ABI ON)
set(BRACKWATER_MSVC_ABI_DIR "${CMAKE_CURRENT_LIST_DIR}")
get_filename_component(BRACKWATER_MSVC_ABI_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)

set(CMAKE_C_COMPILER clang-cl-16)
set(CMAKE_CXX_COMPILER clang-cl-16)
set(CMAKE_LINKER lld-link-16)
set(CMAKE_AR llvm-lib-16)
set(CMAKE_RC_COMPILER llvm-rc-16)
set(CMAKE_MT llvm-mt-16)
set(BRACKWATER_DLLTOOL llvm-dlltool-16)
set(BRACKWATER_OBJDUMP llvm-objdump-16)
set(BRACKWATER_READOBJ llvm-readobj-16)
set(BRACKWATER_UNDNAME llvm-undname-16)
set(BRACKWATER_NM llvm-nm-16)

# The STL, found once and kept in the cache (try_compile projects inherit it).
if(NOT MSVC_STL_DIR)
  execute_process(COMMAND "${BRACKWATER_MSVC_ABI_SOURCE_DIR}/scripts/msvc-stl-tree"
                  OUTPUT_VARIABLE found ERROR_VARIABLE problem RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${problem}")
  endif()
  set(MSVC_STL_DIR "${found}" CACHE PATH "The microsoft/STL tree (holding stl/inc) the MSVC-ABI build compiles with")
endif()
set(ENV{MSVC_STL_DIR} "${MSVC_STL_DIR}")  # for try_compile's own toolchain pass

set(BRACKWATER_WINE_INCLUDE /usr/include/wine/wine)
set(BRACKWATER_WINE_DLLS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
# What Windows' DLLs export, as mingw-w64's import libraries list it.
set(BRACKWATER_WINDOWS_EXPORT_LISTS /usr/x86_64-w64-mingw32/lib)
set(BRACKWATER_MSVC_ABI_INCLUDES
    "${BRACKWATER_MSVC_ABI_SOURCE_DIR}/msvc-runtime/include"
    "${CMAKE_CURRENT_LIST_DIR}/wine-overlays"
    "${MSVC_STL_DIR}/stl/inc"
    "${BRACKWATER_WINE_INCLUDE}/msvcrt"
    "${BRACKWATER_WINE_INCLUDE}/windows")

# The platform's compile flags, as a list (RealHostRecipe.cmake prints them
# as a command). -fms-compatibility-version: the compiler the host is built
# with. _USE_STD_VECTOR_ALGORITHMS=0: the STL's vectorized algorithms live in
# a source Clang does not compile (AVX intrinsics outside target attributes);
# its headers then use their plain loops, with the same layouts.
set(BRACKWATER_MSVC_ABI_COMPILE_FLAGS --target=x86_64-pc-windows-msvc -fms-compatibility-version=19.39 /X
    -D_USE_STD_VECTOR_ALGORITHMS=0)
foreach(folder IN LISTS BRACKWATER_MSVC_ABI_INCLUDES)
  list(APPEND BRACKWATER_MSVC_ABI_COMPILE_FLAGS "/imsvc${folder}")
endforeach()
list(JOIN BRACKWATER_MSVC_ABI_COMPILE_FLAGS " " flags)
set(CMAKE_C_FLAGS_INIT "${flags}")
# /permissive-: standard C++ with two-phase name lookup (clang-cl, like MSVC,
# otherwise parses template bodies only where they are used, and the lock
# analysis then loses their REQUIRES).
set(CMAKE_CXX_FLAGS_INIT "${flags} /EHsc /utf-8 /Zc:__cplusplus /permissive-")

# The libraries every object names; no manifest (nothing here needs one).
set(BRACKWATER_MSVC_ABI_LIBRARY_DIR "${CMAKE_BINARY_DIR}/msvc-abi/lib")
set(link_flags "/libpath:\"${BRACKWATER_MSVC_ABI_LIBRARY_DIR}\" /manifest:no")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link_flags}")
# Only what a program names itself, not CMake's list of Windows libraries.
set(CMAKE_C_STANDARD_LIBRARIES "kernel32.lib" CACHE STRING "" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "kernel32.lib" CACHE STRING "" FORCE)

# Compiler checks compile only: nothing links before the build has made its
# runtime and import libraries.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MSVC_STL_DIR)
# So a check that a library has a function proves nothing: Windows threads
# need no library, and FindThreads must not go looking for pthreads.
foreach(check CMAKE_HAVE_LIBC_PTHREAD CMAKE_HAVE_PTHREADS_CREATE CMAKE_HAVE_PTHREAD_CREATE THREADS_HAVE_PTHREAD_ARG)
  set(${check} FALSE CACHE INTERNAL "Windows threads need no library")
endforeach()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH "${BRACKWATER_MSVC_ABI_LIBRARY_DIR}")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run.sh")
