/*
 * Builds the picture browser's controls in frames the window supplies and keeps them in step with
 * one listed folder, `m_folder`. `listFolder` is the only place that sets it; it fills the drive
 * box, the folder list and, when present, the picture list, all without signals. A folder or
 * picture chosen by the user is not acted on in the list's handler: it is posted to a
 * `RunAfterEvent`, and the run compares against the state current when it comes, then emits
 * `folderAsked` or `pictureChosen`. `addFolderLists` must come before any listing, and
 * `addPreview` before the preview geometry helpers, which use `m_preview` without a null check.
 */
#include "ui/picture_browser.h"

#include "data/app_state.h"
#include "ui/controls.h"
#include "ui/drive_list.h"
#include "ui/folder_chooser.h"
#include "ui/picture_preview.h"
#include "ui/run_after_event.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QSignalBlocker>

namespace zephrune {

// Both runners exist from construction, so `folderAskPending` and `pictureChoicePending` can be
// asked before any list is made.
PictureBrowser::PictureBrowser(QWidget* window)
    : QObject(window), m_folderAsk(new RunAfterEvent(window, this)),
      m_pictureTold(new RunAfterEvent(window, this)) {}

void PictureBrowser::addFolderLists(QWidget* frame, const QRect& driveBox, const QRect& folderList,
                                    const QRect& pictureList, const QString& pictureSuffix) {
    m_driveList = new DriveList(frame, driveBox);
    m_folderList = addControl<QListWidget>(frame, QStringLiteral("Dir1"), folderList);
    // An empty rectangle means the window has no picture list: `m_pictureList` stays null and the
    // picture paths below either check it or are only posted when it exists.
    if (!pictureList.isEmpty()) {
        m_pictureList = addControl<QListWidget>(frame, QStringLiteral("File1"), pictureList);
        m_pictureSuffix = pictureSuffix;
    }

    connect(m_driveList, &DriveList::folderAsked, this, &PictureBrowser::folderAsked);
    connect(m_driveList, &DriveList::driveNotReady, this, &PictureBrowser::driveNotReady);
    // Activation goes through the same deferred path as Enter on the list, so both carry the
    // folder listed at the moment of the choice.
    connect(m_folderList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { postSubFolder(item->text()); });
    if (m_pictureList != nullptr) {
        // Told once the list's event is handled: the window reads the picture and may say it
        // cannot. The picture current when the run comes is told.
        connect(m_pictureList, &QListWidget::currentTextChanged, this, [this](const QString& name) {
            // An empty text (no current entry) posts nothing; the run itself reads the item
            // current when it comes, not `name`.
            if (!name.isEmpty()) {
                m_pictureTold->post([this] { tellChosenPicture(); });
            }
        });
    }
}

QComboBox* PictureBrowser::driveBox() const {
    // Null until `addFolderLists` has made the drive list.
    return m_driveList != nullptr ? m_driveList->box() : nullptr;
}

void PictureBrowser::addPreview(QWidget* frame, const QRect& preview) {
    m_preview = addControl<PicturePreview>(frame, QStringLiteral("Picture2"), preview);
}

bool PictureBrowser::listFolder(const QString& folder) {
    const QDir dir(folder);
    // Checked before anything is touched, so a refused folder leaves `m_folder` and all the lists
    // as they were; the drive box text can then be restored with `showListedFolder`.
    if (!dir.exists() || !dir.isReadable()) {
        return false;
    }
    // The absolute path is what every posted folder run is compared against and joined with.
    m_folder = dir.absolutePath();
    m_driveList->showFolder(m_folder);
    m_folderList->clear();
    // ".." is offered only below the root and always as the first entry; `askSubFolder` joins it
    // like any name, so `cleanPath` turns it into the parent.
    if (!dir.isRoot()) {
        m_folderList->addItem(QStringLiteral(".."));
    }
    m_folderList->addItems(subfolderNames(m_folder));
    if (m_pictureList != nullptr) {
        // Blocking keeps `clear` and `setCurrentRow(-1)` from emitting `currentTextChanged`, so a
        // listing never posts a `pictureChosen`.
        const QSignalBlocker block(m_pictureList);
        m_pictureList->clear();
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            // The suffix is compared case-insensitively: with ".jpg", both "north.jpg" and
            // "NORTH.JPG" are listed.
            if (name.endsWith(m_pictureSuffix, Qt::CaseInsensitive)) {
                m_pictureList->addItem(name);
            }
        }
        // With no current row, the first picture the user picks, even the top one, changes the
        // current text and is told.
        m_pictureList->setCurrentRow(-1);
    }
    return true;
}

void PictureBrowser::showListedFolder() {
    m_driveList->showFolder(m_folder);
}

void PictureBrowser::postSubFolder(const QString& name) {
    // The run carries the folder chosen whole: the folder listed at the event, and the name.
    m_folderAsk->post([this, listed = m_folder, name] { askSubFolder(listed, name); });
}

bool PictureBrowser::folderAskPending() const {
    return m_folderAsk->pending();
}

