#include "platform/library_exit.h"

#include "platform/error_output.h"

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <thread>
#include <utility>

namespace zephrune {

namespace {
namespace library_exit {

// The end to run at an exit from within a library; empty while no object lives.
std::function<void()> armed;
bool registered = false;

// The thread that made the living object: the end runs there alone.
std::thread::id endThread;
// Whether the armed end runs.
std::atomic<bool> ending{false};

// Runs the armed end and ends the process with status 0; returns at once while the end runs, and
// on another thread than the object's unless `anyThread` (an exit, which ends the process from
// there anyway).
void endNow(bool anyThread) {
    if (!anyThread && armed && std::this_thread::get_id() != endThread) {
        return;
    }
    if (ending.exchange(true)) {
        return;
    }
    if (armed) {
        const std::function<void()> end = std::exchange(armed, {});
        end();
    }
    handOnLastLines();
    std::_Exit(0);
}

extern "C" void endBeforeExit() {
    if (armed) {
        endNow(true);
    }
}

} // namespace library_exit
} // namespace

EndAtLibraryExit::EndAtLibraryExit(std::function<void()> end) {
    namespace le = library_exit;
    assert(!le::armed);
    le::armed = std::move(end);
    le::endThread = std::this_thread::get_id();
    if (!le::registered) {
        le::registered = std::atexit(&le::endBeforeExit) == 0;
    }
}

EndAtLibraryExit::~EndAtLibraryExit() {
    library_exit::armed = {};
}

void endAtLibraryFailure() {
    library_exit::endNow(false);
}

void endBeforeDisplayExit() {
    if (library_exit::armed) {
        library_exit::endNow(false);
    }
}

} // namespace zephrune
