# Every table of tests whose cases run by thirds under the sanitizers (a case outside the third
# skips, "outside the sanitizers' sweep") runs whole from the preset sanitize-whole-ends:
#
#   cmake -D SOURCE=<the source folder> -P whole_sweeps_check.cmake
#
# Each test file that skips so must ask whether the whole table is asked for (endCaseRuns or
# inSweepOrWhole, support/sanitizer_sweep.h), and each of its tables' ctest names
# ("<instantiation>/<suite>.<test>/<case>") must pass the preset's filter of names.

file(READ "${SOURCE}/CMakePresets.json" presets)
string(JSON count LENGTH "${presets}" testPresets)
set(filter "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON name GET "${presets}" testPresets ${index} name)
    if(name STREQUAL "sanitize-whole-ends")
        string(JSON filter GET "${presets}" testPresets ${index} filter include name)
    endif()
endforeach()

set(failures "")
if(filter STREQUAL "")
    string(APPEND failures "no test preset sanitize-whole-ends with a filter of names\n")
endif()
file(GLOB_RECURSE sources "${SOURCE}/tests/*.cpp")
set(tables 0)
foreach(source IN LISTS sources)
    file(READ "${source}" text)
    string(FIND "${text}" "outside the sanitizers' sweep" at)
    if(at EQUAL -1)
        continue()
    endif()
    file(RELATIVE_PATH shown "${SOURCE}" "${source}")
    if(NOT text MATCHES "(endCaseRuns|inSweepOrWhole)\\(")
        string(APPEND failures "${shown}: its sweep never asks whether the whole table is asked "
            "for (endCaseRuns or inSweepOrWhole)\n")
    endif()
    string(REGEX MATCHALL "INSTANTIATE_TEST_SUITE_P\\([ \n]*[A-Za-z0-9_]+,[ \n]*[A-Za-z0-9_]+"
        instantiations "${text}")
    if(instantiations STREQUAL "")
        string(APPEND failures "${shown}: no table of tests found\n")
    endif()
    foreach(instantiation IN LISTS instantiations)
        string(REGEX REPLACE "^INSTANTIATE_TEST_SUITE_P\\([ \n]*([A-Za-z0-9_]+),[ \n]*" "\\1/"
            name "${instantiation}")
        set(name "${name}.Test/Case")
        math(EXPR tables "${tables} + 1")
        if(filter STREQUAL "" OR NOT name MATCHES "${filter}")
            string(APPEND failures "${shown}: ${name} is left out of the preset "
                "sanitize-whole-ends (its filter \"${filter}\")\n")
        endif()
    endforeach()
endforeach()
if(tables EQUAL 0)
    string(APPEND failures "no table swept by thirds found under ${SOURCE}/tests\n")
endif()
if(NOT failures STREQUAL "")
    message(FATAL_ERROR "${failures}")
endif()
