# What the MSVC-ABI build needs before any target of the project: the
# libraries every object names (the import libraries, generated now; the
# runtime's static parts, built first), the header-only libraries from
# Debian's packages, GoogleTest compiled from Debian's sources, and the
# wrapper that runs programs under Wine.
include("${CMAKE_CURRENT_LIST_DIR}/MsvcAbiLibraries.cmake")
brackwater_generate_msvc_abi_import_libraries()

# msvcrt.lib and msvcprt.lib, which every object names and the linker finds
# through /libpath, as MSVC's own: no target links them by name, and every
# program and DLL waits for them (brackwater_link_msvc_runtime_first).
add_subdirectory("${PROJECT_SOURCE_DIR}/msvc-runtime" "${CMAKE_BINARY_DIR}/msvc-runtime")

# Makes every executable and DLL of `directory` and below wait for the
# runtime libraries, and link again when they or the import libraries
# change. Called once every target exists.
function(brackwater_link_msvc_runtime_first directory)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      add_dependencies(${target} msvc_runtime msvc_stl_import)
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
        "$<TARGET_FILE:msvc_runtime>" "$<TARGET_FILE:msvc_stl_import>"
        "${BRACKWATER_MSVC_ABI_LIBRARY_DIR}/import-libraries.stamp")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    brackwater_link_msvc_runtime_first("${subdirectory}")
  endforeach()
endfunction()

# Header-only libraries (nlohmann/json, Asio, CLI11) are target-neutral; they
# are linked into one include folder of their own so that /usr/include
# (glibc's headers) never reaches the Windows compiler.
set(BRACKWATER_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
# Made afresh: nothing else of /usr/include may linger in it.
file(REMOVE_RECURSE ${BRACKWATER_THIRD_PARTY_INCLUDE})
file(MAKE_DIRECTORY ${BRACKWATER_THIRD_PARTY_INCLUDE})
foreach(entry nlohmann asio asio.hpp CLI)
  if(NOT EXISTS /usr/include/${entry})
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${entry} ${BRACKWATER_THIRD_PARTY_INCLUDE}/${entry} SYMBOLIC)
endforeach()
set(ASIO_INCLUDE_DIR ${BRACKWATER_THIRD_PARTY_INCLUDE} CACHE PATH "Asio headers" FORCE)
set(CLI11_INCLUDE_DIR ${BRACKWATER_THIRD_PARTY_INCLUDE} CACHE PATH "CLI11 headers" FORCE)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${BRACKWATER_THIRD_PARTY_INCLUDE})

# Built only when a test links it; it defines the GTest:: targets itself. On
# the shared runtime (/MD) like everything else: GoogleTest would otherwise
# pick the static one.
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL SYSTEM)

# The wrapper CTest runs every Windows program through: Wine, on this build's
# own prefix, quiet.
set(BRACKWATER_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
