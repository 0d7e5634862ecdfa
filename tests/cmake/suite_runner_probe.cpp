// A test program whose tests pass, fail, skip, crash and hang on purpose, each suite a case for
// cmake/run_test_suite.py (tests/cmake/suite_runner_check.cmake runs it through the runner). It
// is no test of the program's own: ctest never runs it alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The program's end outside its tests, as PROBE_END in the environment asks: "before" (an abort
// before the first test), "after" (a status of 3 once the tests passed), "hang-after" (no end
// once they passed).
TEST(EndOutsideTests, Passes) {
    tellOrder();
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* end = std::getenv("PROBE_END");
    if (end != nullptr && std::strcmp(end, "before") == 0) {
        std::abort();
    }
    const int status = RUN_ALL_TESTS();
    if (end != nullptr && std::strcmp(end, "after") == 0) {
        return 3;
    }
    if (end != nullptr && std::strcmp(end, "hang-after") == 0) {
        hang();
    }
    return status;
}
