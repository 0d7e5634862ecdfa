#pragma once

#include "data/port_directory.h"
#include "platform/message_service.h"
#include "ports/directory_window.h"

namespace zephrune {

// `Import`: replaces the port directory by the set of a folder the user chooses. Import
// (`Command2`) is enabled only while the folder holds the ten files under their exact names and is
// not the data folder or inside it; the path then shows in the text colour, otherwise in red with
// a line under the folder button (`Label5`) naming the missing file or the data folder. The
// import asks for confirmation, checks the whole set before anything is touched, shows
// `VerificationCaracteres` when names must be repaired, installs the set, tells the outcome and
// closes the window in every case but a refused confirmation. The caller reloads the ports. From
// the confirmation the import is one step (files/end_gate.h, WholeStep), let go while the names'
// question shows: an end asked within it lets the import end whole; asked before the confirmation
// or while the question showed, nothing is changed and the words of a step refused at the end
// are told (the result is then NotInstalled, ProgramEnding).
class ImportWindow : public DirectoryWindow {
    Q_OBJECT
public:
    ImportWindow(AppState& state, const WindowServices& services, QWidget* parent = nullptr);

    void retranslate();

    // What Import does; callable from tests.
    void importSet();

    // The outcome of the last import; `imported()` when the live set was replaced.
    const ImportResult& result() const { return m_result; }
    bool imported() const { return m_imported; }
    const ImportFolderCheck& folderCheck() const { return m_check; }

protected:
    void folderChanged() override;

private:
    void buildUi();
    void connectSignals();
    void loadFromState();

    QLabel* m_folderFaultLabel = nullptr;
    ImportFolderCheck m_check;
    ImportResult m_result;
    bool m_imported = false;
};

} // namespace zephrune
