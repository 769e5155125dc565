# BRACKWATER_REAL_HOST=ON: only the plugin module, built for the real host.
# The host surface is the host's own public headers (include roots Core/Public
# and Core/Public/API/UE under ASAAPI_DIR) and the module links the host's
# import library AsaApi.lib; spdlog and {fmt} are the copies the host bundles
# under Logger/. Nothing simulated is built, nor tests, tools or benchmarks.
#
# With MSVC (the windows-msvc preset) this builds BrackwaterKit.dll. With any
# other compiler it only configures: scripts/check-real-host uses such a
# configure (as for Windows) to learn which files make up the module.
# ASAAPI_DIR (AsaApiTree.cmake) is the host's folder: Core/Public and, for
# MSVC, AsaApi.lib.

if(NOT WIN32)
  message(FATAL_ERROR "The real host is Windows only: configure BRACKWATER_REAL_HOST for Windows")
endif()

find_package(Threads REQUIRED)

# The host surface the plugin compiles against. SYSTEM: the host's headers are
# not ours to keep warning-free.
add_library(host INTERFACE)
target_include_directories(host SYSTEM INTERFACE
  "${ASAAPI_DIR}/Core/Public/API/UE"
  "${ASAAPI_DIR}/Core/Public")
# TCHAR is the wide character, as in the host's own build.
target_compile_definitions(host INTERFACE UNICODE _UNICODE)
# The engine headers include <fmt/format.h>, meaning the {fmt} bundled with
# the host's spdlog.
target_include_directories(host SYSTEM INTERFACE "${CMAKE_CURRENT_LIST_DIR}/include")

# The library the plugin links to reach the host: the real import library.
add_library(asaapi_sim INTERFACE)
# The host's spdlog (0.16.2, with {fmt} 4.1) comes through the host's headers
# (<Logger/Logger.h>); there is nothing more to link.
add_library(spdlog::spdlog INTERFACE IMPORTED)

if(MSVC)
  find_library(ASAAPI_LIBRARY AsaApi
    HINTS "${ASAAPI_DIR}"
    PATH_SUFFIXES lib Lib x64/Release Release
    NO_DEFAULT_PATH)
  if(NOT ASAAPI_LIBRARY)
    message(FATAL_ERROR "AsaApi.lib not found under ASAAPI_DIR='${ASAAPI_DIR}': set ASAAPI_LIBRARY to its path")
  endif()
  target_link_libraries(asaapi_sim INTERFACE "${ASAAPI_LIBRARY}")
  # nlohmann/json is the plugin's own dependency (for instance from vcpkg).
  find_package(nlohmann_json 3.10 REQUIRED)
else()
  message(STATUS "Real host: configured for the module's file list only (building needs MSVC)")
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
endif()

add_subdirectory(src)

if(MSVC)
  # /EHsc: the host's headers throw and catch C++ exceptions; /utf-8: the
  # sources are UTF-8; /Zc:__cplusplus: libraries see the real standard.
  foreach(target brackwaterkit_core brackwaterkit_config_file BrackwaterKit)
    target_compile_options(${target} PRIVATE /EHsc /utf-8 /Zc:__cplusplus /permissive-)
  endforeach()
endif()

# The module's translation units, one per line, for scripts/check-real-host:
# every source of the module and of each static or object library linked
# into it, followed through the link graph so that the list cannot fall
# behind the build.
function(brackwater_module_translation_units module out_file)
  set(pending ${module})
  set(visited "")
  set(units "")
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST visited)
      continue()
    endif()
    list(APPEND visited ${target})
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(imported OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
        list(APPEND pending ${CMAKE_MATCH_1})
      elseif(source MATCHES "\\$<")
        message(FATAL_ERROR "${target}: source '${source}' is a generator expression the module list cannot follow")
      elseif(source MATCHES "\\.(cpp|cc|cxx|c)$")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE absolute)
        list(APPEND units "${absolute}")
      endif()
    endforeach()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    foreach(library IN LISTS libraries)
      # $<LINK_LIBRARY:FEATURE,lib> and $<LINK_ONLY:lib> name a target too.
      string(REGEX REPLACE "^\\$<LINK_LIBRARY:[^,]+,(.+)>$" "\\1" library "${library}")
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" library "${library}")
      if(TARGET ${library})
        get_target_property(aliased ${library} ALIASED_TARGET)
        if(aliased)
          set(library ${aliased})
        endif()
        get_target_property(library_type ${library} TYPE)
        if(library_type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
          list(APPEND pending ${library})
        endif()
      elseif(library MATCHES "\\$<")
        message(FATAL_ERROR "${target}: link item '${library}' is a generator expression the module list cannot follow")
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES units)
  list(SORT units)
  list(JOIN units "\n" content)
  file(WRITE "${out_file}" "${content}\n")
endfunction()

brackwater_module_translation_units(BrackwaterKit "${CMAKE_BINARY_DIR}/real-host-module-sources.txt")
