/*
 * Runs a dialog through the services' runner with its native window's transient parent pointed at
 * the opener's top-level window, then puts the earlier transient parent back.
 */
#include "ui/dialog_over.h"

#include "platform/native_window.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace zephrune {

int runDialogOver(const WindowServices& services, QDialog& dialog, QWidget* opener) {
    QWidget* owner = opener != nullptr ? opener->window() : nullptr;
    // With no opener, with the dialog being that top-level window itself, or with the dialog
    // already parented to it, there is nothing to redirect and the dialog simply runs.
    if (owner == nullptr || owner == &dialog || dialog.parentWidget() == owner) {
        return services.run(dialog);
    }
    // The window manager reads the owner when the dialog is mapped.
    QPointer<QWindow> handle = nativeWindowOf(dialog);
    const QPointer<QWindow> before = handle->transientParent();
    handle->setTransientParent(nativeWindowOf(*owner));
    const int result = services.run(dialog);
    // The QPointer turns null if the native window was destroyed while the dialog ran, and then
    // nothing is restored.
    if (handle) {
        handle->setTransientParent(before);
    }
    return result;
}

} // namespace zephrune
