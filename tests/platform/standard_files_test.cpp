// The process's standard files are open from the start of `main`: each of 0, 1 and 2 that was
// closed is opened on /dev/null (0 for reading, 1 and 2 for writing), those that were open are left
// as they were, and no file the process opens after takes their numbers. Where /dev/null cannot be
// opened (a sandbox without it), a pipe stands in: standard input at its end at once, standard
// output and error writing into a pipe whose reader has gone (EPIPE). Each case runs in a child
// process, which closes what the case closes.
#include "platform/standard_files.h"
#include "support/private_mount_namespace.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace {
namespace standard_files_test {

// What a descriptor of the child leads to: "/dev/null r", "/dev/null w", "pipe r", "pipe w",
// "other" (a file it had before), "closed".
std::string whatIs(int descriptor, const struct stat& before) {
    struct stat file {};
    if (::fstat(descriptor, &file) != 0) {
        return "closed";
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    const std::string mode = (flags & O_ACCMODE) == O_RDONLY ? " r" : " w";
    if (file.st_dev == before.st_dev && file.st_ino == before.st_ino) {
        return "other";
    }
    char target[PATH_MAX] = {};
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    if (::readlink(path.c_str(), target, sizeof target - 1) > 0 &&
        std::string(target) == "/dev/null") {
        return "/dev/null" + mode;
    }
    return S_ISFIFO(file.st_mode) ? "pipe" + mode : "unknown";
}

// In a child: closes the standard files of `closed` (a bit each), opens them again as the program
// does, then opens a file, a pipe and a socket pair. Tells what each standard file leads to, the
// bits the call gave, and whether one of the later files took a standard file's number; on
// standard files that stand in for /dev/null, what a read and a write do. `withoutDevNull`: in a
// mount namespace whose /dev is empty.
std::string childSays(unsigned closed, bool withoutDevNull) {
    int report[2] = {-1, -1};
    if (::pipe(report) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        std::string said;
        if (withoutDevNull) {
            said = testing::enterPrivateMountNamespace();
            if (said.empty() && ::mount("none", "/dev", "tmpfs", 0, nullptr) != 0) {
                said = "no tmpfs on /dev";
            }
            if (!said.empty()) {
                said = "skip: " + said;
            }
        }
        // A file of the child's own, which every standard file is before the case closes it.
        const int own = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        struct stat ownFile {};
        ::fstat(own, &ownFile);
        for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            ::dup2(own, descriptor);
            if ((closed >> descriptor & 1U) != 0) {
                ::close(descriptor);
            }
        }
        if (said.empty()) {
            const unsigned told = openClosedStandardFiles();
            said += "told " + std::to_string(told) + ";";
            for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                said += " " + whatIs(descriptor, ownFile) + ";";
            }
            int ends[2] = {-1, -1};
            int sockets[2] = {-1, -1};
            const int file = ::open("/proc/self/exe", O_RDONLY);
            if (::pipe(ends) != 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0 ||
                file < 0) {
                said += " no files;";
            }
            for (const int opened : {file, ends[0], ends[1], sockets[0], sockets[1]}) {
                if (opened >= 0 && opened <= STDERR_FILENO) {
                    said += " took " + std::to_string(opened) + ";";
                }
            }
            if (withoutDevNull) {
                ::signal(SIGPIPE, SIG_IGN);
                char byte = 0;
                if ((closed & 1U) != 0) {
                    said += " read " + std::to_string(::read(STDIN_FILENO, &byte, 1)) + ";";
                }
                for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
                    if ((closed >> descriptor & 1U) != 0) {
                        const bool failed = ::write(descriptor, "x", 1) < 0 && errno == EPIPE;
                        said += failed ? " EPIPE;" : " written;";
                    }
                }
            }
        }
        const bool sent =
            ::write(report[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    std::string said;
    char bytes[512];
    ssize_t count = 0;
    while ((count = ::read(report[0], bytes, sizeof bytes)) > 0) {
        said.append(bytes, static_cast<std::size_t>(count));
    }
    ::close(report[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        said += " (the child failed)";
    }
    return said;
}

// What the child says of the standard files of `closed`, each closed one becoming `standIn` with
// the access it is opened for (" r" for 0, " w" for 1 and 2), the others as they were.
std::string expected(unsigned closed, const std::string& standIn) {
    std::string said = "told " + std::to_string(closed) + ";";
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        said += (closed >> descriptor & 1U) == 0
                    ? std::string(" other;")
                    : " " + standIn + (descriptor == STDIN_FILENO ? " r;" : " w;");
    }
    return said;
}

TEST(StandardFiles, ClosedOnesAreOpenedOnDevNullAndNoLaterFileTakesTheirPlace) {
    // Every set of closed standard files: none, each alone, each pair, all three.
    for (unsigned closed = 0; closed < 8; ++closed) {
        SCOPED_TRACE("closed set " + std::to_string(closed));
        EXPECT_EQ(childSays(closed, false), expected(closed, "/dev/null"));
    }
}

TEST(StandardFiles, WithoutDevNullAPipeStandsIn) {
    for (unsigned closed = 1; closed < 8; ++closed) {
        SCOPED_TRACE("closed set " + std::to_string(closed));
        const std::string said = childSays(closed, true);
        if (said.rfind("skip: ", 0) == 0) {
            GTEST_SKIP() << said;
        }
        std::string ends;
        if ((closed & 1U) != 0) {
            ends += " read 0;";
        }
        for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
            if ((closed >> descriptor & 1U) != 0) {
                ends += " EPIPE;";
            }
        }
        EXPECT_EQ(said, expected(closed, "pipe") + ends);
    }
}

} // namespace standard_files_test
} // namespace
} // namespace zephrune
