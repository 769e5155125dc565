# Runs runtime_exit_probe (through the Wine wrapper) and compares what it
# printed and its exit code with what the runtime must do:
#   cmake -DPROBE=<exe> -DEMULATOR=<wrapper> -DSCENARIO=<exit|overflow> -P check_exit_probe.cmake
#
# exit: static objects are built in order before main; at exit() the main
# thread's thread_local objects go first, then the atexit functions and the
# static destructors in one table, last registered first; the exit code is
# main's. overflow: the /GS check ends the process with
# STATUS_STACK_BUFFER_OVERRUN (0xC0000409) before the overflowing function
# returns.
if(SCENARIO STREQUAL "exit")
  set(arguments "")
  set(expected_output "static first constructed
static second constructed
main
lazy static constructed
thread_local constructed
main returns
thread_local destroyed
lazy static destroyed
atexit second
static second destroyed
atexit first
static first destroyed
")
  set(expected_code 3)
elseif(SCENARIO STREQUAL "overflow")
  set(arguments overflow)
  string(REPEAT "x" 64 copied)
  set(expected_output "static first constructed
static second constructed
overflowing
${copied}
")
  # 0xC0000409 as the 8 bits a POSIX parent sees of it.
  set(expected_code 9)
else()
  message(FATAL_ERROR "unknown SCENARIO '${SCENARIO}'")
endif()

execute_process(COMMAND ${EMULATOR} ${PROBE} ${arguments}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE code)
string(REPLACE "\r\n" "\n" output "${output}")
if(NOT output STREQUAL expected_output)
  message(FATAL_ERROR "${SCENARIO}: the probe printed\n${output}\nexpected\n${expected_output}\n(standard error: ${errors})")
endif()
if(NOT code STREQUAL expected_code)
  message(FATAL_ERROR "${SCENARIO}: exit code ${code}, expected ${expected_code}")
endif()
message(STATUS "${SCENARIO}: every event in order, exit code ${code}")
