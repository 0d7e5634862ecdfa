/*
 * Wraps Qt's folder dialog and a folder listing. chooseFolder sets up, runs and checks a
 * non-native directory dialog; subfolderNames lists the folders inside a folder by name.
 */
#include "ui/folder_chooser.h"

#include "platform/night_tint.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace zephrune {

QString chooseFolder(const WindowServices& services, QWidget* parent, const QString& title,
                     const QString& start, bool night) {
    QFileDialog dialog(parent, title, start);
    dialog.setObjectName(QStringLiteral("FolderChooser"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Qt's widget dialog rather than the platform's, so it is a widget tree that tintDialogIcons
    // can act on.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (night) {
        tintDialogIcons(dialog);
    }
    if (services.run(dialog) != QDialog::Accepted) {
        return {};
    }
    const QStringList chosen = dialog.selectedFiles();
    // An empty selection, or a path that is not a folder, gives the same empty result as
    // cancelling.
    if (chosen.isEmpty() || !QFileInfo(chosen.front()).isDir()) {
        return {};
    }
    return QDir::cleanPath(QFileInfo(chosen.front()).absoluteFilePath());
}

QStringList subfolderNames(const QString& folder) {
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                             QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // isDir follows a link to its target, so only links that end at a folder pass.
        if (entry.isDir()) {
            names << entry.fileName();
        }
    }
    return names;
}

} // namespace zephrune
