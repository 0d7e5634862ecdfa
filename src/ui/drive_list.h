#pragma once

#include <QObject>
#include <QRect>
#include <QString>

class QComboBox;
class QWidget;

// The drive list `Drive1` of the windows that choose a folder (the atlas root dialog, the
// tide-gauge folder window, and the atlas import and the wizard's picture pages through the
// picture browser). One box: its text is the open folder, which the user may also type and open
// with Enter; its entries are the drives: the mounted volumes ready for use, "/" always, in name
// order (at most kMaxDrives), then the home folder. A long entry shows shortened in its middle
// and whole in its tooltip. Choosing a drive that can be read asks for it as the folder to open;
// one that cannot be read is told to the window (`driveNotReady`), and once the window has told
// the user the box shows the open folder again. The window opens the folders asked for and tells
// the list the folder it has open (`showFolder`).
namespace zephrune {

class DriveList : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxDrives = 64;

    // Makes the box `Drive1` in `frame` at `rect` (pixels) and fills it with the drives.
    DriveList(QWidget* frame, const QRect& rect);

    QComboBox* box() const { return m_box; }
    // The open folder: the box's text, its drive the current entry (added when missing). No
    // signal.
    void showFolder(const QString& folder);
    // The folder last shown, empty before the first.
    const QString& shownFolder() const { return m_folder; }

signals:
    // A folder to open: a drive chosen that can be read, or a folder typed in the box and Enter.
    void folderAsked(const QString& folder);
    // A drive chosen that cannot be read (absent, not mounted, not ready, not readable).
    void driveNotReady(const QString& drive);

private:
    void fillDrives();
    int addDrive(const QString& drive);
    void chooseDrive(int index);

    QComboBox* m_box = nullptr;
    QString m_folder;
};

// The drive that holds `folder`: the root of its mounted volume, "/" when none is known.
QString driveOfFolder(const QString& folder);

} // namespace zephrune
