#pragma once

#include <functional>

namespace zephrune {

// Qt ends the process with exit(1) from within its event loop when the connection to the X
// display breaks (the X server ended, the session's display went away): no stack unwinds and no
// destructor of `main` runs, so neither the program's end nor the removal of the data folder's
// lock would come. While an object of this class lives, an exit that does not come from `main`'s
// return runs `end` first (on the main thread, every object of `main` still alive) and the process
// then ends with status 0, as an end the system asks for does. The object goes before `main`
// returns, so that an ordinary end is left alone. One object at a time; the main thread only.
class EndAtLibraryExit {
public:
    explicit EndAtLibraryExit(std::function<void()> end);
    ~EndAtLibraryExit();
    EndAtLibraryExit(const EndAtLibraryExit&) = delete;
    EndAtLibraryExit& operator=(const EndAtLibraryExit&) = delete;
};

} // namespace zephrune
