#pragma once

#include "engine/atlas_wizard_preview.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class QComboBox;
class QListWidget;
class QWidget;

// The picture browser of the atlas windows (the atlas import, the wizard's picture page, its
// cropping and check pages): the drive box (`Drive1`, ui/drive_list.h), which shows the open
// folder, lists the drives and opens a folder typed there; the folder list (`Dir1`: ".." above
// the sub-folders, in name order, case ignored); the picture list (`File1`: the folder's files of
// one suffix); and the preview box (`Picture2`, ui/picture_preview.h). A window places the parts
// it has, each in its frame at a twips rectangle, in the order its form makes its controls (which
// is the tab order). The browser lists folders; the window decides what a folder asked for
// becomes, through the signals.
namespace zephrune {

struct AppState;
class DriveList;
class PicturePreview;
class RunAfterEvent;

class PictureBrowser : public QObject {
    Q_OBJECT
public:
    explicit PictureBrowser(QWidget* window);

    // Makes the drive box (ui/drive_list.h), the folder list and,
    // when `pictureList` is not empty, the picture list of the files ending in `pictureSuffix`
    // (case ignored), in `frame`.
    void addFolderLists(QWidget* frame, const QRect& driveBox, const QRect& folderList,
                        const QRect& pictureList = {}, const QString& pictureSuffix = {});
    // Makes the preview box in `frame`.
    void addPreview(QWidget* frame, const QRect& preview);

    QComboBox* driveBox() const;
    QListWidget* folderList() const { return m_folderList; }
    QListWidget* pictureList() const { return m_pictureList; }
    PicturePreview* preview() const { return m_preview; }
    // The folder the lists show (absolute), empty before the first listing.
    const QString& folder() const { return m_folder; }

    // Lists `folder` in the drive box, the folder list and the picture list (no picture current,
    // no signal). False, and nothing changed, when the folder does not exist or cannot be read.
    bool listFolder(const QString& folder);
    // The drive box shows the listed folder again (after a folder was refused).
    void showListedFolder();
    // Enter in the window: when the folder list has the focus and a current entry, that folder is
    // asked for (true). A folder chosen in the list (Enter, a double click) is asked for once the
    // key or click is handled: opening it may tell that it cannot be read. What is asked for is the
    // folder chosen, the one listed then joined with the entry; when another folder is listed
    // before the run comes (the drive box), that later choice stands and nothing is asked for.
    bool enterOnFolderList();
    // Whether a folder chosen in the list waits for the event loop to be asked for.
    bool folderAskPending() const;
    // Whether a picture chosen in the list (a click, the arrow keys) waits for the event loop to
    // be told: `pictureChosen` comes once the list's event is handled.
    bool pictureChoicePending() const;
    // Makes `fileName` the current picture without a signal; false when the list does not hold it.
    bool markPicture(const QString& fileName);
    // The lists in the colours of the text fields, the preview on the background of the day or
    // night scheme (its picture tinted red at night).
    void applyColours(const AppState& state);

    // The rectangle of the preview box (twips) that fits a picture of `width` x `height` twips.
    PreviewRect fittedPaint(float width, float height) const;
    // A point of the preview box (twips) on the screen, and the box on the screen: where a menu
    // opened by a click on the preview stands.
    QPoint globalPoint(float x, float y) const;
    QRect globalBox() const;

signals:
    // A folder to open: typed in the drive box and Enter, a drive chosen that can be read, a
    // folder of the list opened.
    void folderAsked(const QString& folder);
    // A drive chosen that cannot be read.
    void driveNotReady(const QString& drive);
    // A picture of the picture list chosen, once the list's event is handled (the picture
    // current then).
    void pictureChosen(const QString& fileName);

private:
    // Asks for the folder `name` of the folder `listed`, which the folder list showed when it was
    // chosen; nothing when the lists show another folder by then.
    void askSubFolder(const QString& listed, const QString& name);
    void postSubFolder(const QString& name);
    void tellChosenPicture();

    DriveList* m_driveList = nullptr;
    QListWidget* m_folderList = nullptr;
    QListWidget* m_pictureList = nullptr;
    PicturePreview* m_preview = nullptr;
    QString m_pictureSuffix;
    QString m_folder;
    RunAfterEvent* m_folderAsk = nullptr;   // the folder chosen in the list, asked for
    RunAfterEvent* m_pictureTold = nullptr; // the picture chosen in the list, told
};

// The choices of the zoom and centring menu a click on a preview opens, in its button order.
enum class PreviewZoomChoice { Centre = 0, ZoomIn = 1, ZoomOut = 2, Fit = 3 };

// The paint rectangle (twips of a box of `boxWidth` x `boxHeight`) after `choice` for a click at
// (x, y): centred on the click, one zoom step in or out about the box's centre, or the picture of
// `sourceWidth` x `sourceHeight` twips fitted again (kept when either size is 0).
PreviewRect paintAfterZoomChoice(PreviewZoomChoice choice, const PreviewRect& paint, float x,
                                 float y, float boxWidth, float boxHeight, float sourceWidth,
                                 float sourceHeight);
// The zoom factor after `choice`: times or over kPreviewZoomStep, or 1 for the fitted picture.
float zoomAfterChoice(PreviewZoomChoice choice, float zoom);

} // namespace zephrune
