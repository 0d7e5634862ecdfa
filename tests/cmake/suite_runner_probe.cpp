// A test program whose tests pass, fail, skip, crash and hang on purpose, each suite a case for
// cmake/run_test_suite.py (tests/cmake/suite_runner_check.cmake runs it through the runner). It
// is no test of the program's own: ctest never runs it alone.
#include "support/runner_events.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

// Blocks until the program is killed.
[[noreturn]] void hang() {
    for (;;) {
        pause();
    }
}

// A test that passes saying how it was run.
void tellOrder() {
    std::printf("probe: shuffle %d seed %d\n", int(GTEST_FLAG_GET(shuffle)),
                int(GTEST_FLAG_GET(random_seed)));
}

TEST(Hang, First) {
    tellOrder();
}
TEST(Hang, Hangs) {
    hang();
}
TEST(Hang, Second) {
    tellOrder();
}
TEST(Hang, Third) {
    tellOrder();
}

TEST(Crash, First) {
    tellOrder();
}
TEST(Crash, Aborts) {
    std::abort();
}
TEST(Crash, Second) {
    tellOrder();
}
TEST(Crash, Exits) {
    std::exit(0);
}
TEST(Crash, Third) {
    tellOrder();
}

TEST(SkipBesideFailure, Skips) {
    GTEST_SKIP() << "the probe's reason to skip";
}
TEST(SkipBesideFailure, Fails) {
    ADD_FAILURE() << "the probe's failure";
}
TEST(SkipBesideFailure, Passes) {
    tellOrder();
}

TEST(SkipBesidePass, Skips) {
    GTEST_SKIP() << "the probe's reason to skip";
}
TEST(SkipBesidePass, Passes) {
    tellOrder();
}

TEST(AllPass, First) {
    tellOrder();
}
TEST(AllPass, Second) {
    tellOrder();
}

// Passes only when it runs before Marks: the order its suite's run takes decides.
bool marked = false;
TEST(OrderDependent, PassesBeforeMarks) {
    EXPECT_FALSE(marked);
}
TEST(OrderDependent, Marks) {
    marked = true;
}

// A test whose output holds the lines of another program's tests (a child's, written to the
// same output).
TEST(ChildLines, PrintsAChildsTests) {
    std::printf("[ RUN      ] Child.Fails\n[  FAILED  ] Child.Fails (0 ms)\n"
                "[ RUN      ] Child.Hangs\n");
}
TEST(ChildLines, Passes) {
    tellOrder();
}

// A test that forks a child which runs on as the program would: it ends the test and runs the
// suite's tests after it, writing gtest's lines of them to the same output, before the test (in
// the program's own process) ends and they run there.
TEST(ChildRunsOn, Forks) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child != 0) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
}
TEST(ChildRunsOn, Passes) {
    tellOrder();
}

// The program's end outside its tests, as PROBE_END in the environment asks: "before" (an abort
// before the first test), "between" (a status of 0 once the first test has ended, before the
// next starts), "after" (a status of 3 once the tests passed), "hang-after" (no end once they
// passed).
TEST(EndOutsideTests, Passes) {
    tellOrder();
}

// gtest's printer, which ends the program with a status of 0 once it has told the first test's
// end, before the next test starts.
class EndAfterFirstTest : public ::testing::EmptyTestEventListener {
public:
    explicit EndAfterFirstTest(::testing::TestEventListener* printer) : m_printer(printer) {}
    void OnTestIterationStart(const ::testing::UnitTest& unit, int iteration) override {
        m_printer->OnTestIterationStart(unit, iteration);
    }
    void OnTestStart(const ::testing::TestInfo& test) override { m_printer->OnTestStart(test); }
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        m_printer->OnTestPartResult(result);
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        m_printer->OnTestEnd(test);
        std::exit(0);
    }

private:
    std::unique_ptr<::testing::TestEventListener> m_printer;
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* end = std::getenv("PROBE_END");
    if (end != nullptr && std::strcmp(end, "before") == 0) {
        std::abort();
    }
    // Installed before the runner's listener, the printer hears a test's end after it.
    if (end != nullptr && std::strcmp(end, "between") == 0) {
        ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
        listeners.Append(
            new EndAfterFirstTest(listeners.Release(listeners.default_result_printer())));
    }
    zephrune::testing::installRunnerEvents();
    const int status = RUN_ALL_TESTS();
    if (end != nullptr && std::strcmp(end, "after") == 0) {
        return 3;
    }
    if (end != nullptr && std::strcmp(end, "hang-after") == 0) {
        hang();
    }
    return status;
}
