# What cmake/run_test_suite.py tells of each test of a suite, checked on a program whose tests pass,
# fail, skip, crash and hang on purpose (suite_runner_probe.cpp):
#
#   cmake -D RUNNER=... -D PROBE=... -D CASE=<hang|crash|planned|skip|order>
#         -D WORK=<an empty folder of the test's own> -P suite_runner_check.cmake
#
# and how ctest is given the suites of the build BUILD, made with ZEPHRUNE_TEST_SHUFFLE=SHUFFLE:
#
#   cmake -D RUNNER=... -D BUILD=... -D SHUFFLE=... -D CASE=wiring -D WORK=... -P ...

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures "")
set(limit 10)
math(EXPR run_limit "${limit} * 2")

# run_suite(NAME SUITE [OPTIONS ...] [ENVIRONMENT NAME=VALUE ...]): the runner run on the probe's
# SUITE with a limit of ${limit} s a test (far above what a passing test of the probe takes, on a
# busy machine and under the sanitizers too); sets <NAME>_RESULT (its status), <NAME>_OUTPUT (its
# standard output and error) and <NAME>_SKIPPED (the lines it appended to the list of skipped
# tests).
function(run_suite name suite)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "OPTIONS;ENVIRONMENT")
    set(skipped_file "${WORK}/${name}_skipped.txt")
    file(REMOVE "${skipped_file}")
    # A run ends within one test's limit past what its tests take: the hung suites have four tests
    # or more, so a limit of each test's limit times their number (or none) fails the run.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "ZEPHRUNE_SKIPPED_TESTS=${skipped_file}"
            --unset=ZEPHRUNE_TEST_SHUFFLE --unset=ZEPHRUNE_TEST_SEED ${arg_ENVIRONMENT}
            "${RUNNER}" --limit ${limit} ${arg_OPTIONS} "${PROBE}" "${suite}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
        TIMEOUT ${run_limit})
    set(skipped "")
    if(EXISTS "${skipped_file}")
        file(READ "${skipped_file}" skipped)
    endif()
    set(${name}_RESULT "${result}" PARENT_SCOPE)
    set(${name}_OUTPUT "${output}" PARENT_SCOPE)
    set(${name}_SKIPPED "${skipped}" PARENT_SCOPE)
endfunction()

# expect(NAME RESULT TEXT...): the run NAME ended with RESULT and its output holds each TEXT.
function(expect name result)
    set(wrong "")
    if(NOT "${${name}_RESULT}" STREQUAL "${result}")
        string(APPEND wrong "status ${${name}_RESULT}, expected ${result}; ")
    endif()
    foreach(text IN LISTS ARGN)
        string(FIND "${${name}_OUTPUT}" "${text}" at)
        if(at EQUAL -1)
            string(APPEND wrong "no \"${text}\"; ")
        endif()
    endforeach()
    if(NOT wrong STREQUAL "")
        set(failures "${failures}${name}: ${wrong}output:\n${${name}_OUTPUT}\n" PARENT_SCOPE)
    endif()
endfunction()

if(CASE STREQUAL "hang")
    # A hung test is told by its name within its own limit, killed, and the suite's other tests
    # run; so is a program that hangs once its tests are done.
    run_suite(hang Hang)
    expect(hang 1 "== Hang: Hang.Hangs hung" "Hang.Hangs hung: no end after ${limit} s"
        "== Hang: 3 passed;" "ZEPHRUNE_TEST_SEED=")
    run_suite(hang_after EndOutsideTests ENVIRONMENT PROBE_END=hang-after)
    expect(hang_after 1 "the program hung after EndOutsideTests.Passes: nothing for ${limit} s"
        "== EndOutsideTests: 1 passed;")
elseif(CASE STREQUAL "crash")
    # A test during which the program ends is told crashed by its name, with how the program
    # ended, and the suite's other tests run; the program's end outside its tests fails the suite.
    run_suite(crash Crash)
    expect(crash 1 "Crash.Aborts crashed: the program ended with signal SIGABRT during it"
        "Crash.Exits crashed: the program ended with status 0 during it" "== Crash: 3 passed;")
    # What a child of a test writes of its own tests is no test of the suite.
    run_suite(child_lines ChildLines)
    expect(child_lines 0 "== ChildLines: 2 passed\n")
    run_suite(before AllPass ENVIRONMENT PROBE_END=before)
    expect(before 1 "the program ended with signal SIGABRT before its first test"
        "its tests did not run")
    run_suite(after EndOutsideTests ENVIRONMENT PROBE_END=after)
    expect(after 1 "the program ended with status 3 after EndOutsideTests.Passes")
