# Fails unless the plugin module's dynamic symbol table defines exactly
# Plugin_Init and Plugin_Unload. Run as:
#   cmake -DMODULE=<path> -DNM=<nm> -P check_module_exports.cmake
execute_process(
  COMMAND ${NM} -D --defined-only --format=posix ${MODULE}
  OUTPUT_VARIABLE symbols
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(exported "")
foreach(line ${lines})
  string(REGEX REPLACE " .*" "" name "${line}")
  list(APPEND exported ${name})
endforeach()
list(SORT exported)
if(NOT exported STREQUAL "Plugin_Init;Plugin_Unload")
  message(FATAL_ERROR "BrackwaterKit exports [${exported}], expected exactly [Plugin_Init;Plugin_Unload]")
endif()
message(STATUS "BrackwaterKit exports exactly: ${exported}")