void PictureBrowser::askSubFolder(const QString& listed, const QString& name) {
    // Another folder listed since (typed in the drive box, a drive chosen) is the user's later
    // choice, which stands: the folder chosen in the former list is not opened over it.
    if (m_folder != listed) {
        return;
    }
    // Example: "/charts/north" joined with ".." gives "/charts/north/..", which `cleanPath`
    // reduces to "/charts".
    emit folderAsked(QDir::cleanPath(listed + QLatin1Char('/') + name));
}

bool PictureBrowser::pictureChoicePending() const {
    return m_pictureTold->pending();
}

void PictureBrowser::tellChosenPicture() {
    const QListWidgetItem* item = m_pictureList->currentItem();
    // The item current at run time is told; a list refilled by `listFolder` since has no current
    // item, so nothing is emitted.
    if (item != nullptr && !item->text().isEmpty()) {
        emit pictureChosen(item->text());
    }
}

bool PictureBrowser::enterOnFolderList() {
    // False lets the window handle Enter itself when the folder list does not have the focus or
    // has no current entry.
    if (m_folderList == nullptr || !m_folderList->hasFocus() ||
        m_folderList->currentItem() == nullptr) {
        return false;
    }
    postSubFolder(m_folderList->currentItem()->text());
    return true;
}

bool PictureBrowser::markPicture(const QString& fileName) {
    if (m_pictureList == nullptr) {
        return false;
    }
    const auto found = m_pictureList->findItems(fileName, Qt::MatchExactly);
    if (found.isEmpty()) {
        return false;
    }
    // Blocked so that marking a picture the window already knows posts no `pictureChosen`.
    const QSignalBlocker block(m_pictureList);
    m_pictureList->setCurrentItem(found.front());
    return true;
}

void PictureBrowser::applyColours(const AppState& state) {
    const QColor field = toQColor(state.colours[ColourEntry::FieldBackground]);
    const QColor text = toQColor(state.colours[ColourEntry::Text]);
    // Parts the window did not make are null and are skipped.
    for (QWidget* list : std::initializer_list<QWidget*>{driveBox(), m_folderList, m_pictureList}) {
        if (list != nullptr) {
            styleBorderedControl(list, field, text, state.preferences.nightVision());
        }
    }
    if (m_preview != nullptr) {
        const bool night = state.preferences.nightVision();
        // The day colour is the preview's own starting background, so switching night vision off
        // restores the initial look.
        m_preview->setBackground(night ? QColor(100, 0, 0) : QColor(0, 128, 128));
        m_preview->setNight(night);
    }
}

PreviewRect PictureBrowser::fittedPaint(float width, float height) const {
    // Fits into the preview's present size in twips; the preview must exist.
    return fitIntoBox(m_preview->boxWidth(), m_preview->boxHeight(), width, height);
}

QPoint PictureBrowser::globalPoint(float x, float y) const {
    // The twips point is truncated to whole twips, converted to pixels, and added to the preview's
    // top-left on the screen.
    return m_preview->mapToGlobal(QPoint(0, 0)) +
           QPoint(twipsToPixels(static_cast<int>(x)), twipsToPixels(static_cast<int>(y)));
}

QRect PictureBrowser::globalBox() const {
    return QRect(m_preview->mapToGlobal(QPoint(0, 0)), m_preview->size());
}

PreviewRect paintAfterZoomChoice(PreviewZoomChoice choice, const PreviewRect& paint, float x,
                                 float y, float boxWidth, float boxHeight, float sourceWidth,
                                 float sourceHeight) {
    // Centre, zoom in and zoom out work on the current paint rectangle; Fit leaves the switch to
    // be fitted again from the source size.
    switch (choice) {
    case PreviewZoomChoice::Centre:
        return centredOn(paint, x, y, boxWidth, boxHeight);
    case PreviewZoomChoice::ZoomIn:
        return zoomedIn(paint, boxWidth, boxHeight);
    case PreviewZoomChoice::ZoomOut:
        return zoomedOut(paint, boxWidth, boxHeight);
    case PreviewZoomChoice::Fit:
        break;
    }
    // With a source side of 0 there is nothing to fit, so the current paint rectangle is kept.
    if (sourceWidth == 0.0f || sourceHeight == 0.0f) {
        return paint;
    }
    return fitIntoBox(boxWidth, boxHeight, sourceWidth, sourceHeight);
}

float zoomAfterChoice(PreviewZoomChoice choice, float zoom) {
    // Centre keeps the factor; Fit goes back to 1, the factor of the fitted picture, as
    // `paintAfterZoomChoice` refits it.
    switch (choice) {
    case PreviewZoomChoice::ZoomIn:
        return zoom * kPreviewZoomStep;
    case PreviewZoomChoice::ZoomOut:
        return zoom / kPreviewZoomStep;
    case PreviewZoomChoice::Fit:
        return 1.0f;
    case PreviewZoomChoice::Centre:
        break;
    }
    return zoom;
}

} // namespace zephrune
