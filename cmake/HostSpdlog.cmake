# spdlog::spdlog: the host's own bundled spdlog (0.16.2 with {fmt} 4.1,
# header-only) from ASAAPI_DIR, the one logging library of the plugin, the
# simulated host, the server, the tests and the tools. It is reached as the
# host's headers reach it, <Logger/spdlog/...>, from a folder of this build
# that mirrors Core/Public/Logger/spdlog file by file ({fmt} 4.1 header-only
# includes its .cc files too), and comes in as SYSTEM:
# a third-party header is not ours to keep warning-free.
#
# The mirror is a copy of the pinned files, refreshed only where one differs
# (so a new configure rebuilds nothing), with one change: GCC in C++20
# refuses the constructors that details/registry.h declares with a
# template-id ("registry_t<Mutex>()", no longer valid since C++20), so that
# copy names them by the plain class name. Links instead of copies would not
# do: GCC follows a system header's link to its real folder, and the
# registry.h beside it. The pinned tree itself stays as it is.

set(BRACKWATER_HOST_SPDLOG_SOURCE "${ASAAPI_DIR}/Core/Public/Logger/spdlog")
set(BRACKWATER_HOST_SPDLOG_INCLUDE "${CMAKE_BINARY_DIR}/host-spdlog")
set(mirror "${BRACKWATER_HOST_SPDLOG_INCLUDE}/Logger/spdlog")

file(GLOB_RECURSE headers RELATIVE "${BRACKWATER_HOST_SPDLOG_SOURCE}" "${BRACKWATER_HOST_SPDLOG_SOURCE}/*")
foreach(header IN LISTS headers)
  get_filename_component(folder "${mirror}/${header}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  set(from "${BRACKWATER_HOST_SPDLOG_SOURCE}/${header}")
  if(header STREQUAL "details/registry.h")
    file(READ "${from}" text)
    string(REPLACE "registry_t<Mutex>()" "registry_t()" text "${text}")
    string(REPLACE "registry_t<Mutex>(const" "registry_t(const" text "${text}")
    set(from "${CMAKE_BINARY_DIR}/host-spdlog-registry.h")
    file(WRITE "${from}" "${text}")
  endif()
  file(COPY_FILE "${from}" "${mirror}/${header}" ONLY_IF_DIFFERENT)
endforeach()
if(NOT EXISTS "${mirror}/spdlog.h" OR NOT EXISTS "${mirror}/details/registry.h")
  message(FATAL_ERROR "${BRACKWATER_HOST_SPDLOG_SOURCE} holds no spdlog 0.16.2 (expected spdlog.h and details/registry.h)")
endif()

add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog SYSTEM INTERFACE "${BRACKWATER_HOST_SPDLOG_INCLUDE}")
target_link_libraries(spdlog::spdlog INTERFACE Threads::Threads)
