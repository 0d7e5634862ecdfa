// Qt's exit from within its event loop when the X display's connection breaks: the program's end
// runs at Qt's warning, before that exit runs the handlers and destructors of what was made after
// the end was armed (Qt makes its own objects as they are first used, a message box's among them),
// and the process ends with status 0, the warning written to standard error first as every
// message of Qt's. Run in a child process, set up as the program is (its standard error, then
// the libraries' failures led into its end), which ends as the program would.
#include "platform/error_output.h"
#include "platform/library_exit.h"
#include "platform/library_failures.h"

#include <QByteArray>

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace zephrune {
namespace {
namespace library_exit_test {

// An object first used after the end was armed: its destructor is registered with the exit's
// handlers after the end's, so an exit would run it first.
bool madeLateGone = false;

struct MadeLate {
    ~MadeLate() { madeLateGone = true; }
};

MadeLate& madeLate() {
    static MadeLate object;
    return object;
}

// How the child ended: its status (-1 when it did not end by itself) and its standard error.
struct ChildEnd {
    int status = -1;
    QByteArray errors;
};

ChildEnd childEnd(bool warned) {
    ChildEnd end;
    int errors[2] = {-1, -1};
    if (::pipe(errors) != 0) {
        return end;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[0]);
        ::close(errors[1]);
        installErrorOutput();
        endAtLibraryFailures();
        const EndAtLibraryExit armed([] {
            if (madeLateGone) {
                std::_Exit(3); // the end met an object already destroyed
            }
        });
        madeLate();
        if (warned) {
            qWarning("The X11 connection broke (error %d). Did the X11 server die?", 1);
        }
        std::exit(1);
    }
    ::close(errors[1]);
    char bytes[4096];
    ssize_t count = 0;
    while ((count = ::read(errors[0], bytes, sizeof bytes)) > 0) {
        end.errors.append(bytes, static_cast<qsizetype>(count));
    }
    ::close(errors[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        end.status = WEXITSTATUS(status);
    }
    return end;
}

TEST(EndAtLibraryExit, QtsDisplayExitRunsTheEndBeforeTheDestructorsMadeAfterIt) {
    // Qt's warning, then its exit: the end runs at the warning, every object alive; without the
    // warning's end, the exit destroys the object first and the end meets it gone (status 3).
    // The warning goes on to standard error all the same.
    const ChildEnd warned = childEnd(true);
    EXPECT_EQ(warned.status, 0);
    EXPECT_TRUE(warned.errors.contains("The X11 connection broke")) << warned.errors.toStdString();
}

} // namespace library_exit_test
} // namespace
} // namespace zephrune