elseif(CASE STREQUAL "planned")
    # Every test gtest planned ends, or the suite fails: a program that ends with 0 between two
    # tests is told so, and its tests not yet started run in a new process. What gtest plans is
    # what it runs: the tests of one shard, or of each iteration of a repeat.
    run_suite(between AllPass ENVIRONMENT PROBE_END=between)
    expect(between 1 "of the 2 tests it planned not ended"
        "its tests not yet started run again in a new process" "== AllPass: 2 passed;")
    run_suite(repeated AllPass ENVIRONMENT GTEST_REPEAT=2)
    expect(repeated 0 "== AllPass: 4 passed\n")
    run_suite(shard AllPass ENVIRONMENT GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1)
    expect(shard 0 "== AllPass: 1 passed\n")
    # A child forked by a test that runs on as the program would, writing gtest's lines of the
    # suite's tests, counts none of them.
    run_suite(forked ChildRunsOn OPTIONS --no-shuffle)
    expect(forked 0 "== ChildRunsOn: 2 passed\n")
elseif(CASE STREQUAL "skip")
    # A skip is told, and listed with its reason; the suite is told skipped (77, ctest's
    # SKIP_RETURN_CODE) only when no test beside it failed.
    run_suite(beside_failure SkipBesideFailure)
    expect(beside_failure 1 "1 skipped (SkipBesideFailure.Skips)"
        "1 failed (SkipBesideFailure.Fails)" "== SkipBesideFailure: 1 passed;")
    run_suite(beside_pass SkipBesidePass)
    expect(beside_pass 77 "== SkipBesidePass: 1 passed; 1 skipped (SkipBesidePass.Skips)")
    run_suite(all_pass AllPass)
    expect(all_pass 0 "== AllPass: 2 passed")
    set(beside_failure_LISTED "SkipBesideFailure.Skips: the probe's reason to skip\n")
    set(beside_pass_LISTED "SkipBesidePass.Skips: the probe's reason to skip\n")
    set(all_pass_LISTED "")
    foreach(run IN ITEMS beside_failure beside_pass all_pass)
        if(NOT "${${run}_SKIPPED}" STREQUAL "${${run}_LISTED}")
            string(APPEND failures "${run}: the skipped tests listed \"${${run}_SKIPPED}\", "
                "expected \"${${run}_LISTED}\"\n")
        endif()
    endforeach()
elseif(CASE STREQUAL "order")
    # The tests run in the order of a seed the run prints (drawn, or given), or in the file's order
    # when the option or the environment says so; the environment wins.
    run_suite(drawn AllPass)
    string(REGEX MATCH "order of seed ([0-9]+)" told "${drawn_OUTPUT}")
    expect(drawn 0 "probe: shuffle 1 seed ${CMAKE_MATCH_1}\n")
    if(told STREQUAL "")
        string(APPEND failures "no seed told:\n${drawn_OUTPUT}\n")
    endif()
    run_suite(given AllPass ENVIRONMENT ZEPHRUNE_TEST_SEED=4242)
    expect(given 0 "order of seed 4242" "probe: shuffle 1 seed 4242\n")
    run_suite(option_off AllPass OPTIONS --no-shuffle)
    expect(option_off 0 "probe: shuffle 0 ")
    run_suite(environment_off AllPass ENVIRONMENT ZEPHRUNE_TEST_SHUFFLE=0)
    expect(environment_off 0 "probe: shuffle 0 ")
    run_suite(environment_on AllPass OPTIONS --no-shuffle ENVIRONMENT ZEPHRUNE_TEST_SHUFFLE=1)
    expect(environment_on 0 "probe: shuffle 1 ")
    run_suite(bad_switch AllPass ENVIRONMENT ZEPHRUNE_TEST_SHUFFLE=yes)
    expect(bad_switch 2 "ZEPHRUNE_TEST_SHUFFLE is 0 or 1")
    run_suite(bad_seed AllPass ENVIRONMENT ZEPHRUNE_TEST_SEED=0)
    expect(bad_seed 2 "ZEPHRUNE_TEST_SEED is a number from 1 to 99999")
    # A test that passes only before another: the file's order passes, and among a few seeds one
    # order fails, its seed named to run it again.
    run_suite(in_file_order OrderDependent ENVIRONMENT ZEPHRUNE_TEST_SHUFFLE=0)
    expect(in_file_order 0 "== OrderDependent: 2 passed")
    set(caught FALSE)
    foreach(seed RANGE 1 12)
        run_suite(seeded OrderDependent ENVIRONMENT ZEPHRUNE_TEST_SEED=${seed})
        if(seeded_RESULT EQUAL 1)
            expect(seeded 1 "1 failed (OrderDependent.PassesBeforeMarks)"
                "this order again: ZEPHRUNE_TEST_SEED=${seed} ctest -R '^OrderDependent$'")
            set(caught TRUE)
            break()
        endif()
    endforeach()
    if(NOT caught)
        string(APPEND failures "no order of seeds 1 to 12 caught the test that depends on it\n")
    endif()
