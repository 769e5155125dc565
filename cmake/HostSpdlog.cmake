# spdlog::spdlog: the host's own bundled spdlog (0.16.2 with {fmt} 4.1,
# header-only) from ASAAPI_DIR, the one logging library of the plugin, the
# simulated host, the server, the tests and the tools. It is reached as the
# host's headers reach it, <Logger/spdlog/...>, from a folder of this build
# that mirrors Core/Public/Logger/spdlog file by file (the .cc files of
# {fmt} too, which its header-only mode includes), and comes in as SYSTEM: a
# third-party header is not ours to keep warning-free.
#
# The mirror is a copy of the pinned files, refreshed only where one differs
# (so a new configure rebuilds nothing), with one change: GCC in C++20
# refuses the constructors that details/registry.h declares with a
# template-id ("registry_t<Mutex>()", no longer valid since C++20), so that
# copy names them by the plain class name. Links instead of copies would not
# do: GCC follows a system header's link to its real folder, and the
# registry.h beside it. The pinned tree itself stays as it is.

# Copies the spdlog folder `source` to `destination`, the one change made.
function(brackwater_mirror_host_spdlog source destination)
  file(GLOB_RECURSE entries RELATIVE "${source}" "${source}/*")
  foreach(entry IN LISTS entries)
    get_filename_component(folder "${destination}/${entry}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    set(from "${source}/${entry}")
    if(entry STREQUAL "details/registry.h")
      file(READ "${from}" text)
      string(REPLACE "registry_t<Mutex>()" "registry_t()" text "${text}")
      string(REPLACE "registry_t<Mutex>(const" "registry_t(const" text "${text}")
      set(from "${CMAKE_BINARY_DIR}/host-spdlog-registry.h")
      file(WRITE "${from}" "${text}")
    endif()
    file(COPY_FILE "${from}" "${destination}/${entry}" ONLY_IF_DIFFERENT)
  endforeach()
  if(NOT EXISTS "${destination}/spdlog.h" OR NOT EXISTS "${destination}/details/registry.h")
    message(FATAL_ERROR "${source} holds no spdlog 0.16.2 (expected spdlog.h and details/registry.h)")
  endif()
endfunction()

set(BRACKWATER_HOST_SPDLOG_INCLUDE "${CMAKE_BINARY_DIR}/host-spdlog")
brackwater_mirror_host_spdlog("${ASAAPI_DIR}/Core/Public/Logger/spdlog" "${BRACKWATER_HOST_SPDLOG_INCLUDE}/Logger/spdlog")

add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog SYSTEM INTERFACE "${BRACKWATER_HOST_SPDLOG_INCLUDE}")
target_link_libraries(spdlog::spdlog INTERFACE Threads::Threads)
