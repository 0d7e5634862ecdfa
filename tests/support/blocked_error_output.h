#pragma once

// A standard error (or output) for the program that takes no line: a terminal whose output Ctrl+S
// stopped, a pipe that another writer filled and nobody reads, a full pipe whose reader is stopped
// (Ctrl+Z), a pipe whose reader has gone, /dev/full. The test holds its own ends of it for as
// long as the object lives.
#include <QTest>

#include <cerrno>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace zephrune::testing {

// Where standard error goes.
enum class ErrorsInto { StoppedTerminal, FullPipe, StoppedReader, ClosedPipe, DevFull };

inline constexpr ErrorsInto kBlockedErrors[] = {ErrorsInto::StoppedTerminal, ErrorsInto::FullPipe,
                                                ErrorsInto::StoppedReader, ErrorsInto::ClosedPipe,
                                                ErrorsInto::DevFull};

inline const char* intoName(ErrorsInto into) {
    switch (into) {
    case ErrorsInto::StoppedTerminal:
        return "a terminal stopped by Ctrl+S";
    case ErrorsInto::FullPipe:
        return "a full pipe";
    case ErrorsInto::StoppedReader:
        return "a full pipe whose reader is stopped";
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
        case ErrorsInto::StoppedReader:
        case ErrorsInto::ClosedPipe: {
            int ends[2] = {-1, -1};
            if (::pipe2(ends, O_CLOEXEC) != 0) {
                return;
            }
            m_held = ends[0];
            m_descriptor = ends[1];
            if (into == ErrorsInto::StoppedReader && !startStoppedReader()) {
                return;
            }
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
        if (m_reader > 0) {
            ::kill(m_reader, SIGKILL);
            ::waitpid(m_reader, nullptr, 0);
        }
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
    // The test's side: the pipe's reading end, the terminal's other side (-1 for the others).
    int otherSide() const { return m_held; }
    // Lets it take bytes again, as the person does: Ctrl+Q typed on the terminal, the stopped
    // reader going on. The full pipe takes bytes as the test reads `otherSide()`.
    void release() {
        if (m_reader > 0) {
            ::kill(m_reader, SIGCONT);
        } else if (m_held >= 0 && m_descriptor >= 0 && ::isatty(m_descriptor) == 1) {
            [[maybe_unused]] const ssize_t typed = ::write(m_held, "\x11", 1);
        }
    }

private:
    // A process of its own reads the pipe (and drops what it reads) until it is stopped, as a
    // reader is by Ctrl+Z: stopped before the pipe is filled.
    bool startStoppedReader() {
        m_reader = ::fork();
        if (m_reader == 0) {
            char bytes[4096];
            while (::read(m_held, bytes, sizeof bytes) > 0) {
            }
            ::_exit(0);
        }
        if (m_reader < 0 || ::kill(m_reader, SIGSTOP) != 0) {
            return false;
        }
        int status = 0;
        if (::waitpid(m_reader, &status, WUNTRACED) != m_reader || !WIFSTOPPED(status)) {
            return false;
        }
        // The pipe is the reader's alone from now on.
        ::close(std::exchange(m_held, -1));
        return true;
    }

    // How long the terminal may take to read the Ctrl+S typed on it.
    static constexpr int kStoppedMs = 20000;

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
                                    kStoppedMs);
        if (probe >= 0) {
            ::close(probe);
        }
    }

    int m_descriptor = -1;
    int m_held = -1;     // the pipe's reading end, the terminal's other side
    pid_t m_reader = -1; // the stopped reader
    bool m_ready = false;
};

// Every place a test puts the program's standard error in: read by the test (none), then each
// place that takes no line.
inline std::vector<std::optional<ErrorsInto>> readOrBlockedErrors() {
    std::vector<std::optional<ErrorsInto>> places = {std::nullopt};
    places.insert(places.end(), std::begin(kBlockedErrors), std::end(kBlockedErrors));
    return places;
}

inline const char* placeName(const std::optional<ErrorsInto>& place) {
    return place ? intoName(*place) : "standard error read";
}

// Sends the standard error of `start` (a ProgramStart) into `place`, made in `errors`, which the
// test holds while the program runs; with no place, leaves `start` as it is (its standard error
// read by the test). False when the place could not be made.
template <class Start>
bool sendErrorsInto(const std::optional<ErrorsInto>& place, std::optional<BlockedErrors>& errors,
                    Start& start) {
    if (!place) {
        return true;
    }
    errors.emplace(*place);
    if (!errors->ready()) {
        return false;
    }
    start.errorsKept = false;
    start.errorsInto = errors->descriptor();
    return true;
}

} // namespace zephrune::testing
