# BRACKWATER_REAL_HOST=ON (the windows-msvc preset): only the plugin module,
# BrackwaterKit.dll, built by MSVC for the real host (Release|x64: MSVC
# 14.39, C++20, Unicode, the shared runtime /MD, which the std:: types
# crossing into the host need). Nothing simulated is built, nor tests, tools
# or benchmarks.
#
# - The host surface is the host's own headers under ASAAPI_DIR (the include
#   roots, {fmt} and nlohmann/json as RealHostRecipe.cmake gives them) and the
#   module links the host's import library, AsaApi.lib.
# - spdlog, {fmt} and nlohmann/json are the copies the host bundles and the
#   only ones the build can reach: no package is looked up, no folder the
#   compiler searches by itself (INCLUDE, CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES)
#   may hold another copy, Visual Studio's vcpkg integration is off, and
#   host_libraries.cpp checks their versions as compiled.
# - msvc/abi_guard.h, forced first into every file, refuses a Debug runtime,
#   an iterator debug level or the static runtime, all of which break the
#   std::string, std::vector and std::function the host and the module share.

if(NOT WIN32 OR NOT MSVC)
  message(FATAL_ERROR "BRACKWATER_REAL_HOST builds BrackwaterKit.dll with MSVC (the windows-msvc preset). "
                      "The windows preset builds the module against the real host's headers with clang-cl.")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/RealHostRecipe.cmake")
brackwater_real_host_recipe("${ASAAPI_DIR}" "${CMAKE_BINARY_DIR}/real-host-include")

# No other spdlog, {fmt} or nlohmann/json where the compiler looks by itself.
file(TO_CMAKE_PATH "$ENV{INCLUDE}" searched)
list(APPEND searched ${CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES})
set(rivals "")
foreach(folder IN LISTS searched)
  foreach(header spdlog/spdlog.h fmt/format.h nlohmann/json.hpp)
    if(EXISTS "${folder}/${header}")
      list(APPEND rivals "${folder}/${header}")
    endif()
  endforeach()
endforeach()
if(rivals)
  list(JOIN rivals "\n  " named)
  message(FATAL_ERROR "The compiler's own include folders hold libraries the host bundles itself; the module must "
                      "use the host's copies only. Remove these folders from INCLUDE:\n  ${named}")
endif()
set(CMAKE_VS_GLOBALS "VcpkgEnabled=false")

# AsaApi.lib: ASAAPI_LIBRARY, else where a Release|x64 build of the host's
# repository is expected to leave it (out_lib/ or x64/Release/ beside the
# AsaApi folder, the one holding Core/), or kept with the headers, at the
# top of ASAAPI_DIR or under lib/. The pinned tree holds no library to check
# these places against.
find_library(ASAAPI_LIBRARY AsaApi
  PATHS "${ASAAPI_DIR}/../out_lib" "${ASAAPI_DIR}/../x64/Release" "${ASAAPI_DIR}" "${ASAAPI_DIR}/lib"
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT ASAAPI_LIBRARY)
  message(FATAL_ERROR "AsaApi.lib not found beside ASAAPI_DIR='${ASAAPI_DIR}' (out_lib/ or x64/Release/ next to it, "
                      "or in it, or in its lib/): set ASAAPI_LIBRARY to the file")
endif()
message(STATUS "AsaApi import library: ${ASAAPI_LIBRARY}")

find_package(Threads REQUIRED)

# The host surface the plugin compiles against. SYSTEM: the host's headers
# are not ours to keep warning-free.
add_library(host INTERFACE)
target_include_directories(host SYSTEM INTERFACE ${BRACKWATER_REAL_HOST_SYSTEM_INCLUDES})
target_include_directories(host INTERFACE ${BRACKWATER_REAL_HOST_INCLUDES})
target_compile_definitions(host INTERFACE ${BRACKWATER_REAL_HOST_DEFINITIONS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${BRACKWATER_REAL_HOST_INCLUDES})
# spdlog comes through the host's headers (<Logger/Logger.h>): nothing to add.
add_library(spdlog::spdlog INTERFACE IMPORTED)
# What the plugin links to reach the host: the real import library.
add_library(asaapi_sim INTERFACE)
target_link_libraries(asaapi_sim INTERFACE "${ASAAPI_LIBRARY}")

# MSVC's switches from the recipe: the MSVC-ABI Windows build compiles the
# module with the same ones.
add_compile_options(${BRACKWATER_REAL_HOST_MSVC_OPTIONS})

add_subdirectory(src)
target_sources(BrackwaterKit PRIVATE "${CMAKE_CURRENT_LIST_DIR}/host_libraries.cpp")
