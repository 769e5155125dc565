# cmake -DSOURCE_DIR=<dir holding src/> -P CheckLayerIncludes.cmake
#
# The plugin's folders depend one way: plugin -> commands -> runtime ->
# evolution -> config, all of them on support and on the host surface. A file
# may include its own folder, a folder below it, support/ and host/; anything
# else (a folder above, sim/, tests/, an unknown folder) fails the check with
# the file, the line and the rule it breaks.
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(layers support config evolution runtime commands plugin)

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(violations "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  list(FIND layers "${folder}" folder_rank)
  if(folder_rank EQUAL -1)
    string(APPEND violations "src/${source}: folder '${folder}' is not a layer\n")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    if(NOT included MATCHES "/")
      continue()  # the file's own folder
    endif()
    string(REGEX MATCH "^[^/]+" target "${included}")
    if(target STREQUAL "host")
      continue()
    endif()
    list(FIND layers "${target}" target_rank)
    if(target_rank EQUAL -1)
      string(APPEND violations "src/${source}: includes \"${included}\", outside the plugin and the host surface\n")
    elseif(target_rank GREATER folder_rank)
      string(APPEND violations "src/${source}: includes \"${included}\", but ${folder}/ lies below ${target}/\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(NOTICE "${violations}")
  message(FATAL_ERROR "Layer rule broken (see the lines above)")
endif()
list(LENGTH sources checked)
message(STATUS "Layer rule holds for ${checked} files")
