// The program's lines to standard error never wait: whatever standard error is (a pipe, a terminal,
// a socket, a device, a file), a write returns at once; a line that cannot be written whole then
// is dropped, and one that can arrives whole. The description the descriptor shares with the shell
// keeps its flags. Nor does any other write to the standard error of a process set up as the
// program's, a library's through the C library's stream included.
#include "platform/error_output.h"
#include "platform/non_blocking_output.h"
#include "support/sanitizer_sweep.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace zephrune {
namespace {
namespace error_output_test {

constexpr std::string_view kLine = "Zephrune: not asked, the program ends: Save the changes?\n";
// A write that returns at once returns well within this.
constexpr int kAtOnceMs = testing::programTimeBoundMs(2000);
// How long a test waits for a process that neither ends nor waits in a write: far past any start,
// even on a loaded machine. A process that waits in a write is told as soon as it is seen asleep.
constexpr int kNeitherMs = testing::programTimeBoundMs(60000);

// What the file `name` ("syscall", "stat", "status") of the main thread of process `pid` in /proc
// holds now.
QByteArray mainThreadFile(pid_t pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/task/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The number of times the main thread of `pid` slept and woke (voluntary_ctxt_switches), -1 where
// it cannot be read.
long timesAsleep(pid_t pid) {
    for (const QByteArray& line : mainThreadFile(pid, "status").split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:")) {
            bool read = false;
            const long times = line.mid(line.indexOf(':') + 1).trimmed().toLong(&read);
            return read ? times : -1;
        }
    }
    return -1;
}

// Whether the main thread of process `pid` is asleep in a write now (the system call it is blocked
// in: /proc/<pid>/task/<pid>/syscall, its state "S"): the times it slept so far, which stay the
// same while it sleeps on; nothing while it runs, ends, sleeps elsewhere, or woke while it was
// looked at. A write that does not block never sleeps so: it returns at once, with its bytes or
// with EAGAIN.
std::optional<long> writeWaitedIn(pid_t pid) {
    const long before = timesAsleep(pid);
    const QByteArray stat = mainThreadFile(pid, "stat");
    const QList<QByteArray> call = mainThreadFile(pid, "syscall").trimmed().split(' ');
    if (before < 0 || before != timesAsleep(pid) ||
        !stat.mid(stat.lastIndexOf(')') + 1).trimmed().startsWith('S')) {
        return std::nullopt;
    }
    bool numbered = false;
    const long number = call[0].toLong(&numbered);
    const bool writes = number == SYS_write || number == SYS_writev || number == SYS_sendto ||
                        number == SYS_sendmsg || number == SYS_pwrite64 || number == SYS_pwritev;
    if (!numbered || !writes) {
        return std::nullopt;
    }
    return before;
}

// The bytes `descriptor` has now (it does not block), appended to `into`.
void readAvailable(int descriptor, QByteArray& into) {
    char bytes[4096];
    ssize_t count = 0;
    while ((count = ::read(descriptor, bytes, sizeof bytes)) > 0) {
        into.append(bytes, static_cast<qsizetype>(count));
    }
}

void setNonBlocking(int descriptor) {
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

// Fills what `descriptor` leads to until it takes no more, through a description of its own that
// does not block (the one under test stays blocking, as a shell hands it on).
void fill(int descriptor) {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    const int filler = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    // The last bytes, one at a time, until not one more goes.
    while (::write(filler, "x", 1) == 1) {
    }
    ::close(filler);
}

// One kind of standard error, made for the writer.
struct Output {
    // The descriptor the writer writes to.
    int descriptor = -1;
    // Whether a line goes whole.
    bool taken = false;
    // Makes what blocked take bytes again (the reader reads, the terminal starts), so that a test
    // whose write waited ends.
    std::function<void()> release = [] {};
    // What reached the other side so far (empty where nothing can be read back).
    std::function<QByteArray()> received = [] { return QByteArray(); };
    // Closes what the case opened.
    std::function<void()> close = [] {};
    // What happens once the writer is made (the pipe's reader goes).
    std::function<void()> afterWriter = [] {};
};

// A pipe: free, free and its writing description not blocking, full (nobody reads it), or whose
// reader has gone before or after the writer was made.
enum class PipeState { Free, FreeWithoutBlocking, Full, ReaderGoneBefore, ReaderGoneAfter };

struct PipeOutput {
    int ends[2] = {-1, -1};
    QByteArray got;
};

// A pseudo-terminal, the program's side of it as its standard error: free, or its output stopped
// by Ctrl+S typed on it (IXON) or by tcflow(TCOOFF).
enum class TerminalState { Free, StoppedByCtrlS, StoppedByTcflow };

struct TerminalOutput {
    int master = -1;
    int slave = -1;
    QByteArray got;
};

struct Case {
    const char* name;
    std::function<std::shared_ptr<Output>(QTemporaryDir&)> make;
    // How a write goes there (NonBlockingOutput).
    NonBlockingOutput::Way way;
};

std::shared_ptr<Output> pipeOutput(PipeState state) {
    auto pipe = std::make_shared<PipeOutput>();
    auto output = std::make_shared<Output>();
    if (::pipe2(pipe->ends, O_CLOEXEC) != 0) {
        return output;
    }
    setNonBlocking(pipe->ends[0]); // the test's reads never block
    output->descriptor = pipe->ends[1];
    output->taken = state == PipeState::Free || state == PipeState::FreeWithoutBlocking;
    if (state == PipeState::FreeWithoutBlocking) {
        setNonBlocking(pipe->ends[1]);
    }
    if (state == PipeState::Full) {
        fill(pipe->ends[1]);
        output->release = [pipe] { readAvailable(pipe->ends[0], pipe->got); };
    }
    if (state == PipeState::ReaderGoneBefore) {
        ::close(std::exchange(pipe->ends[0], -1));
    }
    output->received = [pipe] {
        if (pipe->ends[0] >= 0) {
            readAvailable(pipe->ends[0], pipe->got);
        }
        return pipe->got;
    };
    output->close = [pipe] {
        for (int& end : pipe->ends) {
            if (end >= 0) {
                ::close(std::exchange(end, -1));
            }
        }
    };
    if (state == PipeState::ReaderGoneAfter) {
        output->afterWriter = [pipe] { ::close(std::exchange(pipe->ends[0], -1)); };
    }
    return output;
}

std::shared_ptr<Output> terminalOutput(TerminalState state) {
    auto terminal = std::make_shared<TerminalOutput>();
    auto output = std::make_shared<Output>();
    terminal->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal->master < 0 || ::grantpt(terminal->master) != 0 ||
        ::unlockpt(terminal->master) != 0) {
        return output;
    }
    setNonBlocking(terminal->master);
    terminal->slave = ::open(::ptsname(terminal->master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Bytes pass as they are, and Ctrl+S and Ctrl+Q stop and start the output, as in a terminal.
    termios modes{};
    ::tcgetattr(terminal->slave, &modes);
    ::cfmakeraw(&modes);
    modes.c_iflag |= IXON;
    ::tcsetattr(terminal->slave, TCSANOW, &modes);
    output->descriptor = terminal->slave;
    output->taken = state == TerminalState::Free;
    const auto probe = [terminal] {
        // A byte the terminal takes no more: its output is stopped.
        const std::string path = "/proc/self/fd/" + std::to_string(terminal->slave);
        const int own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        const bool stopped = own >= 0 && ::write(own, ".", 1) < 0 && errno == EAGAIN;
        if (own >= 0) {
            ::close(own);
        }
        readAvailable(terminal->master, terminal->got);
        return stopped;
    };
    if (state == TerminalState::StoppedByCtrlS) {
        EXPECT_EQ(::write(terminal->master, "\x13", 1), 1);
        // The terminal reads what is typed in its own time.
        EXPECT_TRUE(QTest::qWaitFor(probe, kAtOnceMs));
        output->release = [terminal] { ::write(terminal->master, "\x11", 1); };
    } else if (state == TerminalState::StoppedByTcflow) {
        EXPECT_EQ(::tcflow(terminal->slave, TCOOFF), 0);
        EXPECT_TRUE(probe());
        output->release = [terminal] { ::tcflow(terminal->slave, TCOON); };
    }
    terminal->got.clear();
    output->received = [terminal] {
        readAvailable(terminal->master, terminal->got);
        return terminal->got;
    };
    output->close = [terminal] {
        ::close(terminal->slave);
        ::close(terminal->master);
    };
    return output;
}

// A socket, full or not, its writing description blocking or not.
std::shared_ptr<Output> socketOutput(bool full, bool blocking = true) {
    auto output = std::make_shared<Output>();
    auto ends = std::make_shared<std::array<int, 2>>();
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends->data()) != 0) {
        return output;
    }
    setNonBlocking((*ends)[1]);
    if (!blocking) {
        setNonBlocking((*ends)[0]);
    }
    output->descriptor = (*ends)[0];
    output->taken = !full;
    auto got = std::make_shared<QByteArray>();
    if (full) {
        const std::string block(4096, 'x');
        while (::send((*ends)[0], block.data(), block.size(), MSG_DONTWAIT) > 0) {
        }
        while (::send((*ends)[0], "x", 1, MSG_DONTWAIT) == 1) {
        }
        output->release = [ends, got] { readAvailable((*ends)[1], *got); };
    }
    output->received = [ends, got] {
        readAvailable((*ends)[1], *got);
        return *got;
    };
    output->close = [ends] {
        ::close((*ends)[0]);
        ::close((*ends)[1]);
    };
    return output;
}

const Case kCases[] = {
    {"a free pipe", [](QTemporaryDir&) { return pipeOutput(PipeState::Free); },
     NonBlockingOutput::Way::OwnDescription},
    {"a free pipe that does not block",
     [](QTemporaryDir&) { return pipeOutput(PipeState::FreeWithoutBlocking); },
     NonBlockingOutput::Way::Itself},
    {"a full pipe", [](QTemporaryDir&) { return pipeOutput(PipeState::Full); },
     NonBlockingOutput::Way::OwnDescription},
    {"a pipe whose reader had gone",
     [](QTemporaryDir&) { return pipeOutput(PipeState::ReaderGoneBefore); },
     NonBlockingOutput::Way::OwnDescription},
    {"a named pipe whose reader had gone",
     [](QTemporaryDir& top) {
         auto output = std::make_shared<Output>();
         const QByteArray path = QFile::encodeName(top.filePath(QStringLiteral("fifo")));
         if (::mkfifo(path.constData(), 0600) != 0) {
             return output;
         }
         // Its reader comes first, so that the writer opens at once, then goes.
         const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         output->descriptor = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
         ::close(reader);
         output->close = [descriptor = output->descriptor] { ::close(descriptor); };
         return output;
     },
     NonBlockingOutput::Way::WhenReady},
    {"a pipe whose reader goes",
     [](QTemporaryDir&) { return pipeOutput(PipeState::ReaderGoneAfter); },
     NonBlockingOutput::Way::OwnDescription},
    {"a free terminal", [](QTemporaryDir&) { return terminalOutput(TerminalState::Free); },
     NonBlockingOutput::Way::OwnDescription},
    {"a terminal stopped by Ctrl+S",
     [](QTemporaryDir&) { return terminalOutput(TerminalState::StoppedByCtrlS); },
     NonBlockingOutput::Way::OwnDescription},
    {"a terminal stopped by tcflow",
     [](QTemporaryDir&) { return terminalOutput(TerminalState::StoppedByTcflow); },
     NonBlockingOutput::Way::OwnDescription},
    {"/dev/full",
     [](QTemporaryDir&) {
         auto output = std::make_shared<Output>();
         output->descriptor = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
         output->close = [descriptor = output->descriptor] { ::close(descriptor); };
         return output;
     },
     NonBlockingOutput::Way::OwnDescription},
    {"a free socket", [](QTemporaryDir&) { return socketOutput(false); },
     NonBlockingOutput::Way::Socket},
    {"a full socket", [](QTemporaryDir&) { return socketOutput(true); },
     NonBlockingOutput::Way::Socket},
    {"a free socket that does not block", [](QTemporaryDir&) { return socketOutput(false, false); },
     NonBlockingOutput::Way::Socket},
    {"a file opened for appending",
     [](QTemporaryDir& top) {
         auto output = std::make_shared<Output>();
         const QByteArray path = QFile::encodeName(top.filePath(QStringLiteral("errors.log")));
         QFile before(top.filePath(QStringLiteral("errors.log")));
         EXPECT_TRUE(before.open(QIODevice::WriteOnly) && before.write("earlier\n") == 8);
         before.close();
         output->descriptor = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
         output->taken = true;
         output->received = [path] {
             QFile file(QFile::decodeName(path));
             QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
             // What was there stays, before the line.
             return bytes.startsWith("earlier\n") ? bytes.mid(8) : QByteArray("overwritten");
         };
         output->close = [descriptor = output->descriptor] { ::close(descriptor); };
         return output;
     },
     NonBlockingOutput::Way::Itself},
    {"a descriptor that is not open",
     [](QTemporaryDir&) {
         auto output = std::make_shared<Output>();
         // A descriptor just closed is not open.
         output->descriptor = ::dup(STDIN_FILENO);
         ::close(output->descriptor);
         return output;
     },
     NonBlockingOutput::Way::None},
};

TEST(ErrorOutput, AWriteReturnsAtOnceAndALineGoesWholeOrNotAtAll) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        const std::shared_ptr<Output> output = c.make(top);
        const int flagsBefore = ::fcntl(output->descriptor, F_GETFL);
        const ErrorOutput writer(output->descriptor);
        output->afterWriter();
        // In a thread of its own, so that a write that waits fails the test and is let go.
        std::future<bool> written =
            std::async(std::launch::async, [&writer] { return writer.write(kLine); });
        const bool returned =
            written.wait_for(std::chrono::milliseconds(kAtOnceMs)) == std::future_status::ready;
        EXPECT_TRUE(returned) << "the write waited";
        if (!returned) {
            while (written.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
                output->release();
            }
        }
        EXPECT_EQ(written.get(), output->taken);
        // The shell's description is as it was.
        EXPECT_EQ(::fcntl(output->descriptor, F_GETFL), flagsBefore);
        if (output->taken) {
            EXPECT_EQ(output->received(), QByteArray(kLine.data(), kLine.size()));
        } else {
            // Let go, the other side never gets the line, nor a part of it.
            output->release();
            EXPECT_FALSE(output->received().contains("Zephrune"))
                << output->received().right(200).toStdString();
        }
        output->close();
    }
}

