# Runs bench_main_probe and fails unless a benchmark that reports an error
# fails the program (exit status not 0, the error named on stderr) and a
# correct one passes, with and without --summary. Run as:
#   cmake -DPROBE=<path to bench_main_probe> -P check_bench_failure.cmake
function(expect_run filter flags expected_status expected_text)
  execute_process(
    COMMAND ${PROBE} --smoke --benchmark_min_time=0.01 --benchmark_filter=${filter} ${flags}
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
  set(case "filter '${filter}' ${flags}")
  if(expected_status STREQUAL "fail" AND status EQUAL 0)
    message(FATAL_ERROR "${case}: exited 0, expected a failure\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  if(expected_status STREQUAL "pass" AND NOT status EQUAL 0)
    message(FATAL_ERROR "${case}: exited ${status}, expected 0\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  string(FIND "${out}${err}" "${expected_text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${case}: output lacks '${expected_text}'\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

#          filter                 flags      status  text
expect_run("^probe/correct$"      ""         pass    "probe/correct")
expect_run("^probe/correct$"      --summary  pass    "probe/correct")
expect_run("^probe/wrong_result$" ""         fail    "benchmark failed: probe/wrong_result: the result was wrong")
expect_run("^probe/wrong_result$" --summary  fail    "benchmark failed: probe/wrong_result: the result was wrong")
expect_run("probe"                ""         fail    "benchmark failed: probe/wrong_result: the result was wrong")
expect_run("^nothing$"            ""         fail    "no benchmark ran")
