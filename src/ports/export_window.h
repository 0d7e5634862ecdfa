#pragma once

#include "engine/outcome.h"
#include "platform/message_service.h"
#include "ports/directory_window.h"

namespace zephrune {

// `Export`: copies the port directory into a folder the user chooses. New folder (`Command1`)
// makes a subfolder of the folder shown through `Nouveau_Dossier` and shows it; Export
// (`Command2`) writes the set (whole or not at all) and closes the window. Both refuse the data
// folder and every folder inside it, with a message, and leave the window open. Once a folder is
// chosen with `Dir1`, or made with New folder, the focus moves to Export, so that Enter exports
// rather than opening the chooser or New folder again; a cancelled one leaves the focus as it was.
class ExportWindow : public DirectoryWindow {
    Q_OBJECT
public:
    ExportWindow(AppState& state, const WindowServices& services, QWidget* parent = nullptr);

    void retranslate();

    // What New folder and Export do; callable from tests.
    void newFolder();
    void exportSet();

    // The outcome of the last export (success before any).
    const Status& status() const { return m_status; }

private:
    void buildUi();
    void connectSignals();
    void loadFromState();
    void folderChosen() override;
    bool refuseDataFolder();

    QPushButton* m_newFolderButton = nullptr;
    Status m_status = success();
};

} // namespace zephrune
