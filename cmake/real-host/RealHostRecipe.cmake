# How code is compiled against the real host's headers, in one place for
# everything that does: the MSVC build (RealHost.cmake, MSVC itself), the
# MSVC-ABI Windows build's module (RealHostModule.cmake, clang-cl), and
# compile-against-real-host and the virtual-table check, which run this file
# as a script.
#
# brackwater_real_host_recipe(<asaapi-dir> <generated-dir>) sets, in the
# caller's scope:
#   BRACKWATER_REAL_HOST_SYSTEM_INCLUDES  the host's include roots
#       (Core/Public/API/UE and Core/Public), as a plugin of the host has them
#   BRACKWATER_REAL_HOST_INCLUDES  our forwarders: <fmt/format.h> (which the
#       engine's string header includes) and <nlohmann/json.hpp> mean the
#       copies the host bundles (Logger/spdlog/fmt/bundled, json.hpp 3.10.2)
#   BRACKWATER_REAL_HOST_DEFINITIONS  UNICODE: TCHAR is the wide character
#   BRACKWATER_REAL_HOST_MSVC_OPTIONS  MSVC's switches, the same for MSVC and
#       clang-cl: C++ exceptions (/EHsc), UTF-8 sources, the real
#       __cplusplus, conformance (/permissive-) with template bodies looked up
#       only where they are used (/Zc:twoPhase-: the engine headers use types
#       not yet complete where their templates are defined), and the ABI
#       guard (msvc/abi_guard.h) forced first into every file
#   BRACKWATER_REAL_HOST_CLANG_INCLUDES  for Clang only, searched first:
#       stand-ins for the engine's Clang platform headers, which the host's
#       tree lacks (shims/)
# <generated-dir> receives the json forwarder, which names the host's file.
# C++20 and the shared runtime (/MD) are the builds' own settings.
#
# As a script, it prints that whole recipe for clang-cl as one compiler
# command of the MSVC-ABI toolchain (cmake/msvc-abi/msvc-abi-toolchain.cmake),
# one argument per line, without a source file; with -DPLATFORM_ONLY=ON only
# the compiler and the platform's arguments (its target, MSVC's STL, the
# UCRT and Windows headers):
#   cmake -DASAAPI_DIR=<dir> -DGENERATED_DIR=<dir> [-DPLATFORM_ONLY=ON] -P RealHostRecipe.cmake

set(BRACKWATER_REAL_HOST_RECIPE_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(brackwater_real_host_recipe asaapi_dir generated_dir)
  foreach(needed "Core/Public/API/ARK/Ark.h" "Core/Public/json.hpp" "Core/Public/Logger/spdlog/spdlog.h")
    if(NOT EXISTS "${asaapi_dir}/${needed}")
      message(FATAL_ERROR "'${asaapi_dir}' holds no AsaApi host tree (expected ${needed})")
    endif()
  endforeach()
  # The host's ApiUtils header reaches into Core/Private for its globals.
  if(NOT IS_DIRECTORY "${asaapi_dir}/Core/Private")
    message(FATAL_ERROR "'${asaapi_dir}' lacks Core/Private, which Core/Public includes")
  endif()

  set(forwarder "${generated_dir}/nlohmann/json.hpp")
  set(text "// The host's bundled nlohmann/json, as the host's plugins use it.\n#pragma once\n#include \"${asaapi_dir}/Core/Public/json.hpp\"\n")
  if(EXISTS "${forwarder}")
    file(READ "${forwarder}" current)
  endif()
  if(NOT current STREQUAL text)
    file(WRITE "${forwarder}" "${text}")
  endif()

  set(here "${BRACKWATER_REAL_HOST_RECIPE_DIR}")
  set(BRACKWATER_REAL_HOST_SYSTEM_INCLUDES "${asaapi_dir}/Core/Public/API/UE" "${asaapi_dir}/Core/Public" PARENT_SCOPE)
  set(BRACKWATER_REAL_HOST_INCLUDES "${here}/include" "${generated_dir}" PARENT_SCOPE)
  set(BRACKWATER_REAL_HOST_DEFINITIONS UNICODE _UNICODE PARENT_SCOPE)
  set(BRACKWATER_REAL_HOST_MSVC_OPTIONS /EHsc /utf-8 /Zc:__cplusplus /permissive- /Zc:twoPhase-
                                        "/FI${here}/msvc/abi_guard.h" PARENT_SCOPE)
  set(BRACKWATER_REAL_HOST_CLANG_INCLUDES "${here}/shims" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED ASAAPI_DIR OR NOT DEFINED GENERATED_DIR)
    message(FATAL_ERROR "usage: cmake -DASAAPI_DIR=<dir> -DGENERATED_DIR=<dir> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  include("${CMAKE_CURRENT_LIST_DIR}/../msvc-abi/msvc-abi-toolchain.cmake")
  brackwater_real_host_recipe("${ASAAPI_DIR}" "${GENERATED_DIR}")
  set(command ${CMAKE_CXX_COMPILER} ${BRACKWATER_MSVC_ABI_COMPILE_FLAGS} /MD)
  if(NOT PLATFORM_ONLY)
    list(APPEND command /std:c++20 ${BRACKWATER_REAL_HOST_MSVC_OPTIONS})
    foreach(folder IN LISTS BRACKWATER_REAL_HOST_CLANG_INCLUDES BRACKWATER_REAL_HOST_INCLUDES)
      list(APPEND command "/I${folder}")
    endforeach()
    foreach(folder IN LISTS BRACKWATER_REAL_HOST_SYSTEM_INCLUDES)
      list(APPEND command "/imsvc${folder}")
    endforeach()
    foreach(definition IN LISTS BRACKWATER_REAL_HOST_DEFINITIONS)
      list(APPEND command "/D${definition}")
    endforeach()
  endif()
  list(JOIN command "\n" lines)
  # To standard output: message() writes to standard error.
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${lines}")
endif()
