#pragma once

#include "ui/window_services.h"

#include <QString>

class QWidget;

// The folders of the port directory windows: where they start, how a folder is chosen, and how the
// folder of a completed export or import is remembered.
namespace zephrune {

struct AppState;

// The folder of the last completed export or import (trimmed) when it is still a folder outside the
// data folder, else the user's home folder.
QString startFolder(const AppState& state);

// Asks for a folder with a folder chooser (`FolderChooser`, a QFileDialog showing folders only)
// run through the dialog runner, starting on `start`. The folder chosen as an absolute, clean
// path; empty when the chooser was cancelled.
QString chooseFolder(const WindowServices& services, QWidget* parent, const QString& title,
                     const QString& start);

// Keeps `folder` as the one both windows start on (the preferences are saved by the caller). A
// path that its 255-byte field cannot hold whole (too long, or holding a character Windows-1252
// lacks) is not kept: the field keeps the previous folder rather than half of this one.
void rememberFolder(AppState& state, const QString& folder);

} // namespace zephrune
