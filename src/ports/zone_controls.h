#pragma once

#include "engine/outcome.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace zephrune {

struct AppState;
struct PortListEntry;
struct ShellState;
class MessageService;
class RunAfterEvent;

// The time-zone controls of the main window: `Option6` (a zone of the user's choice: the zone
// list becomes usable), `Option7` (the port's standard zone), `Option8` (universal time), the
// 105-entry zone list `Combo2` (filled by the main window) and the two zone modes `Check1` (one
// zone for every port) and `Check2` (follow the computer's zone). A zone chosen for a port is
// written back into its record.
//
// The handlers act only while the zone gate is open; code that sets the controls closes it. The
// zone list's selection always marks the calculators for recomputation (the main window does
// that); with the gate open it also takes the zone, keeps it as the common zone when one is kept,
// rewrites the port description and the port's record.
class ZoneControls : public QObject {
    Q_OBJECT
public:
    struct Widgets {
        QRadioButton* chosenZoneOption;
        QRadioButton* standardZoneOption;
        QRadioButton* universalTimeOption;
        QComboBox* zoneBox;
        QCheckBox* commonZoneCheck;
        QCheckBox* computerZoneCheck;
    };
    struct Hooks {
        std::function<void()> describePort;  // `ActualiseDescriptionPort`
        std::function<void()> activatePort;  // `ActivePortSelectionne`
        std::function<float()> computerZone; // reads the clock: the computer's zone, hours
        // The zone mode or the zone kept for every port changed, in the preferences.
        std::function<void()> zoneModeChanged;
    };

    ZoneControls(AppState& state, MessageService& messages, Widgets widgets, Hooks hooks,
                 QObject* parent = nullptr);

    // `DownLoadFuseau`: sets the controls for the newly active port.
    void DownLoadFuseau();
    // The zone controls of the no-port state: the computer's zone shown in the disabled list,
    // the options cleared and disabled, `Check1` disabled, the gate closed.
    void showNoPort(float computerZone);

    bool gateOpen() const { return m_gateOpen; }

    // The handlers, also run by clicks.
    void onChosenZoneOption();
    void onStandardZoneOption();
    void onUniversalTimeOption();
    void onZoneEntrySelected(int entry);
    void onZoneModeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectZoneEntry(float zone);
    void setOption(QRadioButton* option);
    void keepCommonZone();
    // Writes the preferences; a failure is told to the user once per run.
    void saveSettings();
    void storeZoneInRecord();

    AppState& m_state;
    MessageService& m_messages;
    Widgets m_w;
    Hooks m_hooks;
    // The click Enter gives a zone-mode box (which may tell that the zone was not saved): run
    // once the key is handled.
    QPointer<RunAfterEvent> m_enterClick;
    bool m_gateOpen = false;
};

} // namespace zephrune
