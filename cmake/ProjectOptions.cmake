# Warnings, sanitizers and the helpers that add tests and benchmarks: set in
# one place so every target of the project is built the same way.

set(BRACKWATER_SANITIZER "" CACHE STRING "Sanitizer build: empty, address (ASan+UBSan) or thread (TSan)")
set_property(CACHE BRACKWATER_SANITIZER PROPERTY STRINGS "" address thread)

if(BRACKWATER_SANITIZER STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # The host spdlog's thread-id cache is a thread_local of every plugin module;
  # LeakSanitizer's tracer dies scanning such blocks after many unloads
  # (docs/testing.md), so this build takes the id uncached.
  add_compile_definitions(SPDLOG_DISABLE_TID_CACHING)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(BRACKWATER_SANITIZER STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT BRACKWATER_SANITIZER STREQUAL "")
  message(FATAL_ERROR "Unknown BRACKWATER_SANITIZER '${BRACKWATER_SANITIZER}'")
endif()

# Our own code builds warning-free; third-party headers come in as SYSTEM.
function(brackwater_set_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  endif()
endfunction()

# Lock contracts: Clang checks the thread-safety annotations of
# support/thread_safety.h (and, with -beta, the declared lock order) and fails
# the build when one is broken. Other compilers ignore the annotations.
function(brackwater_check_lock_contracts target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wthread-safety -Wthread-safety-beta -Werror)
  endif()
endfunction()

# brackwater_add_test(<name> SOURCES ... [LIBS ...] [LABELS <label>])
# Each GoogleTest case becomes its own CTest test, so every case runs in a
# fresh process (the plugin keeps process-wide state that dlclose cannot reset).
# One label only: gtest_discover_tests splits a list into separate property
# arguments and silently keeps just the first, which would drop a test from
# the "concurrency" (ThreadSanitizer) run.
function(brackwater_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  list(LENGTH ARG_LABELS label_count)
  if(label_count GREATER 1)
    message(FATAL_ERROR "brackwater_add_test(${name}): give one label, not '${ARG_LABELS}'")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  brackwater_set_warnings(${name})
  # NO_PRETTY_VALUES keeps parameter bytes (pointers included) out of the
  # test names, so names are stable from one build to the next.
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 120)
  # The ThreadSanitizer run builds only what its label runs: every program of
  # that label is a dependency of this one target, so none can be left out.
  if(ARG_LABELS STREQUAL "concurrency")
    if(NOT TARGET concurrency_tests)
      add_custom_target(concurrency_tests)
    endif()
    add_dependencies(concurrency_tests ${name})
  endif()
endfunction()

# brackwater_add_benchmark(<name> SOURCES ... [LIBS ...])
function(brackwater_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
  brackwater_set_warnings(${name})
endfunction()
