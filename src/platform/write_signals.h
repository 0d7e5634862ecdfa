#pragma once

namespace zephrune {

// Makes every failed write of the process fail with its error instead of ending the process.
//
// The kernel raises a signal with two failed writes, and its default action ends the process at
// once, without a message, leaving a half-written temporary file and the data folder's lock:
// - SIGXFSZ with a write past the file-size limit of the process (`ulimit -f`, `prlimit --fsize`,
//   `fsize` in limits.conf); the write fails with EFBIG, the bytes up to the limit written;
// - SIGPIPE with a write into a pipe or a socket whose reading end is closed (standard error read
//   by a program that has gone); the write fails with EPIPE.
// Both get a handler that does nothing, so that the write gives back its error and the caller
// words it as it words any failed write. A handler and not SIG_IGN, which a program started from
// this process would inherit: a program started anew gets the system's default actions, and sets
// its own up.
//
// The program calls it first thing in `main`; each test program's `main` calls it too, so that the
// tests run the process the program sets up. Safe to call more than once, from one thread.
void ignoreWriteSignals();

} // namespace zephrune
