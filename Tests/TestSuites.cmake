# Run by ctest (included from the test directory's include file): lists the
# cases of the test program and writes the ctest file that runs them. Each
# test suite is one ctest test and one process (its cases share a fixture and
# what the process set up once, as in a plain run of the program); the cases
# of the suites named in ISOLATED_SUITES run each in a process of their own.
#
# Input variables: TEST_EXECUTABLE, TEST_WORKING_DIR, CTEST_FILE,
# ISOLATED_SUITES (a list), CASE_TIMEOUT (seconds for one case).

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests WORKING_DIRECTORY "${TEST_WORKING_DIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}")
endif()

# The listing: "Suite." lines, each followed by "  Case" lines; a
# parameterised suite or case carries a "  # ..." comment after its name.
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    string(MAKE_C_IDENTIFIER "${suite}" key)
    set(cases_${key} "")
  elseif(suite AND line MATCHES "^  ([^ #]+)")
    list(APPEND cases_${key} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" key)
  list(LENGTH cases_${key} count)
  if(count EQUAL 0 OR suite MATCHES "^DISABLED_")
    continue()
  endif()
  list(FIND ISOLATED_SUITES "${suite}" isolated)
  if(NOT isolated EQUAL -1)
    foreach(case IN LISTS cases_${key})
      if(case MATCHES "^DISABLED_")
        continue()
      endif()
      set(name "${suite}.${case}")
      string(APPEND script
             "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${name}]==])\n"
             "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
             " TIMEOUT ${CASE_TIMEOUT} SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
    endforeach()
  else()
    # Two minutes for each case of the suite, and at least the time of one case.
    math(EXPR timeout "120 * ${count}")
    if(timeout LESS CASE_TIMEOUT)
      set(timeout ${CASE_TIMEOUT})
    endif()
    string(APPEND script
           "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
           "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
           " TIMEOUT ${timeout})\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
