#pragma once

class QDialog;
class QWidget;

namespace zephrune {

struct WindowServices;

// Runs `dialog` modally (through `services.run`) over the window of `opener`: while it shows, the
// window manager keeps it in front of that window and keeps that window above the program's other
// windows. A picker that belongs to the main window, opened from a calculator, would otherwise
// raise the main window over the calculator. The dialog's owner of before comes back afterwards.
int runDialogOver(const WindowServices& services, QDialog& dialog, QWidget* opener);

} // namespace zephrune
