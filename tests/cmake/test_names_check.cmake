# Every ctest test of the build BUILD has a name of its own (`ctest -R '^Name$'` and a failure's
# name then say which test), and this check finds two tests of one name in a build made for it:
#
#   cmake -D BUILD=<a build folder> -D WORK=<an empty folder of the test's own>
#         -P test_names_check.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# names_shared(FOLDER RESULT): the names that two or more ctest tests of the build FOLDER share,
# as `ctest -N` lists them; "ctest failed" when it cannot list them.
function(names_shared folder result)
    execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" -N --test-dir "${folder}"
        RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE listed TIMEOUT 120)
    string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" lines "${listed}")
    list(LENGTH lines count)
    if(NOT status EQUAL 0 OR count EQUAL 0)
        set(${result} "ctest failed (${status}): ${listed}" PARENT_SCOPE)
        return()
    endif()
    set(seen "")
    set(shared "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
        list(FIND seen "${name}" at)
        if(at GREATER -1)
            list(APPEND shared "${name}")
        endif()
        list(APPEND seen "${name}")
    endforeach()
    list(REMOVE_DUPLICATES shared)
    set(${result} "${shared}" PARENT_SCOPE)
endfunction()

set(failures "")
# A build of two tests that share a name, and one test beside them: the shared name is found.
file(WRITE "${WORK}/shared/CTestTestfile.cmake"
    "add_test(Twice a)\nadd_test(Once b)\nadd_test(Twice c)\n")
names_shared("${WORK}/shared" found)
if(NOT found STREQUAL "Twice")
    string(APPEND failures "two tests of one name: \"${found}\" found, expected \"Twice\"\n")
endif()
names_shared("${BUILD}" found)
if(NOT found STREQUAL "")
    string(APPEND failures "ctest tests that share a name: ${found}\n")
endif()
file(REMOVE_RECURSE "${WORK}")
if(NOT failures STREQUAL "")
    message(FATAL_ERROR "${failures}")
endif()

