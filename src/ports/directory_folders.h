#pragma once

#include "ui/folder_chooser.h"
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

// Keeps `folder` as the one both windows start on (the preferences are saved by the caller). A
// path that its 255-byte field cannot hold whole (too long, or holding a character Windows-1252
// lacks) is not kept: the field keeps the previous folder rather than half of this one.
void rememberFolder(AppState& state, const QString& folder);

} // namespace zephrune
