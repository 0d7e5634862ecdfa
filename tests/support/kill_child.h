#pragma once

// A piece of work run in a child process that may end itself by SIGKILL, as a power cut or a
// killed program would stop it.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace zephrune::testing {

// Runs `work` in a child process; true when the child was ended by SIGKILL, false when it ran to
// its end.
inline bool killedInChild(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Ends the calling process at once, as SIGKILL from outside would.
[[noreturn]] inline void killSelf() {
    raise(SIGKILL);
    _exit(1); // not reached
}

} // namespace zephrune::testing
