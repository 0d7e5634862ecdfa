#pragma once

class QWidget;
class QWindow;

namespace zephrune {

// The window system's window of `window` (a window of its own, not a child widget), made now as
// showing it would make it when it has none yet: what a window manager's hint is set on before the
// window is mapped (its owner, through QWindow::setTransientParent).
//
// Never through QWidget::winId(): that marks the widget native, and marking a widget that has a
// parent (a dialog owned by the main window) native makes every child of that parent a native
// window of its own. The main window's menu bar and central area would then each be an X window,
// and a click would reach the program through the menu bar's own window, not the main window's.
QWindow* nativeWindowOf(QWidget& window);

} // namespace zephrune
