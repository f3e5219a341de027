# Included by CTest for each test program that korvane_add_test_suites registered (see TestSuites.cmake): lists the
# program's suites when the list is missing or older than the program, its settings or this script, then adds a
# test per suite.
if(NOT EXISTS "${suites_binary}")
  # The program was not built: a test that cannot start says so in the run's results.
  add_test("${suites_target}_NOT_BUILT" "${suites_binary}")
  return()
endif()

# The negative part of every filter: the tests left out.
set(suites_left_out "")
if(suites_exclude)
  set(suites_left_out "-${suites_exclude}")
endif()

if(NOT EXISTS "${suites_list_file}" OR "${suites_binary}" IS_NEWER_THAN "${suites_list_file}"
   OR "${suites_settings_file}" IS_NEWER_THAN "${suites_list_file}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${suites_list_file}")
  separate_arguments(suites_command UNIX_COMMAND "${suites_program}")
  execute_process(COMMAND ${suites_command} --gtest_list_tests "--gtest_filter=*${suites_left_out}"
                  TIMEOUT ${suites_timeout} OUTPUT_VARIABLE suites_output ERROR_VARIABLE suites_errors
                  RESULT_VARIABLE suites_result)
  if(NOT suites_result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${suites_binary} failed (${suites_result}):\n${suites_errors}")
  endif()

  string(REPLACE "\n" ";" suites_lines "${suites_output}")
  # A suite's line ends in a full stop, its tests follow indented; a suite is kept once a test of it is listed.
  set(suites_current "")
  set(suites_found "")
  foreach(line IN LISTS suites_lines)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
      set(suites_current "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  [A-Za-z0-9_/]+" AND suites_current)
      list(APPEND suites_found "${suites_current}")
      set(suites_current "")
    endif()
  endforeach()

  # Suites of the same name in two programs stay apart by the program's name before theirs.
  set(suites_text "")
  foreach(suite IN LISTS suites_found)
    set(name "${suites_target}:${suite}")
    string(APPEND suites_text
           "add_test([==[${name}]==] ${suites_program} [==[--gtest_filter=${suite}.*${suites_left_out}]==])\n")
    string(APPEND suites_text "set_tests_properties([==[${name}]==] PROPERTIES")
    foreach(word IN LISTS suites_properties)
      string(APPEND suites_text " [==[${word}]==]")
    endforeach()
    if(suites_locked AND suite MATCHES "${suites_locked}")
      string(APPEND suites_text " RESOURCE_LOCK [==[${suites_lock}]==]")
    endif()
    foreach(cost IN LISTS suites_costs)
      if(cost MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
        string(APPEND suites_text " COST ${CMAKE_MATCH_2}")
      endif()
    endforeach()
    string(APPEND suites_text ")\n")
  endforeach()
  file(WRITE "${suites_list_file}" "${suites_text}")
endif()

include("${suites_list_file}")
