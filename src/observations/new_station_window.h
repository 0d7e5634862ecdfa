#pragma once

#include "ui/window_services.h"

#include <QDialog>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zephrune {

struct AppState;

// `OuvertureMaregraphe`: creates a tide-gauge station. The user gives its name (`Text1`), its
// position (`Combo2` latitude degrees, `Combo7` minutes, `Combo3` N/S, `Combo8` longitude
// degrees, `Combo9` minutes, `Combo4` W/E) and the zone of its observations (`Combo5`, the 105
// quarter hours); OK (`Command1`) asks for confirmation, checks the name and the lists, refuses a
// port's name, and writes the header of the station's file in the tide-gauge folder. A file of
// that name already on disk is replaced only after a question, and only when it is a station
// file; any other file is never replaced. The new station becomes the current one, stored in
// "DossierMarégraphes.dat". Cancel (`Command2`), Escape and the close box write nothing.
class NewStationWindow : public QDialog {
    Q_OBJECT
public:
    NewStationWindow(AppState& state, const WindowServices& services, QWidget* parent = nullptr);

    void retranslate();

    // OK, callable from tests.
    void confirm();

    // The station file was written: the stations must be listed again.
    bool rescanRequested() const { return m_rescan; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void loadFromState();
    void fillLists();
    // Beep and a message with the window's help topic; the answer. `okCancel`: OK and Cancel;
    // `cancelFirst`: Cancel is the default button (a question whose OK loses data).
    int tell(const QString& title, const QString& text, int icon, bool okCancel = false,
             bool cancelFirst = false);
    // The same box with the program's title.
    int tell(const QString& text, int icon, bool okCancel = false, bool cancelFirst = false);
    // The first list without a choice gives its message and the focus; false then.
    bool listsChosen();
    // The seven lists in the order of the checks: zone, latitude degrees, minutes, hemisphere,
    // longitude degrees, minutes, side.
    std::array<QComboBox*, 7> checkedLists() const;
    void write(const QString& name, const QString& existingPath);

    AppState& m_state;
    WindowServices m_services;
    bool m_rescan = false;

    QFrame* m_nameFrame = nullptr;
    QFrame* m_positionFrame = nullptr;
    QFrame* m_zoneFrame = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_latitudeLabel = nullptr;
    QLabel* m_longitudeLabel = nullptr;
    QLabel* m_zoneLabel = nullptr;
    QLineEdit* m_nameField = nullptr;
    QComboBox* m_latitudeDegreeBox = nullptr;
    QComboBox* m_latitudeMinuteBox = nullptr;
    QComboBox* m_hemisphereBox = nullptr; // N or S
    QComboBox* m_longitudeDegreeBox = nullptr;
    QComboBox* m_longitudeMinuteBox = nullptr;
    QComboBox* m_sideBox = nullptr; // W or E
    QComboBox* m_zoneBox = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace zephrune
