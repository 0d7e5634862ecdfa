# The tests of a test program as ctest tests, one for each test suite (all the tests of a fixture
# or of a TEST() name), each suite run in a process of its own:
#
#   zephrune_discover_test_suites(<target> PROPERTIES TIMEOUT <s> ...)
#
# For the test programs whose tests take a few tenths of a second each: starting a Qt program,
# loading its libraries and making its application object costs about as much as such a test, so
# one process a test spent most of the suite's time starting processes. ctest runs each suite
# through cmake/run_test_suite.py, which tells what each of its tests did, as a process a test
# would: TIMEOUT is each test's own limit, and a test that passes it is told hung by its name; a
# test during which the program ends is told crashed by its name; after either, the suite's tests
# not yet run run in a new process; so do they after a program that ended before every test gtest
# planned had ended. The program's main installs tests/support/runner_events.h, through which its
# own process tells the runner its tests (a child's lines count for nothing). A failing, crashed or
# hung test fails its suite. A suite whose tests passed but one or more skipped is told skipped by
# ctest (its output names which), never when a test beside the skip failed. ctest's own limit for the suite, once each test's limit for
# each of its tests and one more, only ends a runner that could not end the suite itself.
#
# The tests of a suite run in an order drawn from a seed, which the suite's output prints and a
# failure names, so that a test that passes only in the order its file gives is caught: the option
# ZEPHRUNE_TEST_SHUFFLE (ON by default) and, at run time, the environment variable of that name (0
# or 1) turn it off or on; ZEPHRUNE_TEST_SEED=<seed> runs an order again.
#
# After the program is linked it is run once to list its tests (as gtest_discover_tests does), and
# the list of suites and their sizes is written beside it; ctest reads that list when it starts.

if(CMAKE_SCRIPT_MODE_FILE)
    # The step after the link: TEST_EXECUTABLE --gtest_list_tests, its suites written to
    # SUITES_FILE, one "<number of tests> <suite>" a line.
    execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
        OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${errors}")
    endif()
    string(REPLACE ";" "\\;" listed "${listed}")
    string(REPLACE "\n" ";" lines "${listed}")
    set(suites "")
    set(suite "")
    set(count 0)
    foreach(line IN LISTS lines)
        # A comment follows a typed or parameterised name ("  # GetParam() = ...").
        string(REGEX REPLACE "  +#.*$" "" line "${line}")
        if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
            if(count GREATER 0)
                string(APPEND suites "${count} ${suite}\n")
            endif()
            set(suite "${CMAKE_MATCH_1}")
            set(count 0)
            if(suite MATCHES "(^|/)DISABLED_")
                set(suite "")
            endif()
        elseif(line MATCHES "^  ([A-Za-z0-9_/]+)$")
            if(NOT suite STREQUAL "" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
                math(EXPR count "${count} + 1")
            endif()
        elseif(NOT line STREQUAL "")
            # A line of another form could be a suite read wrongly, whose tests would never run.
            message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests: a line not understood: "
                "\"${line}\"")
        endif()
    endforeach()
    if(count GREATER 0)
        string(APPEND suites "${count} ${suite}\n")
    endif()
    if(suites STREQUAL "")
        message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test")
    endif()
    # Written whole under another name, then renamed: ctest never reads half a list.
    file(WRITE "${SUITES_FILE}.part" "${suites}")
    file(RENAME "${SUITES_FILE}.part" "${SUITES_FILE}")
    return()
endif()

set(ZEPHRUNE_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
set(ZEPHRUNE_TEST_SUITE_RUNNER "${CMAKE_CURRENT_LIST_DIR}/run_test_suite.py")
option(ZEPHRUNE_TEST_SHUFFLE "Run the tests of each grouped suite in a shuffled order" ON)

function(zephrune_discover_test_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
    set(timeout "")
    set(properties "")
    set(take_timeout FALSE)
    foreach(item IN LISTS arg_PROPERTIES)
        if(take_timeout)
            set(timeout "${item}")
            set(take_timeout FALSE)
        elseif(item STREQUAL "TIMEOUT")
            set(take_timeout TRUE)
        else()
            string(APPEND properties " [==[${item}]==]")
        endif()
    endforeach()
    if(NOT timeout MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "zephrune_discover_test_suites(${target}): give each test's TIMEOUT")
    endif()
    if(ZEPHRUNE_TEST_SHUFFLE)
        set(order --shuffle)
    else()
        set(order --no-shuffle)
    endif()
    set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "SUITES_FILE=${suites_file}" -P "${ZEPHRUNE_TEST_SUITES_SCRIPT}"
        VERBATIM)
    # Written when the build is generated, the program's path filled in.
    file(GENERATE OUTPUT "${include_file}" CONTENT "\
if(EXISTS [==[${suites_file}]==])
    file(STRINGS [==[${suites_file}]==] zephrune_suites)
    foreach(zephrune_line IN LISTS zephrune_suites)
        string(REGEX MATCH \"^([0-9]+) (.+)$\" zephrune_match \"\${zephrune_line}\")
        set(zephrune_name \"\${CMAKE_MATCH_2}\")
        math(EXPR zephrune_timeout \"${timeout} * (\${CMAKE_MATCH_1} + 1)\")
        add_test(\"\${zephrune_name}\" [==[${ZEPHRUNE_TEST_SUITE_RUNNER}]==] --limit ${timeout}
            ${order} [==[$<TARGET_FILE:${target}>]==] \"\${zephrune_name}\")
        set_tests_properties(\"\${zephrune_name}\" PROPERTIES
            WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==] TIMEOUT \${zephrune_timeout}
            SKIP_RETURN_CODE 77 ${properties})
    endforeach()
else()
    add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
