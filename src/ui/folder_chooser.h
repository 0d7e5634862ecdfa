#pragma once

#include "ui/window_services.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace zephrune {

// Asks for a folder with a folder chooser (`FolderChooser`, a QFileDialog showing folders only)
// run through the dialog runner, starting on `start`, its icons tinted red at night (`night`).
// The folder chosen as an absolute, clean path; empty when the chooser was cancelled.
QString chooseFolder(const WindowServices& services, QWidget* parent, const QString& title,
                     const QString& start, bool night);

// The names of the folders in `folder`, sorted without case, for a folder list: a link to a
// folder is one; a link to a device, a FIFO or a file is not, although Qt's folder filter lists
// such links among the folders.
QStringList subfolderNames(const QString& folder);

} // namespace zephrune
