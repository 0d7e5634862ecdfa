// The program started as a user starts it, its standard error somewhere that takes no line: a
// terminal whose output Ctrl+S stopped, a pipe that another writer filled and nobody reads, a pipe
// whose reader has gone, /dev/full. It writes its lines there all the same (Qt's warnings, the
// lock it could not make, what its end did not ask) and never waits on them: each system's request
// (SIGTERM, SIGINT, SIGHUP, a second signal after the first) ends it with status 0 within 2 s, its
// lock given back and every file of its data folder as it was. Without a writer that drops what
// cannot be written at once, the first such line would hold the program in its write for ever,
// the lock kept.
#include "support/files.h"
#include "support/sanitizer_sweep.h"
#include "support/started_program.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace zephrune {
namespace blocked_error_output_test {
namespace {

constexpr int kStartMs = 60000;
// The end's bound (support/sanitizer_sweep.h scales it for the sanitizers).
constexpr int kEndBoundMs = testing::programTimeBoundMs(2000);
// How long the test waits for an end before it fails: well past the bound.
constexpr int kEndMs = std::max(20000, 2 * kEndBoundMs);

// Where standard error goes; the test holds its own ends of it until the program has ended.
enum class ErrorsInto { StoppedTerminal, FullPipe, ClosedPipe, DevFull };

const char* intoName(ErrorsInto into) {
    switch (into) {
    case ErrorsInto::StoppedTerminal:
        return "a terminal stopped by Ctrl+S";
    case ErrorsInto::FullPipe:
        return "a full pipe";
    case ErrorsInto::ClosedPipe:
        return "a pipe whose reader has gone";
    case ErrorsInto::DevFull:
        return "/dev/full";
    }
    return "?";
}

class BlockedErrors {
public:
    explicit BlockedErrors(ErrorsInto into) {
        switch (into) {
        case ErrorsInto::StoppedTerminal:
            openStoppedTerminal();
            break;
        case ErrorsInto::FullPipe:
        case ErrorsInto::ClosedPipe: {
            int ends[2] = {-1, -1};
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                return;
            }
            m_held = ends[0];
            m_descriptor = ends[1];
            if (into == ErrorsInto::ClosedPipe) {
                ::close(std::exchange(m_held, -1));
            } else {
                // Another writer filled it, through a description of its own that does not block.
                const int filler = ::open(("/proc/self/fd/" + std::to_string(ends[1])).c_str(),
                                          O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                const std::string block(4096, 'x');
                while (filler >= 0 && ::write(filler, block.data(), block.size()) > 0) {
                }
                while (filler >= 0 && ::write(filler, "x", 1) == 1) {
                }
                m_ready = filler >= 0;
                ::close(filler);
                return;
            }
            m_ready = true;
            break;
        }
        case ErrorsInto::DevFull:
            m_descriptor = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            m_ready = m_descriptor >= 0;
            break;
        }
    }
    ~BlockedErrors() {
        for (const int descriptor : {m_descriptor, m_held}) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
        }
    }
    BlockedErrors(const BlockedErrors&) = delete;
    BlockedErrors& operator=(const BlockedErrors&) = delete;

    bool ready() const { return m_ready; }
    // The program's standard error.
    int descriptor() const { return m_descriptor; }

private:
    // A pseudo-terminal as a terminal is (IXON: Ctrl+S stops its output), Ctrl+S typed on it.
    void openStoppedTerminal() {
        m_held = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_held < 0 || ::grantpt(m_held) != 0 || ::unlockpt(m_held) != 0) {
            return;
        }
        m_descriptor = ::open(::ptsname(m_held), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios modes{};
        if (m_descriptor < 0 || ::tcgetattr(m_descriptor, &modes) != 0) {
            return;
        }
        modes.c_iflag |= IXON;
        ::tcsetattr(m_descriptor, TCSANOW, &modes);
        ::fcntl(m_held, F_SETFL, ::fcntl(m_held, F_GETFL) | O_NONBLOCK);
        if (::write(m_held, "\x13", 1) != 1) {
            return;
        }
        // The terminal reads what is typed in its own time: stopped once a byte written without
        // waiting is refused.
        const int probe = ::open(::ptsname(m_held), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        m_ready = probe >= 0 && QTest::qWaitFor(
                                    [this, probe] {
                                        char drained[256];
                                        while (::read(m_held, drained, sizeof drained) > 0) {
                                        }
                                        return ::write(probe, ".", 1) < 0 && errno == EAGAIN;
                                    },
                                    kEndMs);
        if (probe >= 0) {
            ::close(probe);
        }
    }

    int m_descriptor = -1;
    int m_held = -1; // the pipe's reading end, the terminal's other side
    bool m_ready = false;
};

// What the program writes to standard error in each situation.
struct Situation {
    const char* what;
    // The data folder before the start: a language only (a first start), or filled.
    bool firstStart;
    rlim_t fileSizeLimit;
};

const Situation kSituations[] = {
    // The shipped port lists are larger than the limit: the start's message says which files it
    // could not copy, and waits; the end writes that question to standard error, not asked.
    {"a first start's message, a file-size limit of 1 MiB", true, rlim_t{1} << 20},
    // The lock cannot be written: the start says so on standard error in both languages, and the
    // program runs without it; its messages of a first start wait as above.
    {"a start without its lock, no byte allowed", true, 0},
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

TEST(BlockedErrorOutput, EveryRequestEndsTheProgramAtOnceWhateverStandardErrorTakes) {
    for (const Situation& situation : kSituations) {
        for (const ErrorsInto into : {ErrorsInto::StoppedTerminal, ErrorsInto::FullPipe,
                                      ErrorsInto::ClosedPipe, ErrorsInto::DevFull}) {
            for (const int end : kEnds) {
                SCOPED_TRACE(std::string(situation.what) + ", " + intoName(into) + ", " +
                             endName(end));
                QTemporaryDir top;
                ASSERT_TRUE(top.isValid());
                const QString data = top.filePath(QStringLiteral("data"));
                ASSERT_TRUE(QDir().mkpath(data));
                testing::writeFile(data + QStringLiteral("/Language.dat"), "Anglais ");
                const BlockedErrors errors(into);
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
                               (program.catches(SIGTERM) &&
                                program.statusField("State:").startsWith('S') &&
                                program.waitsInEventLoop() &&
                                QFileInfo::exists(data + QStringLiteral("/Ports")));
                    },
                    kStartMs);
                ASSERT_TRUE(waits) << "the program never reached its event loop";
                ASSERT_FALSE(program.ended().has_value()) << "ended by itself";
                const std::map<QString, QByteArray> before = dataFiles(data);
                QElapsedTimer clock;
                clock.start();
                ASSERT_EQ(::kill(program.pid(), end == kSecondSignal ? SIGTERM : end), 0);
                if (end == kSecondSignal) {
                    ASSERT_EQ(::kill(program.pid(), SIGINT), 0);
                }
                EXPECT_EQ(program.waitForEnd(kEndMs), std::optional<int>(0));
                EXPECT_LE(clock.elapsed(), kEndBoundMs);
                EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/.zephrune-lock")));
                EXPECT_EQ(dataFiles(data), before);
            }
        }
    }
}

} // namespace
} // namespace blocked_error_output_test
} // namespace zephrune
