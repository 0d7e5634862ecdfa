#pragma once

#include "ui/shown_inputs.h"
#include "ui/window_services.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The first page of the atlas wizard (`Nouvel_Atlas_Courant1`, `EditionAtlas_Courant1`): the
// atlas's name and its reference port. Next checks the name (data/atlas_names.h), opens the port
// list the first time, then loads the chosen port, writes it to the work file "Harmoniques.dat"
// and judges its form factor before going on to step 2.
namespace zephrune {

struct AppState;
struct AtlasWizardSession;
class HelpKey;
class RunAfterEvent;

class AtlasWizardStep1 : public QDialog {
    Q_OBJECT
public:
    AtlasWizardStep1(AppState& state, WindowServices services, AtlasWizardSession& session,
                     QWidget* parent);

    // What showing the page does each time (the port preselection, the fields shown).
    void activate();
    // The buttons' work; callable from tests.
    void next();    // Command1
    void abandon(); // Command2, Escape
    // The name check; true when the typed name may be used.
    bool checkName();
    void retranslate();
    // Whether a key waits for the event loop to run its question or page: the key handlers only
    // post them, so that no modal loop runs inside them.
    bool keyActionPending() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The step's follow step, as it shows (it is modal): the active port, whose index in the list
    // it proposes.
    void followProgram(const FollowStep& step);
    void buildUi();
    void connectSignals();
    void applyColours();
    void fillPorts();
    bool tell(int message, const QString& port = {});
    void showPortList();

    AppState& m_state;
    WindowServices m_services;
    AtlasWizardSession& m_session;
    RunAfterEvent* m_keyAction = nullptr;   // the question or page asked for by a key
    QFrame* m_titleFrame = nullptr;         // Frame4
    QFrame* m_atlasNameFrame = nullptr;     // Frame1
    QFrame* m_referencePortFrame = nullptr; // Frame2
    QFrame* m_buttonsFrame = nullptr;       // Frame3
    QLabel* m_stepTitleLabel = nullptr;     // Label1
    QLabel* m_atlasNameLabel = nullptr;     // Label2
    QLabel* m_referencePortLabel = nullptr; // Label3
    QLineEdit* m_atlasNameField = nullptr;
    QComboBox* m_referencePortBox = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::vector<int> m_portIndexes; // list index (1-based) of each Combo1 entry
    ShownInputs m_shown;            // the active port as the step showed
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<AtlasWizardStep1> m_follower;
};

} // namespace zephrune
