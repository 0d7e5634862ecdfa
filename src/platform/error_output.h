#pragma once

#include "platform/non_blocking_output.h"

#include <QString>

#include <string_view>

namespace zephrune {

// The program's lines to its standard error (what the end did not ask, a save that failed, the
// lock that could not be made, Qt's own warnings), written so that no write ever waits: a line
// that cannot be written whole at once is dropped. Standard error may be a terminal whose output
// is stopped (Ctrl+S), a pipe that nobody reads any more or whose reader has gone, a full device
// (/dev/full); the program then goes on, and ends, as if the line had been written.
//
// A line goes out as `NonBlockingOutput` writes to the descriptor, as the writer finds it when it
// is made (a description of its own on a terminal, a pipe or a device; a send that does not wait
// on a socket; the descriptor itself on a regular file or a description that does not block
// already; a write only once the system says it takes one where no description of its own can be
// had; every line dropped where the descriptor is not open). On a pipe, a line of at most PIPE_BUF
// bytes (4096) goes whole or not at all; a terminal that fills part-way through a longer text keeps
// what it took. Any thread.
class ErrorOutput {
public:
    // Writes to `descriptor`, which stays open for the writer's life; the writer closes only the
    // description it opened itself.
    explicit ErrorOutput(int descriptor) : m_output(descriptor) {}

    // Writes `bytes` at once: true when they were all written, false when they were dropped (or
    // only a part of them taken, see above). Never waits.
    bool write(std::string_view bytes) const { return m_output.writeAtOnce(bytes); }

private:
    NonBlockingOutput m_output;
};

// Makes the process's `descriptor` (standard error, standard output) one on which no write of
// anyone in the process ever waits: the program's, Qt's, libX11's, libICE's, the C library's own
// (fprintf to stderr). A write that the file cannot take at once fails (EAGAIN) and what it held
// is dropped. The descriptor keeps its number and what it leads to, which the writers' own telling
// decides (`NonBlockingOutput::fileOf`), so that a writer on it then writes it itself:
// - a terminal, a pipe, a FIFO or another device: a description of its own, opened anew on the
//   same file without blocking (/proc/self/fd/N), takes the descriptor's place; the description
//   that the shell handed on keeps its flags, and the terminal is not made the controlling one;
// - a socket (which cannot be opened anew, as a desktop's journal is), or a file that cannot be
//   (no /proc, a terminal of another user): the descriptor becomes the writing end of a pipe that
//   does not block, which a thread of the process's own hands on: to a socket by a send that does
//   not wait (what it does not take at once is dropped), to another file by a plain write (then
//   the thread may wait, never a writer; what the pipe cannot take meanwhile is dropped). What is
//   still in the pipe at the process's end is handed on as it ends (`handOnLastLines`), as far as
//   it goes at once;
// - a regular file (a write never waits for a reader), a description already without blocking, a
//   descriptor that is not open or open for reading only: left as it is.
// Programs the process starts inherit the descriptor so. The main thread, before other threads
// write to `descriptor`; once for each descriptor (later calls do nothing).
void keepFromWaiting(int descriptor);

// Hands on what the threads of `keepFromWaiting` still hold, without waiting: called as the
// process ends (an exit runs it; an end by _Exit calls it first). Any thread.
void handOnLastLines();

// The process's standard error (descriptor 2) made so that no write to it waits
// (`keepFromWaiting`), one `ErrorOutput` on it, made at the first use and kept to the process's
// end, and Qt's message handler writing through it (each message one line, formatted as Qt formats
// it: QT_MESSAGE_PATTERN). The program's `main` calls it first thing, and so does each test
// program's `main` that has Qt; later calls do nothing.
void installErrorOutput();

// Writes `line` (one line, or a few that go together), with a line end unless it ends with one, to
// the process's standard error through its `ErrorOutput`, as UTF-8, in one write: true when
// written, false when dropped.
bool writeErrorLine(const QString& line);

} // namespace zephrune