elseif(CASE STREQUAL "wiring")
    # Every suite of every program of grouped suites (each listed in a <program>_suites.txt of the
    # build BUILD) is a ctest test that runs the runner, given each test's limit and the order
    # SHUFFLE chooses, with a limit of its own above the sum of its tests' and 77 told skipped:
    # the files ctest reads are read here with add_test and set_tests_properties written down.
    # A suite's name may stand in two programs: each is known by its program and its name.
    file(GLOB_RECURSE listings "${BUILD}/tests/*_suites.txt")
    set(expected 0)
    foreach(listing IN LISTS listings)
        string(REGEX REPLACE "_suites\\.txt$" "" program "${listing}")
        file(STRINGS "${listing}" lines)
        foreach(line IN LISTS lines)
            string(REGEX MATCH "^([0-9]+) (.+)$" matched "${line}")
            set_property(GLOBAL PROPERTY "size ${program} ${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}")
            math(EXPR expected "${expected} + 1")
        endforeach()
    endforeach()
    function(add_test name)
        get_property(count GLOBAL PROPERTY registered)
        math(EXPR count "${count} + 1")
        set_property(GLOBAL PROPERTY registered "${count}")
        set_property(GLOBAL PROPERTY "name ${count}" "${name}")
        set_property(GLOBAL PROPERTY "command ${count}" "${ARGN}")
        set_property(GLOBAL PROPERTY "latest ${name}" "${count}")
    endfunction()
    function(set_tests_properties name)
        get_property(count GLOBAL PROPERTY "latest ${name}")
        set_property(GLOBAL APPEND PROPERTY "properties ${count}" "${ARGN}")
    endfunction()
    set_property(GLOBAL PROPERTY registered 0)
    file(GLOB_RECURSE includes "${BUILD}/tests/*_suites_include.cmake")
    foreach(include_file IN LISTS includes)
        include("${include_file}")
    endforeach()
    get_property(found GLOBAL PROPERTY registered)
    if(expected EQUAL 0 OR NOT found EQUAL expected)
        string(APPEND failures "${found} suites registered, ${expected} listed\n")
    endif()
    if(SHUFFLE)
        set(order --shuffle)
    else()
        set(order --no-shuffle)
    endif()
    if(found EQUAL 0)
        set(found 1) # nothing registered: the first is told unregistered
    endif()
    foreach(index RANGE 1 ${found})
        get_property(name GLOBAL PROPERTY "name ${index}")
        get_property(command GLOBAL PROPERTY "command ${index}")
        get_property(properties GLOBAL PROPERTY "properties ${index}")
        list(LENGTH command length)
        set(limit "")
        if(length EQUAL 6)
            list(GET command 2 limit)
        endif()
        set(wrong "")
        if(NOT limit MATCHES "^[1-9][0-9]*$")
            set(wrong "a command of another form")
        else()
            list(GET command 4 program)
            set(runner_command "${RUNNER};--limit;${limit};${order};${program};${name}")
            get_property(size GLOBAL PROPERTY "size ${program} ${name}")
            if(size STREQUAL "")
                set(size 0)
            endif()
            math(EXPR suite_limit "${limit} * (${size} + 1)")
            list(FIND properties TIMEOUT at)
            set(timeout "")
            if(at GREATER -1)
                math(EXPR at "${at} + 1")
                list(GET properties ${at} timeout)
            endif()
            list(FIND properties SKIP_RETURN_CODE at)
            set(skip_code "")
            if(at GREATER -1)
                math(EXPR at "${at} + 1")
                list(GET properties ${at} skip_code)
            endif()
            if(NOT command STREQUAL runner_command OR NOT EXISTS "${program}")
                set(wrong "a command other than the runner's")
            elseif(NOT timeout STREQUAL suite_limit)
                set(wrong "a limit of ${timeout} s, not ${suite_limit}")
            elseif(NOT skip_code STREQUAL "77")
                set(wrong "no skip told by 77")
            endif()
        endif()
        if(NOT wrong STREQUAL "")
            string(APPEND failures "${name}: ${wrong}: ${command}; ${properties}\n")
        endif()
    endforeach()
else()
    message(FATAL_ERROR "no case \"${CASE}\"")
endif()

file(REMOVE_RECURSE "${WORK}")
if(NOT failures STREQUAL "")
    message(FATAL_ERROR "${failures}")
endif()
