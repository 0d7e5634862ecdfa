#pragma once

#include "ui/window_services.h"

#include <QString>

class QWidget;

namespace zephrune {

// Asks for a folder with a folder chooser (`FolderChooser`, a QFileDialog showing folders only)
// run through the dialog runner, starting on `start`. The folder chosen as an absolute, clean
// path; empty when the chooser was cancelled.
QString chooseFolder(const WindowServices& services, QWidget* parent, const QString& title,
                     const QString& start);

} // namespace zephrune
