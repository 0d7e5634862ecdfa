#pragma once

#include <string_view>

#include <sys/types.h>

namespace zephrune {

// Writes to a descriptor of the process (standard output, standard error) that never wait, in the
// way the descriptor calls for as the writer finds it when it is made:
// - a regular file, a folder, a block device: the descriptor itself (a file never makes a writer
//   wait for a reader), so that a file opened for appending is appended to;
// - a socket: a send that does not wait (MSG_DONTWAIT), and raises no signal;
// - a description that does not block already: the descriptor itself;
// - a terminal, a pipe or another device: a description of its own, opened anew on the same file
//   without blocking (reopenWithoutBlocking), so that the description the descriptor shares with
//   the shell that started the program keeps its flags; a write the file cannot take at once fails
//   with EAGAIN, one into a pipe without a reader with EPIPE (its signal is the process's to set
//   up: `ignoreWriteSignals`), one into a full device with ENOSPC;
// - where no description of its own can be had (no /proc, a terminal the process may not open
//   again): the descriptor itself, only once the system says it takes a write now (poll), at most
//   PIPE_BUF bytes at a time (which a pipe takes whole);
// - a descriptor that is not open, or open for reading only: no write goes (EBADF).
// Any thread.
class NonBlockingOutput {
public:
    // How the writes go.
    enum class Way { None, Itself, OwnDescription, Socket, WhenReady };

    // What a descriptor leads to, as a write that must never wait tells it apart: the one place
    // that tells it, for this writer and for `keepFromWaiting` (platform/error_output.h).
    enum class File {
        // Not open, or open for reading only: it takes no write.
        Unwritable,
        // A regular file, a folder or a block device (a write never waits for a reader), or
        // another file but a socket whose description does not block already.
        NeverWaits,
        // A socket whose description blocks.
        Socket,
        // A socket whose description does not block already.
        NonBlockingSocket,
        // A terminal, a pipe, a FIFO or another device whose description blocks.
        Blocking,
    };
    // What `descriptor` leads to now, and how its description is set. Any thread.
    static File fileOf(int descriptor);

    // Writes to `descriptor`, which stays open for the writer's life; the writer closes only the
    // description it opened itself.
    explicit NonBlockingOutput(int descriptor);
    ~NonBlockingOutput();
    NonBlockingOutput(const NonBlockingOutput&) = delete;
    NonBlockingOutput& operator=(const NonBlockingOutput&) = delete;

    Way way() const { return m_way; }

    // Writes what of `bytes` the file takes now, in one write: the number of bytes written (0 for
    // none given), or -1 with errno: EAGAIN when it takes nothing now, EINTR never (the call is
    // tried again), else the system's error of the write. Never waits.
    ssize_t writeSome(std::string_view bytes) const;

    // Writes `bytes` in as many writes as the file takes at once, never waiting: true when they
    // were all written.
    bool writeAtOnce(std::string_view bytes) const;

    // The descriptor on which a poll for POLLOUT tells when the file may take bytes again, after
    // a write that failed with EAGAIN.
    int pollable() const { return m_own >= 0 ? m_own : m_descriptor; }

private:
    int m_descriptor;
    Way m_way = Way::None;
    int m_own = -1;
};

} // namespace zephrune
