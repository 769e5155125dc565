# The Windows build's dependencies, from Debian packages only (spdlog is the
# host's, header-only: HostSpdlog.cmake). Header-only libraries (nlohmann/json,
# Asio, CLI11) are target-neutral; they are linked into one include folder of
# their own so that /usr/include (glibc's headers) never reaches the Windows
# compiler. GoogleTest is compiled from the sources Debian ships in
# /usr/src/googletest.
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

# Built only when a test links it; it defines the GTest:: targets itself.
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL SYSTEM)

# The wrapper CTest runs every Windows program through: Wine, on this build's
# own prefix, quiet.
set(BRACKWATER_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# lld's mingw driver knows --whole-archive but not the --push-state that
# CMake's WHOLE_ARCHIVE link feature writes for this platform.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE
    "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
