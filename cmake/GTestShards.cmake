# Run by CTest before the tests (a TEST_INCLUDE_FILES script): registers a test
# program as one CTest test per shard, each a process that runs every N-th test
# case (GoogleTest's GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX). The number of
# shards follows the machine, not the number of suites, so a run starts a few
# sanitized processes per core.
#
# Expects GTEST_SHARDS_EXE (the program), GTEST_SHARDS_PREFIX (the test names'
# prefix), GTEST_SHARDS_TIMEOUT (seconds per shard) and GTEST_SHARDS_COST (the
# program's weight, so that the longest programs start first on a fresh tree).
# GTEST_SHARDS_LAUNCHER, when set, is a command list the program runs under
# (the window tests' virtual X server), GTEST_SHARDS_MAX caps the shards and
# GTEST_SHARDS_MIN raises them (ctest then runs them a few at a time);
# GTEST_SHARDS_SUITES names suites that run apart, one test a suite.
#
# The shard count is VARENTOLIO_TEST_SHARDS from the environment (test.sh sets
# its job count) or else the number of cores this process may run on.

# The variables are the caller's for this program only: taken here and
# cleared, so that the next program's include file does not inherit them.
set(_suites_expression "${GTEST_SHARDS_SUITES}")
unset(GTEST_SHARDS_SUITES)

if(DEFINED ENV{VARENTOLIO_TEST_SHARDS} AND "$ENV{VARENTOLIO_TEST_SHARDS}" MATCHES "^[1-9][0-9]*$")
  set(_shards "$ENV{VARENTOLIO_TEST_SHARDS}")
else()
  # nproc counts only the cores the affinity mask allows (taskset), which the
  # host query does not.
  execute_process(COMMAND nproc OUTPUT_VARIABLE _shards OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _rc ERROR_QUIET)
  if(NOT _rc EQUAL 0 OR NOT _shards MATCHES "^[1-9][0-9]*$")
    cmake_host_system_information(RESULT _shards QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
endif()

# With VARENTOLIO_TEST_CPU_LOG=FILE, each test adds its CPU time to FILE
# under the program's name (tools/test-cpu.sh; tools/ci-time.sh reads it).
set(_timer "")
if(NOT "$ENV{VARENTOLIO_TEST_CPU_LOG}" STREQUAL "")
  set(_timer bash "${CMAKE_CURRENT_LIST_DIR}/../tools/test-cpu.sh" "$ENV{VARENTOLIO_TEST_CPU_LOG}"
             "${GTEST_SHARDS_PREFIX}")
endif()

# A program that is missing shows as a failing test, never as a run with
# nothing in it.
if(NOT EXISTS "${GTEST_SHARDS_EXE}")
  add_test("${GTEST_SHARDS_PREFIX}:NOT_BUILT" "${GTEST_SHARDS_EXE}")
  return()
endif()

if(DEFINED GTEST_SHARDS_MIN AND _shards LESS GTEST_SHARDS_MIN)
  set(_shards ${GTEST_SHARDS_MIN})
endif()
if(DEFINED GTEST_SHARDS_MAX AND _shards GREATER GTEST_SHARDS_MAX)
  set(_shards ${GTEST_SHARDS_MAX})
endif()
# Suites named by GTEST_SHARDS_SUITES (a regular expression) run each as a
# test of its own, so that what its cases share (a page recognised once) is
# made once; the shards run the other suites.
set(_suite_filters "")
set(_others "")
# An expression that only names suites, ^Name$ or ^(Name|Other)$, gives them
# without asking the program: listing the window tests means starting a
# virtual X server and the toolkit, seconds at every CTest run before any test
# starts. A suite so named that the program lacks fails as a run of no tests.
set(_named_suites "")
if(_suites_expression MATCHES "^\\^([A-Za-z_][A-Za-z0-9_/]*)\\$$")
  set(_named_suites "${CMAKE_MATCH_1}")
elseif(_suites_expression MATCHES "^\\^\\(([A-Za-z_][A-Za-z0-9_/]*(\\|[A-Za-z_][A-Za-z0-9_/]*)*)\\)\\$$")
  string(REPLACE "|" ";" _named_suites "${CMAKE_MATCH_1}")
endif()
if(_named_suites)
  set(_suite_filters ${_named_suites})
elseif(_suites_expression)
  # Listed as it runs: the window tests need their display even to list.
  execute_process(COMMAND ${GTEST_SHARDS_LAUNCHER} "${GTEST_SHARDS_EXE}" --gtest_list_tests
                  OUTPUT_VARIABLE _listing RESULT_VARIABLE _rc ERROR_QUIET)
  if(NOT _rc EQUAL 0)
    add_test("${GTEST_SHARDS_PREFIX}:LIST_FAILED" "${GTEST_SHARDS_EXE}" --gtest_list_tests)
    return()
  endif()
  string(REPLACE "\n" ";" _lines "${_listing}")
  foreach(_line IN LISTS _lines)
    # A suite's line starts at the margin and ends with a full stop, perhaps
    # followed by a comment naming its type parameter.
    if(_line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
      set(_suite "${CMAKE_MATCH_1}")
      if(_suite MATCHES "${_suites_expression}")
        list(APPEND _suite_filters "${_suite}")
      endif()
    endif()
  endforeach()
endif()
foreach(_suite IN LISTS _suite_filters)
  string(REPLACE "/" "_" _label "${_suite}")
  set(_name "${GTEST_SHARDS_PREFIX}:${_label}")
  add_test("${_name}" ${_timer} ${GTEST_SHARDS_LAUNCHER} "${GTEST_SHARDS_EXE}" --gtest_brief=1 "--gtest_filter=${_suite}.*")
  # Started before the shards: these are the long ones. A suite that ran no
  # test is missing.
  math(EXPR _suite_cost "${GTEST_SHARDS_COST} * 4")
  set_tests_properties("${_name}" PROPERTIES TIMEOUT "${GTEST_SHARDS_TIMEOUT}" COST "${_suite_cost}"
                       FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests\\.")
  string(APPEND _others ":${_suite}.*")
endforeach()
if(_others)
  string(SUBSTRING "${_others}" 1 -1 _others)
  set(_others "--gtest_filter=-${_others}")
endif()

math(EXPR _last "${_shards} - 1")
foreach(_index RANGE ${_last})
  math(EXPR _number "${_index} + 1")
  set(_name "${GTEST_SHARDS_PREFIX}:${_number}/${_shards}")
  # Brief output: a failing shard prints its failed cases with their messages
  # and the list of them, not a line for every case that passed.
  add_test("${_name}" ${_timer} ${GTEST_SHARDS_LAUNCHER} "${GTEST_SHARDS_EXE}" --gtest_brief=1 ${_others})
  set_tests_properties("${_name}" PROPERTIES
    ENVIRONMENT "GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_index}"
    TIMEOUT "${GTEST_SHARDS_TIMEOUT}"
    COST "${GTEST_SHARDS_COST}")
endforeach()
