#pragma once

#include <QString>

#include <string_view>

namespace zephrune {

// The program's lines to its standard error (what the end did not ask, a save that failed, the
// lock that could not be made, Qt's own warnings), written so that no write ever waits: a line
// that cannot be written whole at once is dropped. Standard error may be a terminal whose output
// is stopped (Ctrl+S), a pipe that nobody reads any more or whose reader has gone, a full device
// (/dev/full); the program then goes on, and ends, as if the line had been written.
//
// How a line goes out depends on what the descriptor is, as the writer finds it when it is made:
// - a terminal, a pipe or another device: through an open file description of its own, opened
//   anew on the same file (/proc/self/fd/N) without blocking, so that the description the
//   descriptor shares with the shell that started the program keeps its flags; a write the file
//   cannot take at once fails with EAGAIN, one into a pipe without a reader with EPIPE (its signal
//   is the process's to set up: `ignoreWriteSignals`), one into a full device with ENOSPC;
// - a socket: a send that does not wait (MSG_DONTWAIT), and raises no signal;
// - a regular file: the descriptor itself (a file never makes a writer wait for a reader), so
//   that a file opened for appending is appended to;
// - where no description of its own can be had (no /proc, a terminal the process may not open
//   again): the descriptor itself, only when the system says it takes a write now (poll);
// - a descriptor that is not open: every line is dropped.
// On a pipe, a line of at most PIPE_BUF bytes (4096) goes whole or not at all; a terminal that
// fills part-way through a longer text keeps what it took. Any thread.
class ErrorOutput {
public:
    // Writes to `descriptor`, which stays open for the writer's life; the writer closes only the
    // description it opened itself.
    explicit ErrorOutput(int descriptor);
    ~ErrorOutput();
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;

    // Writes `bytes` at once: true when they were all written, false when they were dropped (or
    // only a part of them taken, see above). Never waits.
    bool write(std::string_view bytes) const;

private:
    enum class Way { Dropped, Itself, OwnDescription, Socket, WhenReady };

    int m_descriptor;
    Way m_way = Way::Dropped;
    int m_own = -1;
};

// The process's standard error (descriptor 2) through one `ErrorOutput`, made at the first use
// and kept to the process's end, and Qt's message handler writing through it (each message one
// line, formatted as Qt formats it: QT_MESSAGE_PATTERN). The program's `main` calls it first
// thing, and so does each test program's `main` that has Qt; later calls do nothing.
void installErrorOutput();

// Writes `line` (one line, or a few that go together), with a line end unless it ends with one, to
// the process's standard error through its `ErrorOutput`, as UTF-8, in one write: true when
// written, false when dropped.
bool writeErrorLine(const QString& line);

} // namespace zephrune
