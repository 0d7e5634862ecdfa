#pragma once

#include "engine/language.h"
#include "platform/message_service.h"
#include "ui/window_services.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zephrune {

struct AppState;

// What the export window `Export` and the import window `Import` share: the folder frame (`Label2`
// and the folder chooser button `Dir1`, which stands in for the drive and folder lists), the action
// frame (`Label3`, the path `Label4`, the action `Command2` and Cancel `Command3`), the folder
// shown and its help key. Escape and the close box close the window, as Cancel does. The windows
// start on the folder of the last completed export or import when it still exists, else on the
// user's home folder.
class DirectoryWindow : public QDialog {
    Q_OBJECT
public:
    // The folder shown in `Label4`, absolute and clean.
    QString folder() const { return m_folder; }
    // Shows `folder` as if the user had chosen it.
    void setFolder(const QString& folder);

protected:
    DirectoryWindow(AppState& state, const WindowServices& services, int helpTopic,
                    QWidget* parent);

    // Makes both frames; the folder frame is `folderFrameHeight` twips high, for what the window
    // adds under `Dir1`.
    void buildFrames(int folderFrameHeight);
    // The window's colours: WindowBackground behind the window, frames, labels and buttons, Text
    // for their texts, FieldBackground behind the path.
    void paintFrames();
    void showFolderPath(const QColor& text);
    // Runs after every change of folder.
    virtual void folderChanged();
    // Runs when the user has chosen a folder with `Dir1` (not when the chooser was cancelled),
    // or with a window's own command that gives a folder, after folderChanged(). As given here
    // it does nothing more: the focus stays on the button pressed.
    virtual void folderChosen();
    // The chooser's title.
    virtual QString chooserTitle() const;

    // A message box titled kProgramVersionTitle, after a beep; with a Help button to the window's
    // topic when `withHelp`.
    void tell(const QString& text, MessageIcon icon, bool withHelp);
    bool tipsOn() const;
    Language language() const;

    AppState& m_state;
    WindowServices m_services;
    int m_helpTopic;
    QString m_folder;

    QFrame* m_folderFrame = nullptr;
    QFrame* m_actionFrame = nullptr;
    QLabel* m_folderTitleLabel = nullptr;
    QLabel* m_pathTitleLabel = nullptr;
    QLabel* m_pathLabel = nullptr;
    QPushButton* m_chooseFolderButton = nullptr;
    QPushButton* m_actionButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace zephrune
