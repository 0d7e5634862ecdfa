/*
 * Keeps the main window's time-zone options, zone list and zone-mode boxes in step with the active
 * port, and carries each choice into the port state, the preferences and the port's record. Code
 * that sets the controls closes `m_gateOpen` first, so the signals raised by `setOption` and
 * `selectZoneEntry` reach handlers that return at once. Each handler that changes the zone then
 * runs `keepCommonZone`, the `describePort` hook and `storeZoneInRecord`, in that order. Enter on
 * a zone-mode box becomes a click posted through `RunAfterEvent`, so it runs once the key has been
 * handled.
 */
#include "ports/zone_controls.h"

#include "data/app_state.h"
#include "data/port_database.h"
#include "platform/message_service.h"
#include "ui/file_refusal.h"
#include "ui/run_after_event.h"
#include "ui/settings_save.h"
#include "ui/shell_state.h"
#include "ui/zone_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSignalBlocker>

namespace zephrune {

ZoneControls::ZoneControls(AppState& state, MessageService& messages, Widgets widgets, Hooks hooks,
                           QObject* parent)
    : QObject(parent), m_state(state), m_messages(messages), m_w(widgets),
      m_hooks(std::move(hooks)) {
    connect(m_w.chosenZoneOption, &QRadioButton::clicked, this, &ZoneControls::onChosenZoneOption);
    connect(m_w.standardZoneOption, &QRadioButton::clicked, this,
            &ZoneControls::onStandardZoneOption);
    connect(m_w.universalTimeOption, &QRadioButton::clicked, this,
            &ZoneControls::onUniversalTimeOption);
    // `currentIndexChanged` fires for code-driven selections too; only the gate tells them from
    // the user's.
    connect(m_w.zoneBox, &QComboBox::currentIndexChanged, this, &ZoneControls::onZoneEntrySelected);
    connect(m_w.commonZoneCheck, &QCheckBox::clicked, this, &ZoneControls::onZoneModeClicked);
    connect(m_w.computerZoneCheck, &QCheckBox::clicked, this, &ZoneControls::onZoneModeClicked);
    m_w.commonZoneCheck->installEventFilter(this);
    m_w.computerZoneCheck->installEventFilter(this);
    // Held in a `QPointer`, so `m_enterClick` reads null once the object is gone, and the filter
    // then only swallows the key.
    m_enterClick = new RunAfterEvent(m_w.commonZoneCheck);
}

bool ZoneControls::eventFilter(QObject* watched, QEvent* event) {
    // Enter toggles a zone-mode box as a click does.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Only the two zone-mode boxes have this filter installed; the cast and the enabled
            // check keep Enter from clicking a disabled box.
            if (auto* box = qobject_cast<QCheckBox*>(watched); box && box->isEnabled()) {
                if (m_enterClick) {
                    // The box is captured as a `QPointer` and checked again when the posted click
                    // runs, since it may have been deleted or disabled in between.
                    m_enterClick->post([box = QPointer<QCheckBox>(box)] {
                        if (box && box->isEnabled()) {
                            box->click();
                        }
                    });
                }
                // The key is consumed even when no click could be posted, so Enter never reaches
                // the box's own handling.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// With an option of null, all three end up unchecked; turning auto-exclusivity off around
// `setChecked` is what lets a checked button be cleared. Every option is also enabled here, so
// callers disable afterwards where needed.
void ZoneControls::setOption(QRadioButton* option) {
    for (QRadioButton* each :
         {m_w.chosenZoneOption, m_w.standardZoneOption, m_w.universalTimeOption}) {
        // Blocks the toggle signals that `setChecked` would raise.
        const QSignalBlocker blocker(each);
        each->setEnabled(true);
        each->setAutoExclusive(false);
        each->setChecked(each == option);
        each->setAutoExclusive(true);
    }
}

void ZoneControls::selectZoneEntry(float zone) {
    // A code-driven selection: with the gate closed, only the recomputation flags are set.
    m_w.zoneBox->setCurrentIndex(zoneListEntryOfZone(zone));
}

void ZoneControls::DownLoadFuseau() {
    m_gateOpen = false;
    m_w.commonZoneCheck->setEnabled(true);
    const PortData& port = m_state.activePort.port;
    // The standard zone is tested first, so a port whose standard zone is 0 shows `Option7`, not
    // universal time. Example: with a standard zone of 1, a display zone of 0 picks `Option8` and
    // a display zone of 5.5 picks `Option6` with the list usable.
    if (port.displayZone == port.standardZone) {
        setOption(m_w.standardZoneOption);
        m_w.zoneBox->setEnabled(false);
    } else if (port.displayZone == 0.0f) {
        setOption(m_w.universalTimeOption);
        m_w.zoneBox->setEnabled(false);
    } else {
        setOption(m_w.chosenZoneOption);
        m_w.zoneBox->setEnabled(true);
    }
    selectZoneEntry(port.displayZone);
    // Following the computer's zone overrides the port: every zone control is disabled, whatever
    // the checks above chose.
    if (m_w.computerZoneCheck->isChecked()) {
        m_w.commonZoneCheck->setEnabled(false);
        for (QRadioButton* option :
             {m_w.chosenZoneOption, m_w.standardZoneOption, m_w.universalTimeOption}) {
            option->setEnabled(false);
        }
        m_w.zoneBox->setEnabled(false);
    }
    m_gateOpen = true;
}

void ZoneControls::showNoPort(float computerZone) {
    // The gate stays closed on return, so the handlers do nothing until `DownLoadFuseau` reopens
    // it.
    m_gateOpen = false;
    selectZoneEntry(computerZone);
    m_w.zoneBox->setEnabled(false);
    setOption(nullptr);
    for (QRadioButton* option :
         {m_w.chosenZoneOption, m_w.standardZoneOption, m_w.universalTimeOption}) {
        option->setEnabled(false);
    }
    m_w.commonZoneCheck->setEnabled(false);
}

void ZoneControls::onChosenZoneOption() {
    if (!m_gateOpen) {
        return;
    }
    m_gateOpen = false;
    // The zone itself is not changed, so there is nothing to store; the list becomes usable and
    // takes the focus for the user's pick.
    m_w.zoneBox->setEnabled(true);
    selectZoneEntry(m_state.activePort.port.displayZone);
    if (m_hooks.describePort) {
        m_hooks.describePort();
    }
    m_w.zoneBox->setFocus();
    m_gateOpen = true;
}

void ZoneControls::onStandardZoneOption() {
    if (!m_gateOpen) {
        return;
    }
    m_gateOpen = false;
    PortData& port = m_state.activePort.port;
    // The zone must be set before `keepCommonZone`, which copies it into the preferences.
    port.displayZone = port.standardZone;
    keepCommonZone();
    m_w.zoneBox->setEnabled(false);
    selectZoneEntry(port.standardZone);
    if (m_hooks.describePort) {
        m_hooks.describePort();
    }
    storeZoneInRecord();
    m_gateOpen = true;
}

void ZoneControls::onUniversalTimeOption() {
    if (!m_gateOpen) {
        return;
    }
    m_gateOpen = false;
    m_state.activePort.port.displayZone = 0.0f;
    keepCommonZone();
    m_w.zoneBox->setEnabled(false);
    selectZoneEntry(0.0f);
    if (m_hooks.describePort) {
        m_hooks.describePort();
    }
    storeZoneInRecord();
    m_gateOpen = true;
}

void ZoneControls::onZoneEntrySelected(int entry) {
    // The recomputation flags of every selection are set by the main window's own handler.
    if (!m_gateOpen || entry < 0) {
        return;
    }
    PortData& port = m_state.activePort.port;
    // An entry that stands for the current zone (the nearest one for a zone beyond +-13 h)
    // keeps it exactly.
    if (!zoneListEntryStandsFor(entry, port.displayZone)) {
        port.displayZone = zoneOfZoneListEntry(entry);
    }
    keepCommonZone();
    if (m_hooks.describePort) {
        m_hooks.describePort();
    }
    storeZoneInRecord();
}

void ZoneControls::onZoneModeClicked() {
    if (!m_gateOpen) {
        return;
    }
    PreferencesState& prefs = m_state.preferences;
    // The boxes are read after the click has toggled them. Neither checked gives choice 0 and no
    // common zone; `Check1` alone gives 1, keeping the port's current zone; `Check2` gives 2, or 3
    // with `Check1`, taking the computer's zone, or the port's zone when no clock hook is set.
    const bool one = m_w.commonZoneCheck->isChecked();
    const bool computer = m_w.computerZoneCheck->isChecked();
    if (!one && !computer) {
        prefs.keepDisplayZone = false;
        prefs.savedDisplayZone = static_cast<float>(kNoCommonDisplayZone);
        prefs.displayZoneChoice = 0.0f;
    } else if (one && !computer) {
        prefs.keepDisplayZone = true;
        prefs.savedDisplayZone = m_state.activePort.port.displayZone;
        prefs.displayZoneChoice = 1.0f;
    } else {
        prefs.keepDisplayZone = true;
        const float zone =
            m_hooks.computerZone ? m_hooks.computerZone() : m_state.activePort.port.displayZone;
        m_state.activePort.port.displayZone = zone;
        prefs.savedDisplayZone = zone;
        prefs.displayZoneChoice = one ? 3.0f : 2.0f;
    }
    if (m_hooks.activatePort) {
        m_hooks.activatePort();
    }
    saveSettings();
    // The gate is set open after `activatePort`, whatever state that hook left it in.
    m_gateOpen = true;
    if (m_hooks.zoneModeChanged) {
        m_hooks.zoneModeChanged();
    }
}

void ZoneControls::saveSettings() {
    saveSettingsOrTell(m_state, m_messages);
}

// Runs only while a zone is kept for every port. The settings are written on each call, while the
// hook runs only when the kept zone really moved, for example from 1 to 2 h.
void ZoneControls::keepCommonZone() {
    if (!m_state.preferences.keepDisplayZone) {
        return;
    }
    const bool changed =
        m_state.preferences.savedDisplayZone != m_state.activePort.port.displayZone;
    m_state.preferences.savedDisplayZone = m_state.activePort.port.displayZone;
    saveSettings();
    if (changed && m_hooks.zoneModeChanged) {
        m_hooks.zoneModeChanged();
    }
}

void ZoneControls::storeZoneInRecord() {
    if (!m_state.hasActivePort()) {
        return;
    }
    // The record is found through the port list entry of the active port.
    const PortListEntry& port = m_state.portList.at(m_state.activePortIndex());
    const Status stored =
        WritePortDisplayZone(m_state.paths.portsFolder, port, m_state.activePort.port.displayZone);
    if (stored.ok()) {
        return;
    }
    // The zone stays in effect for this run.
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.icon = MessageIcon::Exclamation;
    const QString name = QString::fromStdString(port.name).trimmed();
    request.text =
        refusedAtTheEnd(stored) ? programEndingText(m_state.language)
        : m_state.language == Language::French
            ? QStringLiteral("Le fuseau horaire choisi pour %1 n'a pas pu être enregistré dans "
                             "la base de données (%2). Il reste en vigueur jusqu'à la fin de "
                             "cette session.")
                  .arg(name, QString::fromStdString(stored.detail()))
            : QStringLiteral("The time zone chosen for %1 could not be saved in the database "
                             "(%2). It stays in effect until the program ends.")
                  .arg(name, QString::fromStdString(stored.detail()));
    m_messages.show(request);
}

} // namespace zephrune
