# cmake -DSOURCE_DIR=<dir holding src/> -P CheckLayerIncludes.cmake
#
# The plugin's folders depend one way: plugin -> commands -> runtime ->
# evolution -> config, all of them on support and on the host surface. A file
# may include its own folder, a folder below it, support/ and host/; anything
# else (a folder above, sim/, tests/, an unknown folder) fails the check with
# the file, the line and the rule it breaks. A folder's test seams
# (<name>_testing.h) are for tests: within src/ only that folder's .cpp files,
# which define the seams, may include them, never a header.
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
    if(included MATCHES "/")
      string(REGEX MATCH "^[^/]+" target "${included}")
    else()
      set(target "${folder}")
    endif()
    if(included MATCHES "_testing\\.h$" AND (NOT source MATCHES "\\.cpp$" OR NOT target STREQUAL folder))
      string(APPEND violations "src/${source}: includes \"${included}\", a test seam header only tests and ${target}/*.cpp may include\n")
      continue()
    endif()
    if(NOT included MATCHES "/" OR target STREQUAL "host")
      continue()  # the file's own folder, or the host surface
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
