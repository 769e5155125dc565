# cmake -DCHECKER=<brackwaterkit-check> [-DEMULATOR=<wrapper>] -DWORK_DIR=<dir>
#       -P checker_path_test.cmake
#
# brackwaterkit-check reads a config.json in a folder whose name is not ASCII
# and not in any one code page, as the plugin does: on Windows the checker
# must take its arguments from the wide command line, not from the ANSI argv.
set(folder "${WORK_DIR}/Jörg 😀 中文")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${folder}")
file(WRITE "${folder}/config.json" "{\"GrowthMultiplier\": 2}\n")

set(config "${folder}/config.json")
if(EMULATOR)
  # Wine's drive Z: is the root; a path starting with "/" would read as a
  # Windows-style option.
  string(REPLACE "/" "\\" config "Z:${config}")
endif()
execute_process(COMMAND ${EMULATOR} "${CHECKER}" "${config}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT result EQUAL 0 OR NOT output MATCHES "^OK" OR NOT output MATCHES "\"GrowthMultiplier\": 2.0")
  message(FATAL_ERROR "brackwaterkit-check on a non-ASCII path: exit ${result}\n${output}${errors}")
endif()
