#include "platform/library_exit.h"

#include "platform/error_output.h"

#include <cassert>
#include <cstdlib>
#include <utility>

namespace zephrune {

namespace {
namespace library_exit {

// The end to run at an exit from within a library; empty while no object lives.
std::function<void()> armed;
bool registered = false;

// Whether the armed end runs.
bool ending = false;

// Runs the armed end and ends the process with status 0; returns at once while the end runs.
void endNow() {
    if (ending) {
        return;
    }
    ending = true;
    if (armed) {
        const std::function<void()> end = std::exchange(armed, {});
        end();
    }
    handOnLastLines();
    std::_Exit(0);
}

extern "C" void endBeforeExit() {
    if (armed) {
        endNow();
    }
}

} // namespace library_exit
} // namespace

EndAtLibraryExit::EndAtLibraryExit(std::function<void()> end) {
    namespace le = library_exit;
    assert(!le::armed);
    le::armed = std::move(end);
    if (!le::registered) {
        le::registered = std::atexit(&le::endBeforeExit) == 0;
    }
}

EndAtLibraryExit::~EndAtLibraryExit() {
    library_exit::armed = {};
}

void endAtLibraryFailure() {
    library_exit::endNow();
}

} // namespace zephrune
