#pragma once

namespace zephrune {

// The fatal errors of the libraries under Qt's X11 platform led into the program's one end
// (`endAtLibraryFailure`: the end of the `EndAtLibraryExit` that lives, then status 0), in place
// of the libraries' own handlers, which write to standard error and then exit(1) (leaving the
// exit's handlers and the static objects' destructors to run before the program's end):
// - libX11: the connection to the X display broken (the X server ended, the display went away),
//   which libX11 would tell as "XIO: fatal IO error …";
// - Qt's xcb platform: the same connection broken, which Qt tells as a warning, "The X11
//   connection broke …", before its own exit(1): the end runs at the warning
//   (endBeforeDisplayExit), which goes on to the message handler that was there before (the
//   program's standard error, installErrorOutput) first;
// - libICE: the connection to the desktop's session manager broken (the manager ended or
//   crashed): "ICE default IO error handler doing an exit() …";
// - libICE and libSM: an error of their protocols after which the connection cannot go on; one it
//   can go on after is passed over, as nothing the person can act on.
// Nothing else is written. A failure that the end itself meets (the display gone while it saves)
// returns to the library as a failed call, and the end goes on. Called once the application
// object exists (Qt sets its own X handler as it connects to the display) and the program's
// message handler is installed; the main thread. The display's watch is installed once.
void endAtLibraryFailures();

} // namespace zephrune
