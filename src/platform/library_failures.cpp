#include "platform/library_failures.h"

#include "platform/library_exit.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <X11/Xlib.h>

namespace zephrune {

namespace {
namespace library_failures {

int endAtDisplayFailure(Display*) {
    endAtLibraryFailure();
    return 0;
}

// Reached only when the end itself met the failure: Xlib returns to it as from a failed call.
void goOnAfterDisplayFailure(Display*, void*) {}

void endAtSessionFailure(IceConn) {
    endAtLibraryFailure();
}

void endAtIceError(IceConn, Bool, int, unsigned long, int, int severity, IcePointer) {
    if (severity != IceCanContinue) {
        endAtLibraryFailure();
    }
}

void endAtSessionError(SmcConn, Bool, int, unsigned long, int, int severity, SmPointer) {
    if (severity != IceCanContinue) {
        endAtLibraryFailure();
    }
}

} // namespace library_failures
} // namespace

void endAtLibraryFailures() {
    namespace lf = library_failures;
    ::XSetIOErrorHandler(&lf::endAtDisplayFailure);
    if (const auto* x11 = qGuiApp != nullptr
                              ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                              : nullptr;
        x11 != nullptr && x11->display() != nullptr) {
        ::XSetIOErrorExitHandler(x11->display(), &lf::goOnAfterDisplayFailure, nullptr);
    }
    ::IceSetIOErrorHandler(&lf::endAtSessionFailure);
    ::IceSetErrorHandler(&lf::endAtIceError);
    ::SmcSetErrorHandler(&lf::endAtSessionError);
}

} // namespace zephrune
