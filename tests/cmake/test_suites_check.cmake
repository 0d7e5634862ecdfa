# The suites of a test program as cmake/ZephruneTestSuites.cmake reads them from its list of tests
# (cmake -D SCRIPT=... -D WORK=<an empty folder of the test's own> -P test_suites_check.cmake):
# every form of name gtest lists, and every listing that must stop the build.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# read_listing(NAME LISTING STATUS): the suites file made from a program that prints LISTING and
# exits with STATUS; sets <NAME>_RESULT (the script's status), <NAME>_ERROR and <NAME>_SUITES.
function(read_listing name listing status)
    file(WRITE "${WORK}/${name}.txt" "${listing}")
    file(WRITE "${WORK}/${name}.sh" "#!/bin/sh\ncat '${WORK}/${name}.txt'\nexit ${status}\n")
    file(CHMOD "${WORK}/${name}.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    # The program is named from WORK ("./<name>.sh"), so that its name's length is NAME's alone.
    execute_process(COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=./${name}.sh"
        -D "SUITES_FILE=${WORK}/${name}_suites.txt" -P "${SCRIPT}"
        WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
    set(suites "")
    if(EXISTS "${WORK}/${name}_suites.txt")
        file(READ "${WORK}/${name}_suites.txt" suites)
    endif()
    set(${name}_RESULT "${result}" PARENT_SCOPE)
    set(${name}_ERROR "${error}" PARENT_SCOPE)
    set(${name}_SUITES "${suites}" PARENT_SCOPE)
endfunction()

set(failures "")

# Plain, fixture, parameterised and typed suites; disabled tests and suites are not counted.
read_listing(forms "\
Plain.
  First
  Second
Fixture.
  One
  DISABLED_Off
Shards/Param.  # GetParam() = 3
  Case/0  # GetParam() = (1, 2)
  Case/1  # GetParam() = (3, 4)
Typed/0.  # TypeParam = int
  Holds
DISABLED_Suite.
  Never
OnlyDisabled.
  DISABLED_Never
" 0)
set(expected "2 Plain\n1 Fixture\n2 Shards/Param\n1 Typed/0\n")
if(NOT forms_RESULT EQUAL 0 OR NOT forms_SUITES STREQUAL expected)
    string(APPEND failures "every form: status ${forms_RESULT}, suites \"${forms_SUITES}\", "
        "expected \"${expected}\"; ${forms_ERROR}\n")
endif()

# Listings that stop the build, with no suites file left: a line of another form, a program that
# fails, a program that lists no test.
read_listing(stray "Suite.\n  Test\nSome line of another kind\n" 0)
read_listing(failed "Suite.\n  Test\n" 3)
read_listing(empty "\n" 0)
foreach(name stray failed empty)
    if(${name}_RESULT EQUAL 0 OR NOT ${name}_SUITES STREQUAL "")
        string(APPEND failures "${name}: status ${${name}_RESULT}, suites \"${${name}_SUITES}\"\n")
    endif()
endforeach()
# The stray line is named whatever the length of the program's path: CMake wraps a message where its
# lines grow long, which that length moves, so the words are read with every run of blanks and line
# ends as one blank, and the program takes names of every length from 1 to 80 characters.
set(padded "s")
foreach(length RANGE 1 80)
    read_listing("${padded}" "Suite.\n  Test\nSome line of another kind\n" 0)
    string(REGEX REPLACE "[ \t\r\n]+" " " stray_words "${${padded}_ERROR}")
    if(NOT stray_words MATCHES "Some line of another kind")
        string(APPEND failures "the stray line is not named (a program's name of ${length} "
            "characters): ${${padded}_ERROR}\n")
    endif()
    string(APPEND padded "x")
endforeach()

file(REMOVE_RECURSE "${WORK}")
if(NOT failures STREQUAL "")
    message(FATAL_ERROR "${failures}")
endif()