// Waits until process `pid` ends; false, with the process killed, when it is seen asleep in a
// write (writeWaitedIn) or neither ends nor waits; `status` gets its status.
bool endsWithoutWaitingInAWrite(pid_t pid, int& status) {
    std::optional<long> asleep;
    bool waited = false;
    const bool ended = QTest::qWaitFor(
        [&] {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                return true;
            }
            // Asleep in the same write at two looks in a row, not woken in between.
            const std::optional<long> now = writeWaitedIn(pid);
            waited = now.has_value() && now == asleep;
            asleep = now;
            return waited;
        },
        kNeitherMs);
    if (waited || !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }
    return true;
}

// What a child writing to its standard output or error tells the test.
struct ChildReport {
    int way = -1;
    ssize_t written = 0;
    int error = 0;
};

// In a child whose standard file `standard` leads to the file of `output` (made by a case), and
// which holds no other end of it, a NonBlockingOutput of `standard` is made (by a user that may not
// open the file again, when `otherUser`) and writes a line: it goes the way `way`, never waits,
// goes whole where the file takes it and fails where not (EAGAIN, EPIPE, ENOSPC, EBADF), and the
// description shared with the test keeps its flags.
void expectWrittenTheWayItsFileCallsFor(const std::shared_ptr<Output>& output, int standard,
                                        bool otherUser, NonBlockingOutput::Way way) {
    const int flagsBefore = ::fcntl(output->descriptor, F_GETFL);
    int report[2] = {-1, -1};
    int go[2] = {-1, -1};
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (output->descriptor < 0 || ::dup2(output->descriptor, standard) < 0) {
            ::close(standard);
        }
        for (int descriptor = 3; descriptor < 1024; ++descriptor) {
            if (descriptor != report[1] && descriptor != go[0]) {
                ::close(descriptor);
            }
        }
        if (otherUser &&
            (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) {
            ::_exit(3);
        }
        const NonBlockingOutput writer(standard);
        ChildReport told;
        told.way = static_cast<int>(writer.way());
        char letGo = 0;
        if (::write(report[1], &told, sizeof told) != sizeof told ||
            ::read(go[0], &letGo, 1) != 1) {
            ::_exit(2);
        }
        told.written = writer.writeSome(kLine);
        told.error = told.written < 0 ? errno : 0;
        ::_exit(::write(report[1], &told, sizeof told) == sizeof told ? 0 : 2);
    }
    ::close(report[1]);
    ::close(go[0]);
    ASSERT_GT(child, 0);
    ChildReport made;
    EXPECT_EQ(::read(report[0], &made, sizeof made), static_cast<ssize_t>(sizeof made));
    EXPECT_EQ(made.way, static_cast<int>(way));
    output->afterWriter();
    EXPECT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    int status = -1;
    EXPECT_TRUE(endsWithoutWaitingInAWrite(child, status))
        << "a write waited (or the child never ended)";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ChildReport wrote;
    EXPECT_EQ(::read(report[0], &wrote, sizeof wrote), static_cast<ssize_t>(sizeof wrote));
    ::close(report[0]);
    if (output->taken) {
        EXPECT_EQ(wrote.written, static_cast<ssize_t>(kLine.size()));
        EXPECT_EQ(output->received(), QByteArray(kLine.data(), kLine.size()));
    } else {
        EXPECT_EQ(wrote.written, -1);
        EXPECT_TRUE(wrote.error == EAGAIN || wrote.error == EPIPE || wrote.error == ENOSPC ||
                    wrote.error == EBADF)
            << wrote.error;
        output->release();
        EXPECT_FALSE(output->received().contains("Zephrune"));
    }
    EXPECT_EQ(::fcntl(output->descriptor, F_GETFL), flagsBefore);
}

