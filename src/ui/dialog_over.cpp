#include "ui/dialog_over.h"

#include "ui/window_services.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace zephrune {

int runDialogOver(const WindowServices& services, QDialog& dialog, QWidget* opener) {
    QWidget* owner = opener != nullptr ? opener->window() : nullptr;
    if (owner == nullptr || owner == &dialog || dialog.parentWidget() == owner) {
        return services.run(dialog);
    }
    // The window manager reads the owner when the dialog is mapped.
    owner->winId();
    dialog.winId();
    QPointer<QWindow> handle = dialog.windowHandle();
    const QPointer<QWindow> before = handle->transientParent();
    handle->setTransientParent(owner->windowHandle());
    const int result = services.run(dialog);
    if (handle) {
        handle->setTransientParent(before);
    }
    return result;
}

} // namespace zephrune
