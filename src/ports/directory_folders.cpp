#include "ports/directory_folders.h"

#include "data/app_state.h"
#include "data/port_directory.h"
#include "data/save_file.h"
#include "engine/win1252.h"

#include <QDir>
#include <QFileInfo>

namespace zephrune {

namespace {

constexpr std::size_t kFolderFieldBytes = 255;

} // namespace

QString startFolder(const AppState& state) {
    const QString remembered =
        QString::fromStdString(state.preferences.portDirectoryFolder).trimmed();
    // The data folder, which both windows refuse, is no place to start either (the preferences of
    // a first start name its Ports folder).
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir() &&
        !isSameOrInsideFolder(remembered, state.paths.dataFolder)) {
        return QDir::cleanPath(QFileInfo(remembered).absoluteFilePath());
    }
    return QDir::homePath();
}

void rememberFolder(AppState& state, const QString& folder) {
    const std::string utf8 = folder.toStdString();
    const auto stored = utf8ToWin1252(utf8);
    if (!stored || stored->size() > kFolderFieldBytes) {
        return;
    }
    state.preferences.portDirectoryDrive.clear();
    state.preferences.portDirectoryFolder = utf8;
}

} // namespace zephrune
