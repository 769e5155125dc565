# cmake -DSOURCE_DIR=<dir holding src/> -P CheckLayerIncludes.cmake
#
# The plugin's folders depend one way: plugin -> commands -> runtime ->
# evolution -> config, all of them on support and on the host surface. A file
# may include its own folder, a folder below it and support/ in quotes, and
# the host only through the host's own include paths (<API/...>, <Ark/...>,
# <Logger/...>, <IHooks.h>, <ICommands.h>, <IApiUtils.h>, <Tools.h>). Anything
# else of ours (a folder above, host/, sim/, tests/, bench/, an unknown
# folder) fails the check with the file, the line and the rule it breaks.
# A unit's test seam (<unit>_testing.h, beside <unit>.h) is for tests: within
# src/ only the unit's own <unit>.cpp, which defines the seam, may include it;
# never a header, and never a neighbour, which would pull the seam's unit (and
# what it includes) into a unit that need not know it.
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(layers support config evolution runtime commands plugin)
set(host_folders API Ark Logger)
set(host_headers IHooks.h ICommands.h IApiUtils.h Tools.h)
# Folders of this repository that are not the plugin: never included from it.
set(foreign_folders host sim tests bench tools fuzz)

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(violations "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  list(FIND layers "${folder}" folder_rank)
  if(folder_rank EQUAL -1)
    string(APPEND violations "src/${source}: folder '${folder}' is not a layer\n")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*" "\\1" delimiter "${line}")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*" "\\2" included "${line}")
    if(delimiter STREQUAL "<")
      set(shown "<${included}>")
    else()
      set(shown "\"${included}\"")
    endif()
    string(REGEX MATCH "^[^/]+" target "${included}")
    if(included MATCHES "/")
      set(seam "${included}")
    else()
      set(seam "${folder}/${included}")
    endif()
    string(REGEX REPLACE "_testing\\.h$" ".cpp" seam_owner "${seam}")
    if(delimiter STREQUAL "\"" AND included MATCHES "_testing\\.h$" AND NOT source STREQUAL seam_owner)
      string(APPEND violations
             "src/${source}: includes \"${included}\", a test seam header only tests and ${seam_owner} may include\n")
      continue()
    endif()
    list(FIND foreign_folders "${target}" foreign)
    list(FIND host_folders "${target}" host_folder)
    list(FIND host_headers "${included}" host_header)
    if(NOT foreign EQUAL -1)
      string(APPEND violations "src/${source}: includes ${shown}, outside the plugin and the host surface\n")
    elseif(delimiter STREQUAL "<")
      continue()  # the host's include paths, the standard library and the plugin's libraries
    elseif(NOT host_folder EQUAL -1 OR NOT host_header EQUAL -1)
      string(APPEND violations "src/${source}: includes \"${included}\", but the host is included as <${included}>\n")
    elseif(NOT included MATCHES "/")
      continue()  # the file's own folder
    else()
      list(FIND layers "${target}" target_rank)
      if(target_rank EQUAL -1)
        string(APPEND violations "src/${source}: includes \"${included}\", outside the plugin and the host surface\n")
      elseif(target_rank GREATER folder_rank)
        string(APPEND violations "src/${source}: includes \"${included}\", but ${folder}/ lies below ${target}/\n")
      endif()
    endif()
  endforeach()
endforeach()

if(violations)
  message(NOTICE "${violations}")
  message(FATAL_ERROR "Layer rule broken (see the lines above)")
endif()
list(LENGTH sources checked)
message(STATUS "Layer rule holds for ${checked} files")
