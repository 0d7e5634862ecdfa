#include "platform/library_exit.h"

#include <cassert>
#include <cstdlib>
#include <utility>

namespace zephrune {

namespace {
namespace library_exit {

// The end to run at an exit from within a library; empty while no object lives.
std::function<void()> armed;
bool registered = false;

extern "C" void endBeforeExit() {
    if (!armed) {
        return;
    }
    const std::function<void()> end = std::exchange(armed, {});
    end();
    std::_Exit(0);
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

} // namespace zephrune
