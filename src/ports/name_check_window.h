#pragma once

#include "data/port_directory.h"
#include "ui/window_services.h"

#include <QDialog>

#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace zephrune {

struct AppState;

// `VerificationCaracteres`: shown by the import when imported port names hold a character a port
// name may not hold. It explains (`Label2`) and offers to abandon the import (`Command1`, Escape,
// the close box: the window is rejected) or to make the correction (`Command2`: both buttons are
// disabled, the progress bar `Picture2` grows inside `Picture1` while each old name `Label3` and
// its new name `Label4` show, then the window is accepted). It cannot be closed meanwhile. The
// repairs themselves were made by the import's check, in memory; nothing is written here.
class NameCheckWindow : public QDialog {
    Q_OBJECT
public:
    NameCheckWindow(AppState& state, const WindowServices& services,
                    std::vector<NameRepair> repairs, QWidget* parent = nullptr);

    void retranslate();

    // What Make the correction does; callable from tests.
    void correct();

    // Abandons the import, except while the correction runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void loadFromState();

    AppState& m_state;
    WindowServices m_services;
    std::vector<NameRepair> m_repairs;
    bool m_running = false; // `NameCheckRunning`

    QFrame* m_textFrame = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QLabel* m_underwayLabel = nullptr;
    QLabel* m_explanationLabel = nullptr;
    QLabel* m_oldNameLabel = nullptr;
    QLabel* m_newNameLabel = nullptr;
    QLabel* m_oldNameCaptionLabel = nullptr;
    QLabel* m_newNameCaptionLabel = nullptr;
    QFrame* m_progressPicture = nullptr;
    QFrame* m_progressFillPicture = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_correctButton = nullptr;
};

} // namespace zephrune
