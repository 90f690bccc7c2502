# Run by CTest before the tests (a TEST_INCLUDE_FILES script): registers one
# test per GoogleTest suite of a test program, so that a run starts a process
# per suite instead of one per test case while suites still run side by side.
#
# Expects GTEST_SUITES_EXE (the program), GTEST_SUITES_PREFIX (the test names'
# prefix) and GTEST_SUITES_TIMEOUT (seconds per suite). The suite list is kept
# beside the program and read again only when the program is newer.

set(_list "${GTEST_SUITES_EXE}.suites")
# A program that is missing or cannot list its tests shows as a failing test,
# never as a run with nothing in it.
if(NOT EXISTS "${GTEST_SUITES_EXE}")
  add_test("${GTEST_SUITES_PREFIX}:NOT_BUILT" "${GTEST_SUITES_EXE}")
  return()
endif()
if(NOT EXISTS "${_list}" OR "${GTEST_SUITES_EXE}" IS_NEWER_THAN "${_list}")
  execute_process(COMMAND "${GTEST_SUITES_EXE}" --gtest_list_tests
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc TIMEOUT 120)
  if(NOT _rc EQUAL 0)
    file(REMOVE "${_list}")
    add_test("${GTEST_SUITES_PREFIX}:LIST_FAILED" "${GTEST_SUITES_EXE}" --gtest_list_tests)
    return()
  endif()
  # Suite lines start in the first column and end in a dot, perhaps followed by
  # the type parameter as a comment; test names are indented.
  string(REPLACE "\n" ";" _lines "${_out}")
  set(_suites "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( *#.*)?$")
      set(_suite "${CMAKE_MATCH_1}")
      if(NOT _suite MATCHES "(^|/)DISABLED_")
        list(APPEND _suites "${_suite}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _suites)
  if(NOT _suites)
    # Nothing recognisable: the whole program runs as one test.
    set(_suites "*")
  endif()
  file(WRITE "${_list}" "${_suites}")
endif()

file(READ "${_list}" _suites)
foreach(_suite IN LISTS _suites)
  set(_name "${GTEST_SUITES_PREFIX}:${_suite}")
  add_test("${_name}" "${GTEST_SUITES_EXE}" "--gtest_filter=${_suite}.*")
  set_tests_properties("${_name}" PROPERTIES TIMEOUT "${GTEST_SUITES_TIMEOUT}")
endforeach()
