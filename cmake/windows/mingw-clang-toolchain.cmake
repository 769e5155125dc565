# Cross-compiles for 64-bit Windows on Linux with Debian's packages only:
# clang-14 targeting x86_64-w64-mingw32, linked by lld, against the mingw-w64
# runtime and the GNU C++ library of g++-mingw-w64-x86-64-posix. Binaries run
# here under Wine (through the wine-run.sh wrapper this build writes).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRACKWATER_MINGW_TRIPLE x86_64-w64-mingw32)
set(BRACKWATER_MINGW_SYSROOT /usr/${BRACKWATER_MINGW_TRIPLE})
set(BRACKWATER_MINGW_GCC_DIR /usr/lib/gcc/${BRACKWATER_MINGW_TRIPLE}/12-posix)

set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET ${BRACKWATER_MINGW_TRIPLE})
# GoogleTest's project enables C as well.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_C_COMPILER_TARGET ${BRACKWATER_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER llvm-windres-14)
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
set(CMAKE_SYSROOT ${BRACKWATER_MINGW_SYSROOT})

# The sysroot keeps glibc's headers out; the posix-threads flavour of the
# mingw libstdc++ comes first so <thread> and <mutex> work. -femulated-tls:
# that libstdc++ was built by GCC, whose thread_local variables (those of
# std::call_once, which <future> uses) are emulated ones.
set(CMAKE_CXX_FLAGS_INIT
    "-fms-extensions -femulated-tls -nostdinc++ -isystem ${BRACKWATER_MINGW_GCC_DIR}/include/c++ -isystem ${BRACKWATER_MINGW_GCC_DIR}/include/c++/${BRACKWATER_MINGW_TRIPLE}")
set(CMAKE_C_FLAGS_INIT "-fms-extensions")
# Static runtime: every binary runs from the build folder under Wine without
# copying libstdc++ or winpthreads DLLs next to it. -pthread: the posix-threads
# libstdc++ needs winpthreads in every program, also one that starts no thread.
set(BRACKWATER_MINGW_LINK_FLAGS "-fuse-ld=lld -static -pthread -L${BRACKWATER_MINGW_GCC_DIR}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${BRACKWATER_MINGW_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${BRACKWATER_MINGW_LINK_FLAGS}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${BRACKWATER_MINGW_LINK_FLAGS}")

set(CMAKE_FIND_ROOT_PATH ${BRACKWATER_MINGW_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
# Header-only libraries come through windows/Dependencies.cmake, never from
# /usr/include itself (it holds glibc's headers).
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
