#pragma once

// A piece of a test run in a process of its own, for a step that leaves its process changed for
// good: the program's exit chain ends every event loop of its process, this one and each one
// started later.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace zephrune::testing {

// Runs `work` in a process of its own, the test program started afresh for the running test
// (GoogleTest's "threadsafe" death-test style: a fresh start, never a copy of this process and its
// threads), and expects it to say that nothing went wrong. `work` gives what went wrong, empty when
// nothing did; it is written to the standard error, which the failure shows. The death-test style
// is the one it found once it returns.
inline void expectRightInOwnProcess(const std::function<std::string()>& work) {
    const std::string styleBefore = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = work();
            std::fputs(wrong.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(wrong.empty() ? EXIT_SUCCESS : EXIT_FAILURE);
        },
        ::testing::ExitedWithCode(EXIT_SUCCESS), "");
    GTEST_FLAG_SET(death_test_style, styleBefore);
}

} // namespace zephrune::testing
