# How code is compiled against the real host's headers, in one place for
# everything that does: the Windows build's real-header module
# (RealHostModule.cmake), the MSVC build (RealHost.cmake), and
# compile-against-real-host, which runs this file as a script.
#
# brackwater_real_host_recipe(<asaapi-dir> <generated-dir>) sets, in the
# caller's scope:
#   BRACKWATER_REAL_HOST_SYSTEM_INCLUDES  the host's include roots
#       (Core/Public/API/UE and Core/Public), as a plugin of the host has them
#   BRACKWATER_REAL_HOST_INCLUDES  our forwarders: <fmt/format.h> (which the
#       engine's string header includes) and <nlohmann/json.hpp> mean the
#       copies the host bundles (Logger/spdlog/fmt/bundled, json.hpp 3.10.2)
#   BRACKWATER_REAL_HOST_DEFINITIONS  UNICODE: TCHAR is the wide character
# and, for Clang reading the headers as MSVC does (the host is built with
# MSVC 19.39):
#   BRACKWATER_REAL_HOST_CLANG_OPTIONS  MSVC's dialect and lenience; template
#       bodies parsed only when instantiated, since the engine headers use
#       types not yet complete there; __GNUC__ back for mingw's headers; a
#       forced prelude of what MSVC provides before any header
#   BRACKWATER_REAL_HOST_CLANG_INCLUDES  stand-ins for what the host's tree
#       lacks or mingw spells differently (shims/), searched first
#   BRACKWATER_REAL_HOST_CLANG_STANDARD  gnu++20: libstdc++ keeps __int128
#       for the engine's type traits only with GNU extensions
# <generated-dir> receives the json forwarder, which names the host's file.
#
# The platform (target, sysroot, mingw-w64 libstdc++) is the Windows
# toolchain's (cmake/windows/mingw-clang-toolchain.cmake).
#
# As a script, it prints that whole recipe as one compiler command, one
# argument per line, without a source file; with -DPLATFORM_ONLY=ON only the
# compiler and the platform's arguments:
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
  set(BRACKWATER_REAL_HOST_CLANG_OPTIONS
      -fms-extensions -fms-compatibility -fms-compatibility-version=19.39
      -fdelayed-template-parsing
      -fgnuc-version=4.2.1
      "-include${here}/shims/prelude.h"
      PARENT_SCOPE)
  set(BRACKWATER_REAL_HOST_CLANG_INCLUDES "${here}/shims" PARENT_SCOPE)
  set(BRACKWATER_REAL_HOST_CLANG_STANDARD gnu++20 PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED ASAAPI_DIR OR NOT DEFINED GENERATED_DIR)
    message(FATAL_ERROR "usage: cmake -DASAAPI_DIR=<dir> -DGENERATED_DIR=<dir> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  include("${CMAKE_CURRENT_LIST_DIR}/../windows/mingw-clang-toolchain.cmake")
  brackwater_real_host_recipe("${ASAAPI_DIR}" "${GENERATED_DIR}")
  separate_arguments(platform UNIX_COMMAND "${CMAKE_CXX_FLAGS_INIT}")
  set(command ${CMAKE_CXX_COMPILER} "--target=${CMAKE_CXX_COMPILER_TARGET}" "--sysroot=${CMAKE_SYSROOT}" ${platform})
  if(NOT PLATFORM_ONLY)
    list(APPEND command "-std=${BRACKWATER_REAL_HOST_CLANG_STANDARD}" ${BRACKWATER_REAL_HOST_CLANG_OPTIONS})
    foreach(folder IN LISTS BRACKWATER_REAL_HOST_CLANG_INCLUDES BRACKWATER_REAL_HOST_INCLUDES)
      list(APPEND command "-I${folder}")
    endforeach()
    foreach(folder IN LISTS BRACKWATER_REAL_HOST_SYSTEM_INCLUDES)
      list(APPEND command "-isystem${folder}")
    endforeach()
    foreach(definition IN LISTS BRACKWATER_REAL_HOST_DEFINITIONS)
      list(APPEND command "-D${definition}")
    endforeach()
  endif()
  list(JOIN command "\n" lines)
  # To standard output: message() writes to standard error.
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${lines}")
endif()
