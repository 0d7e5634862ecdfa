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
//
// The same end serves the libraries' fatal errors whose handlers the program installs
// (`endAtLibraryFailure`): the X display's connection broken (libX11), the session manager's
// connection broken or failed (libICE, libSM).
class EndAtLibraryExit {
public:
    explicit EndAtLibraryExit(std::function<void()> end);
    ~EndAtLibraryExit();
    EndAtLibraryExit(const EndAtLibraryExit&) = delete;
    EndAtLibraryExit& operator=(const EndAtLibraryExit&) = delete;
};

// Ends the process at once as an exit from within a library does (`EndAtLibraryExit`): the end
// of the object that lives runs, then the process ends with status 0, without unwinding, without
// an exit's handlers and without a write that could wait; with no object alive it ends with
// status 0 at once. What standard error and output still hold for a socket goes as far as it goes
// at once (handOnLastLines). Returns only when called while that end runs (a library's failure
// met by the end itself), which then goes on, or on another thread than the object's, whose
// library call then fails as the library lets it; the object's thread meets the failure in its
// turn. For a library's fatal-error handler.
void endAtLibraryFailure();

// Qt tells that the connection to the X display broke (a warning) just before its exit(1): the
// end of the object that lives runs now, as endAtLibraryFailure does, before that exit runs the
// handlers and destructors of objects made after the object (Qt's own, made as they are first
// used), which the end still uses. Does nothing while no object lives (Qt's exit then goes on),
// or on another thread than the object's.
void endBeforeDisplayExit();

} // namespace zephrune
