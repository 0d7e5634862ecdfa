#pragma once

#include "platform/help_topics.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace zephrune {

struct AppState;
class DriveList;
class HelpKey;

// `CreationCheminAtlasCourant`: chooses or creates the atlas root. New makes the folder "Cartes de
// courant" (French) or "Tidal Stream Maps" (English) in the open folder (never in or below the
// program's data folder) and takes it; Select takes the open folder when its path ends with one
// of the two names. Either stores the root in the preferences, saves them and accepts the dialog;
// a folder that fails the write test is refused with a message. Cancel (Escape) stores nothing.
class AtlasRootDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = kHelpTopicAtlasRoot;

    AtlasRootDialog(AppState& state, WindowServices services, QWidget* parent = nullptr);
    ~AtlasRootDialog() override;

    // The folder the lists have open (`Label7`).
    QString openFolder() const;
    // Opens `folder` in the folder list, as choosing it in the folder chooser does.
    void openFolderInList(const QString& folder);
    // The buttons' work; callable from tests.
    void createRoot(); // Command1, New
    void selectRoot(); // Command3, Select

    void retranslate();
    void applyColours();

private:
    void buildUi();
    void connectSignals();
    void loadFromState();
    void storeRoot(const QString& folder);
    // The message that a drive, or a folder typed in the drive list, is not available.
    void tellNotAvailable(const QString& drive);
    void tellPathError(int message);

    AppState& m_state;
    WindowServices m_services;
    HelpKey* m_helpKey = nullptr;
    DriveList* m_driveList = nullptr;
    QComboBox* m_driveBox = nullptr; // the drive list's box
    // The folder chooser's button, standing in for the folder list.
    QPushButton* m_folderButton = nullptr;
    QFrame* m_driveFrame = nullptr;
    QFrame* m_folderFrame = nullptr;
    QFrame* m_openFolderFrame = nullptr;
    QLabel* m_driveLabel = nullptr;
    QLabel* m_folderLabel = nullptr;
    QLabel* m_openFolderLabel = nullptr;
    QLabel* m_openFolderTitleLabel = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_selectButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QString m_openFolder;
};

// Shows the root dialog modally over `owner` through the dialog runner. True when a root was
// chosen or created (it is then stored and saved). The atlas commands call it when no usable root
// is known.
bool runAtlasRootDialog(AppState& state, const WindowServices& services, QWidget* owner);

} // namespace zephrune
