# Runs ondrel-sim as a user would: a scenario prints its transcript and exits with
# the program's code; a malformed or missing scenario exits with 2 and a message.
function(run_sim scenario expected_code output_pattern error_pattern)
  execute_process(COMMAND ${SIM} ${scenario} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "ondrel-sim ${scenario}: exit code ${code}, expected ${expected_code}\n${err}")
  endif()
  if(NOT out MATCHES "${output_pattern}")
    message(FATAL_ERROR "ondrel-sim ${scenario}: output does not match ${output_pattern}:\n${out}")
  endif()
  if(NOT err MATCHES "${error_pattern}")
    message(FATAL_ERROR "ondrel-sim ${scenario}: messages do not match ${error_pattern}:\n${err}")
  endif()
endfunction()

run_sim(${SCENARIOS}/update_default_drive_restart_accepted.json 0
        "^{\"t\":0,\"event\":\"window\".*\n{\"t\":[0-9]+,\"event\":\"exit\",\"code\":0}\n$" "^$")

# A drive whose text is not UTF-8: written replaced, and the run goes on.
run_sim(${SCENARIOS}/main_window_drive_text_that_is_not_utf8_is_written_replaced.json 0
        "\"ZEB�    DVD-RW ZD-B16   B360\".*\"event\":\"exit\",\"code\":0}\n$" "^$")

file(WRITE ${WORK}/malformed_scenario.json "{\"actions\": [{\"at\": 1, \"do\": \"dance\"}]}")
run_sim(${WORK}/malformed_scenario.json 2 "^$" "malformed_scenario.json: scenario.actions\\[0\\].do: expected one of")
run_sim(${WORK}/missing_scenario.json 2 "^$" "missing_scenario.json: cannot be read")

# A number too large for any type is no JSON either, not a breakdown.
file(WRITE ${WORK}/number_overflow.json "{\"request_bound_ms\": 1e400}")
run_sim(${WORK}/number_overflow.json 2 "^$" "number_overflow.json: not valid JSON: .*number overflow")