// Standard output and standard error are written the same way, the one their file calls for, by the
// same piece (NonBlockingOutput): a description of its own opened anew without blocking (terminals,
// pipes, devices), a send that does not wait (sockets), the descriptor itself (files), none (not
// open); and where the file cannot be opened again (a named pipe whose reader had gone, a terminal
// of another user), a write only once the file takes one.
TEST(NonBlockingOutput, StandardOutputAndErrorGoTheWayTheirFileCallsForWithoutWaiting) {
    for (const int standard : {STDOUT_FILENO, STDERR_FILENO}) {
        const std::string file =
            standard == STDERR_FILENO ? ", standard error" : ", standard output";
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.name + file);
            QTemporaryDir top;
            ASSERT_TRUE(top.isValid());
            const std::shared_ptr<Output> output = c.make(top);
            expectWrittenTheWayItsFileCallsFor(output, standard, false, c.way);
            output->close();
        }
        if (::geteuid() != 0) {
            continue; // another user's terminal cannot be made
        }
        for (const TerminalState state :
             {TerminalState::Free, TerminalState::StoppedByCtrlS, TerminalState::StoppedByTcflow}) {
            SCOPED_TRACE("a terminal of another user, state " +
                         std::to_string(static_cast<int>(state)) + file);
            const std::shared_ptr<Output> output = terminalOutput(state);
            // Only its owner may open it again.
            ASSERT_EQ(::fchmod(output->descriptor, 0600), 0);
            expectWrittenTheWayItsFileCallsFor(output, standard, true,
                                               NonBlockingOutput::Way::WhenReady);
            output->close();
        }
    }
}

