#pragma once

#include <functional>

// Taking a file's lock (flock) when a refusal may come from no holder at all.
//
// The system lets a file's flock go when the last reference to its open file description goes,
// not at the holder's close: a process that reads another's /proc/<pid>/fd or fdinfo (lsof, a
// process monitor, a start proving its own lock by that folder) holds each description it reads
// for an instant, and so does a child forked with the descriptor until it execs (the descriptors
// are closed on exec). A lock taken right after the last close of its file by its holder is then
// refused (EWOULDBLOCK) although nobody holds it. A refusal is therefore no proof of a holder by
// itself: it is tried again within a short bound, as long as nothing proves a holder, and only a
// refusal that lasts over the whole bound, or one that comes with a proof, is kept.
namespace zephrune {

// The bound of a refused take's tries.
struct FileLockRetry {
    // The tries after the first, and the pause before each: a yield of the processor first, then
    // pauses growing from 1 ms to 128 ms, some a quarter of a second in all. A description held by
    // a reader or a child about to exec lasts microseconds, a few milliseconds on a loaded
    // machine; a child waiting for a processor among twenty busy processes, tens of milliseconds.
    static constexpr int kYields = 4;
    static constexpr int kPauses = 8; // 1, 2, 4 ... 128 ms
};

// Takes the flock `operation` (LOCK_EX or LOCK_SH; LOCK_NB is added: it never waits for a holder)
// on the open file `fd`: 0 once taken, else the system's error number (EWOULDBLOCK: refused over
// the whole bound, or at once when `holderProved`, asked after each refusal, says another holds it
// now; EINTR is tried again; any other error at once).
int takeFileLock(int fd, int operation, const std::function<bool()>& holderProved = {});

// Lets the flock of the open file `fd` go, then closes it: the lock goes at once, whatever else
// still holds the description for an instant (a reader of this process's /proc/<pid>/fd, a child
// forked before its exec), so that a take that follows is not refused by a lock let go. The
// record locks of this process on the file go with the close, as ever. Nothing is asked of a
// description that holds no flock.
void closeLettingGo(int fd);

// Whether a process other than this one holds a record lock (fcntl F_SETLK) on the open file `fd`:
// the proof of a holder for a lock file, which its maker locks with a record lock beside its
// flock. A record lock goes at its holder's close, whoever still holds the description.
bool recordLockedByAnother(int fd);

} // namespace zephrune
