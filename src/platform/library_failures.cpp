#include "platform/library_failures.h"

#include "platform/library_exit.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <QtGui/qguiapplication_platform.h>

#include <atomic>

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

// The message handler that was there before the display's watch: every message goes on to it.
std::atomic<QtMessageHandler> handedOn{nullptr};

// Qt's xcb platform gives this warning, then calls exit(1), when the display's connection broke:
// the program's end runs before that exit's destructors (endBeforeDisplayExit).
void watchDisplayWarning(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (const QtMessageHandler next = handedOn.load(); next != nullptr) {
        next(type, context, message);
    }
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) {
        endBeforeDisplayExit();
    }
}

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
    static bool watching = false;
    if (!watching) {
        watching = true;
        lf::handedOn.store(qInstallMessageHandler(&lf::watchDisplayWarning));
    }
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
