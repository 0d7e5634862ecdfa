// The program started as a user starts it, its standard error somewhere that takes no line: a
// terminal whose output Ctrl+S stopped, a pipe that another writer filled and nobody reads, a pipe
// whose reader has gone, /dev/full. It writes its lines there all the same (Qt's warnings, the
// lock it could not make, what its end did not ask) and never waits on them: each system's request
// (SIGTERM, SIGINT, SIGHUP, a second signal after the first) ends it with status 0 within 2 s, its
// lock given back and every file of its data folder as it was. Without a writer that drops what
// cannot be written at once, the first such line would hold the program in its write for ever,
// the lock kept.
#include "support/blocked_error_output.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/program_clock.h"
#include "support/sanitizer_sweep.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include <sys/resource.h>

namespace zephrune {
namespace blocked_error_output_test {
namespace {

using testing::kEndBoundMs;
using testing::kEndWaitMs;
using testing::kStartMs;

// What the program writes to standard error in each situation.
// Both are first starts: the data folder holds only its language.
struct Situation {
    const char* what;
    rlim_t fileSizeLimit;
};

const Situation kSituations[] = {
    // The shipped port lists are larger than the limit: the start's message says which files it
    // could not copy, and waits; the end writes that question to standard error, not asked.
    {"a first start's message, a file-size limit of 1 MiB", rlim_t{1} << 20},
    // The lock cannot be written: the start says so on standard error in both languages, and the
    // program runs without it; its messages of a first start wait as above.
    {"a start without its lock, no byte allowed", 0},
};

// The ends: a request, or SIGTERM then SIGINT (0).
constexpr int kSecondSignal = 0;
constexpr int kEnds[] = {SIGTERM, SIGINT, SIGHUP, kSecondSignal};

std::string endName(int end) {
    return end == kSecondSignal ? std::string("a second signal") : std::to_string(end);
}

std::map<QString, QByteArray> dataFiles(const QString& data) {
    std::map<QString, QByteArray> files = testing::folderSnapshot(data);
    files.erase(QStringLiteral(".zephrune-lock"));
    return files;
}

// One test a situation and a place of standard error, each end in turn: four starts a test.
class BlockedErrorOutput
    : public ::testing::TestWithParam<std::tuple<std::size_t, testing::ErrorsInto>> {};

TEST_P(BlockedErrorOutput, EveryRequestEndsTheProgramAtOnceWhateverStandardErrorTakes) {
    const Situation& situation = kSituations[std::get<0>(GetParam())];
    const testing::ErrorsInto into = std::get<1>(GetParam());
    for (const int end : kEnds) {
        SCOPED_TRACE(std::string(situation.what) + ", " + testing::intoName(into) + ", " +
                     endName(end));
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        const QString data = top.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(data));
        testing::writeFile(data + QStringLiteral("/Language.dat"), "Anglais ");
        const testing::BlockedErrors errors(into);
        ASSERT_TRUE(errors.ready());
        testing::ProgramStart start;
        start.top = top.path();
        start.data = data;
        start.fileSizeLimit = situation.fileSizeLimit;
        start.errorsInto = errors.descriptor();
        testing::StartedProgram program(start);
        // At its first message, in its event loop, the lock taken (or not to be had).
        const bool waits = QTest::qWaitFor(
            [&] {
                return program.ended().has_value() ||
                       (program.catches(SIGTERM) && program.statusField("State:").startsWith('S') &&
                        program.waitsInEventLoop() &&
                        QFileInfo::exists(data + QStringLiteral("/Ports")));
            },
            kStartMs);
        ASSERT_TRUE(waits) << "the program never reached its event loop";
        ASSERT_FALSE(program.ended().has_value()) << "ended by itself";
        const std::map<QString, QByteArray> before = dataFiles(data);
        testing::ProgramClock clock;
        clock.start(program);
        ASSERT_EQ(::kill(program.pid(), end == kSecondSignal ? SIGTERM : end), 0);
        if (end == kSecondSignal) {
            ASSERT_EQ(::kill(program.pid(), SIGINT), 0);
        }
        EXPECT_EQ(testing::waitForEnd(program, kEndWaitMs), std::optional<int>(0));
        EXPECT_LE(clock.programMs(), kEndBoundMs) << clock.told();
        EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/.zephrune-lock")));
        EXPECT_EQ(dataFiles(data), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shards, BlockedErrorOutput,
    ::testing::Combine(::testing::Range(std::size_t{0}, std::size(kSituations)),
                       ::testing::ValuesIn(testing::kBlockedErrors)),
    [](const ::testing::TestParamInfo<BlockedErrorOutput::ParamType>& info) {
        return testing::caseName(std::string(kSituations[std::get<0>(info.param)].what) + "_" +
                                 testing::intoName(std::get<1>(info.param)));
    });

} // namespace
} // namespace blocked_error_output_test
} // namespace zephrune
