# korvane_add_test_suites(TARGET PROGRAM program DISCOVERY_TIMEOUT seconds [EXCLUDE pattern]
#                         [LOCKED_SUITES regex LOCK resource] [COSTS suite=seconds ...] PROPERTIES ...)
#
# Registers one CTest test per GoogleTest suite of TARGET, named TARGET:SUITE, whose tests run one after another in
# one process. Under the sanitizers and the emulator a test program takes seconds to start, against milliseconds for
# most tests, so a process per suite instead of one per test case saves four starts in five, while suites still
# never share a process. The suites are listed when CTest starts, again whenever the program or these settings
# changed since. PROGRAM is the path that starts the program (see korvane_program_path); EXCLUDE a GoogleTest filter
# pattern of tests left out; PROPERTIES are set on every suite's test; the suites whose names match LOCKED_SUITES
# also take the RESOURCE_LOCK LOCK, so that no two of them (nor any other test holding LOCK) run at once; a suite
# named in COSTS takes that COST, so that a run without timings of its own starts it early.
set(KORVANE_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)

function(korvane_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM;DISCOVERY_TIMEOUT;EXCLUDE;LOCKED_SUITES;LOCK" "COSTS;PROPERTIES")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(properties)
  foreach(word ${arg_PROPERTIES})
    string(APPEND properties " [==[${word}]==]")
  endforeach()
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(suites_target [==[${target}]==])
set(suites_binary [==[$<TARGET_FILE:${target}>]==])
set(suites_program [==[${arg_PROGRAM}]==])
set(suites_list_file [==[${list_file}]==])
set(suites_settings_file [==[${include_file}]==])
set(suites_timeout [==[${arg_DISCOVERY_TIMEOUT}]==])
set(suites_exclude [==[${arg_EXCLUDE}]==])
set(suites_locked [==[${arg_LOCKED_SUITES}]==])
set(suites_lock [==[${arg_LOCK}]==])
set(suites_costs [==[${arg_COSTS}]==])
set(suites_properties${properties})
include([==[${KORVANE_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
