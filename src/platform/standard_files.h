#pragma once

namespace zephrune {

// Opens each of the process's standard files that is closed on /dev/null: descriptor 0 for
// reading, 1 and 2 for writing (inherited by the programs the process starts, as standard files
// are). A launcher or a script may start the program with one closed (`2>&-`); left so, the
// first file the process opens would take its number, and a library's line to standard error, or
// its read of standard input, would meet that file instead. Once they are open, no file the
// process opens lands there. Where /dev/null cannot be opened (a sandbox without it), a pipe
// stands in: its reading end for 0 (at its end at once), its writing end for 1 and 2 (its reader
// gone, so that a write fails with EPIPE, whose signal is the process's to set up:
// `ignoreWriteSignals`). Gives the standard files that were closed, a bit each (1 << descriptor).
// The program's `main` calls it before anything opens a descriptor; the main thread, before other
// threads exist.
unsigned openClosedStandardFiles();

// A description of its own, opened anew without blocking, on the file the process's `descriptor`
// leads to (/proc/self/fd/N, for writing, not made the controlling terminal, closed at exec): the
// description the descriptor shares with the shell that started the program keeps its flags. -1,
// errno set, where none can be had: a socket, a named pipe (FIFO) whose reader has gone (ENXIO; a
// pipe without a name opens again, and its writes fail with EPIPE), a terminal of another user, no
// /proc. The caller closes it.
int reopenWithoutBlocking(int descriptor);

} // namespace zephrune
