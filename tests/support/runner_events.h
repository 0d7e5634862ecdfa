#pragma once

// What the process tells cmake/run_test_suite.py of its tests, by its process id, so that the
// lines a child of a test writes in gtest's form (a child forked that runs on, a program started
// that inherits the output) are never taken for the process's own.
//
// The runner opens a pipe and names its writing end in the environment variable
// ZEPHRUNE_TEST_EVENTS_FD; this listener then writes to it, a line an event, each in one write
// (shorter than PIPE_BUF, so never mixed with a child's):
//
//   <pid> planned <n>          as gtest starts an iteration of n tests (its "Running n tests")
//   <pid> started <test>       as a test starts
//   <pid> <result> <test>      as it ends: passed, failed or skipped
//
// The variable is taken out of the environment, and the pipe closed on exec, so that a program a
// test starts never writes there; a child forked writes its own pid, which the runner ignores.
// Without the variable (a test program run by hand, or by ctest alone) nothing is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zephrune::testing {

class RunnerEvents : public ::testing::EmptyTestEventListener {
public:
    explicit RunnerEvents(int fd) : m_fd(fd) {}

    void OnTestIterationStart(const ::testing::UnitTest& unit, int) override {
        tell("planned", std::to_string(unit.test_to_run_count()));
    }
    void OnTestStart(const ::testing::TestInfo& test) override { tell("started", name(test)); }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        const ::testing::TestResult& result = *test.result();
        tell(result.Failed() ? "failed" : result.Skipped() ? "skipped" : "passed", name(test));
    }

private:
    static std::string name(const ::testing::TestInfo& test) {
        return std::string(test.test_suite_name()) + "." + test.name();
    }

    void tell(const char* what, const std::string& text) const {
        const std::string line =
            std::to_string(::getpid()) + " " + what + " " + text.substr(0, 400) + "\n";
        (void)!::write(m_fd, line.data(), line.size());
    }

    int m_fd;
};

// Installs the listener when the runner asks for it. Call it after InitGoogleTest and before the
// listeners whose end of a test may fail it (gtest tells a test's end to the listeners in the
// reverse order of their installation: this one hears it last, the test's result whole).
inline void installRunnerEvents() {
    const char* named = std::getenv("ZEPHRUNE_TEST_EVENTS_FD");
    if (named == nullptr) {
        return;
    }
    char* end = nullptr;
    const long fd = std::strtol(named, &end, 10);
    ::unsetenv("ZEPHRUNE_TEST_EVENTS_FD");
    if (end == named || *end != '\0' || fd < 3 ||
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC) != 0) {
        return;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunnerEvents(static_cast<int>(fd)));
}

} // namespace zephrune::testing
