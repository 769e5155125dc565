# Fails unless the plugin module exports exactly Plugin_Init and
# Plugin_Unload: read from the dynamic symbol table of an ELF module with nm,
# or from the export table of a DLL with llvm-objdump. Run as:
#   cmake -DMODULE=<path> -DNM=<nm> -P check_module_exports.cmake
#   cmake -DMODULE=<path> -DOBJDUMP=<llvm-objdump> -P check_module_exports.cmake
set(exported "")
if(DEFINED OBJDUMP)
  execute_process(
    COMMAND ${OBJDUMP} -p ${MODULE}
    OUTPUT_VARIABLE dump
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "llvm-objdump failed on ${MODULE}")
  endif()
  # After the "Ordinal RVA Name" header, one line per slot up to a blank line.
  # A slot with RVA 0 is empty; one with an address but no name would be an
  # export by ordinal only, and counts as an export too.
  string(REGEX MATCH "Ordinal +RVA +Name\n[^\n]*(\n[^\n]+)*" table "${dump}")
  string(REGEX MATCHALL "[^\n]+" lines "${table}")
  list(REMOVE_AT lines 0)
  foreach(line ${lines})
    if(line MATCHES "^ *[0-9]+ +(0x[0-9a-fA-F]+) +(.+)$")
      list(APPEND exported ${CMAKE_MATCH_2})
    elseif(line MATCHES "^ *([0-9]+) +(0x[0-9a-fA-F]+) *$")
      list(APPEND exported "ordinal-${CMAKE_MATCH_1}")
    elseif(NOT line MATCHES "^ *[0-9]+ +0 *$")
      message(FATAL_ERROR "unexpected export table line: '${line}'")
    endif()
  endforeach()
else()
  execute_process(
    COMMAND ${NM} -D --defined-only --format=posix ${MODULE}
    OUTPUT_VARIABLE symbols
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${MODULE}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
  foreach(line ${lines})
    string(REGEX REPLACE " .*" "" name "${line}")
    list(APPEND exported ${name})
  endforeach()
endif()
list(SORT exported)
if(NOT exported STREQUAL "Plugin_Init;Plugin_Unload")
  message(FATAL_ERROR "BrackwaterKit exports [${exported}], expected exactly [Plugin_Init;Plugin_Unload]")
endif()
message(STATUS "BrackwaterKit exports exactly: ${exported}")
