/*
 * Builds and paints the part that the export and import dialogs share, and keeps the folder they
 * show. A derived window calls buildFrames, which creates both frames and wires the chooser,
 * Cancel and the help key, and then paintFrames, which needs those widgets. Every folder change
 * goes through setFolder, which cleans the path and calls the virtual folderChanged. A choice made
 * with Dir1 also calls folderChosen afterwards, so derived windows can react to either.
 */
#include "ports/directory_window.h"

#include "data/app_state.h"
#include "platform/help_key.h"
#include "ports/directory_folders.h"
#include "ports/port_directory_texts.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace zephrune {

// Builds nothing: the widgets exist only after buildFrames.
DirectoryWindow::DirectoryWindow(AppState& state, const WindowServices& services, int helpTopic,
                                 QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services), m_helpTopic(helpTopic) {}

void DirectoryWindow::buildFrames(int folderFrameHeight) {
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont());
    // The action frame sits 60 twips under the folder frame: a 1035-twip folder frame puts it at
    // 1155 and makes the window 2835 twips high, which is the frame's 1620 twips plus a 60-twip
    // margin under it.
    const int actionTop = 60 + folderFrameHeight + 60;
    setFixedSize(twipsRect(0, 0, 4575, actionTop + 1680).size());

    m_folderFrame =
        addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 60, 4335, folderFrameHeight));
    m_folderTitleLabel =
        addLabel(m_folderFrame, QStringLiteral("Label2"), twipsRect(120, 120, 4095, 255),
                 windowFont(8.25, true), Qt::AlignCenter);
    m_chooseFolderButton =
        addCommand(m_folderFrame, QStringLiteral("Dir1"), twipsRect(120, 480, 4095, 420));

    m_actionFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, actionTop, 4335, 1620));
    m_pathTitleLabel =
        addLabel(m_actionFrame, QStringLiteral("Label3"), twipsRect(120, 90, 4095, 255),
                 windowFont(8.25, true), Qt::AlignCenter);
    m_pathLabel = addLabel(m_actionFrame, QStringLiteral("Label4"), twipsRect(120, 390, 4095, 735));
    m_pathLabel->setAlignment(Qt::AlignCenter);
    m_pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_actionButton =
        addCommand(m_actionFrame, QStringLiteral("Command2"), twipsRect(120, 1170, 1935, 375));
    m_cancelButton =
        addCommand(m_actionFrame, QStringLiteral("Command3"), twipsRect(2280, 1170, 1935, 375));

    connect(m_chooseFolderButton, &QPushButton::clicked, this, [this] {
        const QString chosen = chooseFolder(m_services, this, chooserTitle(), m_folder,
                                            m_state.preferences.nightVision());
        // An empty path means the chooser was cancelled: the folder stays as it was and
        // folderChosen does not run.
        if (!chosen.isEmpty()) {
            setFolder(chosen);
            folderChosen();
        }
    });
    connect(m_cancelButton, &QPushButton::clicked, this, &DirectoryWindow::reject);
    new HelpKey(this, m_services.help, m_helpTopic);
}

void DirectoryWindow::paintFrames() {
    const QColor background = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    paintDialog(this, m_state.colours);
    for (QFrame* frame : {m_folderFrame, m_actionFrame}) {
        paintControl(frame, background, text);
    }
    // Every button child is painted, including those a derived window added, so paintFrames has to
    // run after they exist.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        paintCommand(button, background, text, m_state.preferences.nightVision());
    }
    showFolderPath(text);
}

void DirectoryWindow::showFolderPath(const QColor& text) {
    styleBorderedControl(m_pathLabel, toQColor(m_state.colours[ColourEntry::FieldBackground]), text,
                         m_state.preferences.nightVision());
    // A long path is shortened in its middle.
    const int width = m_pathLabel->width() - 8;
    m_pathLabel->setText(m_pathLabel->fontMetrics().elidedText(QDir::toNativeSeparators(m_folder),
                                                               Qt::ElideMiddle, width));
}

void DirectoryWindow::setFolder(const QString& folder) {
    // cleanPath drops repeated separators and "." and ".." parts, so two spellings of the same
    // folder are shown and kept alike.
    m_folder = QDir::cleanPath(folder);
    folderChanged();
}

void DirectoryWindow::folderChanged() {
    showFolderPath(toQColor(m_state.colours[ColourEntry::Text]));
}

void DirectoryWindow::folderChosen() {}

QString DirectoryWindow::chooserTitle() const {
    return directory_texts::kChooseFolderTitle.in(m_state.language);
}

void DirectoryWindow::tell(const QString& text, MessageIcon icon, bool withHelp) {
    QApplication::beep();
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = text;
    request.icon = icon;
    // A topic of 0 means no Help button in the message.
    request.helpTopic = withHelp ? m_helpTopic : 0;
    m_services.messages.show(request);
}

bool DirectoryWindow::tipsOn() const {
    return m_state.preferences.toolTipsOn;
}

Language DirectoryWindow::language() const {
    return m_state.language;
}

} // namespace zephrune
