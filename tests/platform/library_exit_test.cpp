// Qt's exit from within its event loop when the X display's connection breaks: the program's end
// runs at Qt's warning, before that exit runs the handlers and destructors of what was made after
// the end was armed (Qt makes its own objects as they are first used, a message box's among them),
// and the process ends with status 0. Run in a child process, which ends as the program would.
#include "platform/error_output.h"
#include "platform/library_exit.h"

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

// The child's status once it ended; -1 when it did not end by itself.
int childStatus(bool warned) {
    const pid_t child = ::fork();
    if (child == 0) {
        installErrorOutput();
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
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(EndAtLibraryExit, QtsDisplayExitRunsTheEndBeforeTheDestructorsMadeAfterIt) {
    // Qt's warning, then its exit: the end runs at the warning, every object alive; without the
    // warning's end, the exit destroys the object first and the end meets it gone (status 3).
    EXPECT_EQ(childStatus(true), 0);
}

} // namespace library_exit_test
} // namespace
} // namespace zephrune