// A process set up as the program's (installErrorOutput, keepFromWaiting for standard output), its
// standard error or output each case's, writes there as a library does
// (tests/platform/library_line_writer.cpp: a line, then 400 kB): it ends with status 0 (its file
// then one whose description never blocks, as the program's writers tell it), never waiting in a
// write, the line arrives whole where it can go (through a socket too, handed on as the process
// ends) and nothing of it where it cannot, and the shell's description keeps its flags.
// Without standard error made so for everyone in the process, the C library's write into a full
// pipe, a stopped terminal or a full socket would wait for ever: the process is seen asleep in that
// write (writeWaitedIn), however long its start takes on a loaded machine.
TEST(ErrorOutput, NoWriteOfAProcessSetUpAsTheProgramWaitsOnStandardErrorOrOutput) {
    for (const Case& c : kCases) {
        for (const int written : {STDERR_FILENO, STDOUT_FILENO}) {
            SCOPED_TRACE(std::string(c.name) +
                         (written == STDERR_FILENO ? ", standard error" : ", standard output"));
            QTemporaryDir top;
            ASSERT_TRUE(top.isValid());
            const std::shared_ptr<Output> output = c.make(top);
            const int flagsBefore = ::fcntl(output->descriptor, F_GETFL);
            const std::string line(kLine);
            const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            const pid_t writer = ::fork();
            if (writer == 0) {
                // The other one goes nowhere.
                ::dup2(nowhere, STDERR_FILENO + STDOUT_FILENO - written);
                if (output->descriptor < 0 || ::dup2(output->descriptor, written) < 0) {
                    ::close(written);
                }
                ::execl(ZEPHRUNE_LIBRARY_LINE_WRITER, ZEPHRUNE_LIBRARY_LINE_WRITER,
                        written == STDERR_FILENO ? "errors" : "output", line.c_str(), nullptr);
                ::_exit(127);
            }
            ::close(nowhere);
            ASSERT_GT(writer, 0);
            output->afterWriter();
            int status = -1;
            if (!endsWithoutWaitingInAWrite(writer, status)) {
                ADD_FAILURE() << "a write waited (or the writer never ended)";
            } else {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }
            EXPECT_EQ(::fcntl(output->descriptor, F_GETFL), flagsBefore);
            if (output->taken) {
                EXPECT_TRUE(output->received().startsWith(QByteArray(kLine.data(), kLine.size())))
                    << output->received().left(200).toStdString();
            } else {
                output->release();
                EXPECT_FALSE(output->received().contains("Zephrune"))
                    << output->received().right(200).toStdString();
            }
            output->close();
        }
    }
}

} // namespace error_output_test
} // namespace
} // namespace zephrune
