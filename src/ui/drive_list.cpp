/*
 * Keeps an editable combo box of drives for a folder window. The constructor fills it. showFolder
 * puts the open folder's text and drive into it with its signals blocked. The user's activation of
 * an entry, or Enter in its edit field, becomes folderAsked or driveNotReady. Each entry keeps the
 * full root path as item data and tooltip while its visible text may be shortened, so lookups and
 * choices go by the data. m_folder remembers the last folder shown so that a refused drive choice
 * can be undone.
 */
#include "ui/drive_list.h"

#include "ui/controls.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace zephrune {

namespace {

// A drive that can be listed now: a readable folder on a mounted volume that is ready.
bool driveIsReady(const QString& drive) {
    const QFileInfo info(drive);
    const QStorageInfo storage(drive);
    // All four must hold, so a volume that is mounted but not ready, or a root that cannot be
    // read, counts as not ready.
    return info.isDir() && info.isReadable() && storage.isValid() && storage.isReady();
}

} // namespace

QString driveOfFolder(const QString& folder) {
    const QStorageInfo storage(folder);
    // A path on no known volume falls back to QDir::rootPath().
    return storage.isValid() ? storage.rootPath() : QDir::rootPath();
}

DriveList::DriveList(QWidget* frame, const QRect& rect) : QObject(frame) {
    m_box = addControl<QComboBox>(frame, QStringLiteral("Drive1"), rect);
    m_box->setEditable(true);
    // Typed text never becomes a new entry; Enter only asks for the folder.
    m_box->setInsertPolicy(QComboBox::NoInsert);
    fillDrives();
    connect(m_box, &QComboBox::activated, this, &DriveList::chooseDrive);
    connect(m_box->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { emit folderAsked(m_box->currentText().trimmed()); });
}

void DriveList::fillDrives() {
    QStringList drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // The count is checked before each volume, so at most kMaxDrives volume roots are kept;
        // the system root and home may still be appended after them, giving up to kMaxDrives + 2
        // entries.
        if (drives.size() >= kMaxDrives) {
            break;
        }
        if (volume.isValid() && volume.isReady() && !drives.contains(volume.rootPath())) {
            drives.append(volume.rootPath());
        }
    }
    if (!drives.contains(QDir::rootPath())) {
        drives.append(QDir::rootPath());
    }
    // Only the volume roots and "/" are sorted; home is appended afterwards and stays last.
    std::sort(drives.begin(), drives.end());
    const QString home = QDir::homePath();
    if (!drives.contains(home)) {
        drives.append(home);
    }
    // Keeps the box's change signals quiet while it is cleared and refilled.
    const QSignalBlocker block(m_box);
    m_box->clear();
    for (const QString& drive : drives) {
        addDrive(drive);
    }
}

int DriveList::addDrive(const QString& drive) {
    QStyleOptionComboBox option;
    option.initFrom(m_box);
    option.frame = m_box->hasFrame();
    option.editable = m_box->isEditable();
    // The room for an entry's text is the edit field's width as the style lays it out, less 4
    // pixels.
    const int room =
        m_box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_box)
            .width() -
        4;
    m_box->addItem(m_box->fontMetrics().elidedText(drive, Qt::ElideMiddle, room), drive);
    const int index = m_box->count() - 1;
    m_box->setItemData(index, drive, Qt::ToolTipRole);
    return index;
}

void DriveList::showFolder(const QString& folder) {
    m_folder = folder;
    const QSignalBlocker block(m_box);
    if (!folder.isEmpty()) {
        const QString drive = driveOfFolder(folder);
        // Looked up by the full path in the item data, not by the possibly shortened text.
        int index = m_box->findData(drive);
        if (index < 0) {
            index = addDrive(drive);
        }
        m_box->setCurrentIndex(index);
    }
    // Set after the index, because setCurrentIndex on an editable box replaces the edit text with
    // the entry's text.
    m_box->setEditText(folder);
}

void DriveList::chooseDrive(int index) {
    const QString drive = m_box->itemData(index).toString();
    if (!driveIsReady(drive)) {
        emit driveNotReady(drive);
        // The window has told the user; the box shows the open folder again.
        showFolder(m_folder);
        return;
    }
    emit folderAsked(drive);
}

} // namespace zephrune
