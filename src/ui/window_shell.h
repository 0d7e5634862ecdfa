#pragma once

#include "engine/language.h"
#include "engine/port_types.h"
#include "ui/commands.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace zephrune {

struct ShellState;

// A port made by the harmonic analysis of a tide-gauge station: the station's name, position
// (degrees, North and West positive) and zone (hours east, which is also the zone of the phases),
// the fitted constants, their reliability and the help topic of the form that shows them.
struct AnalysedPort {
    QString stationName;
    float latitude = 0.0f;
    float longitudeWest = 0.0f;
    float zone = 0.0f;
    ConstituentSet constituents;
    std::int16_t reliability = 0;
    int helpTopic = 0;
};
class WindowRegistry;

// What the windows of the program see of the main window: the owner of their windows, its
// records, the window registry, the menu commands, and the moments of the run as signals. Each
// window area installs itself on it (`install…` functions) by connecting to the signals it
// needs; the main window emits them in a fixed order, so nothing depends on the order in which
// the areas are installed. `MainWindow` is the program's shell; `ScriptedShell` the tests'.
class WindowShell : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The widget the windows are made children of (the main window in the program).
    virtual QWidget* owner() = 0;
    // The records of the main window that other windows read.
    virtual ShellState& shellState() = 0;
    // The windows that close on the recovery after a failed calculation and on the day and
    // night and language switches.
    virtual WindowRegistry& windows() = 0;

    // Installs the handler of a single menu command and enables its entry (a command of the
    // active port only while a port is active). A second call replaces the handler.
    virtual void setCommand(CommandId id, std::function<void()> handler) = 0;
    // Installs the handler of a menu array (the three atlas menus): item i (1 .. arraySize) runs
    // `handler(i, caption)` with the item's caption trimmed. A second call replaces the handler.
    using ArrayCommand = std::function<void(int index, const QString& caption)>;
    virtual void setArrayCommand(CommandId id, ArrayCommand handler) = 0;
    // Reads the atlas catalogue of the atlas root again and refills the three atlas menus (shown
    // only when the catalogue has an atlas; the new and import commands only below 30 atlases)
    // and `ShellState::atlasCatalogueCount`. Done at every activation of the main window, and
    // called by every command that changes the catalogue or the root, right after the change.
    virtual void refreshAtlasMenus() = 0;
    // The access check that every guarded command (`CommandInfo::guarded`) runs first; the
    // command does nothing when it gives false.
    virtual void setAccessCheck(std::function<bool()> check) = 0;
    // The menu entry of a single command (its check mark, its trigger).
    virtual QAction* commandEntry(CommandId id) = 0;

    // True while the main window fills its own controls: a change then is not the user's.
    virtual bool fillingControls() const = 0;
    // A port is active (true) or none is: the commands of the active port follow, then
    // `portActivityChanged` is emitted.
    virtual void setPortActive(bool active) = 0;
    // The main window takes its colours from the colour table again, then `coloursChanged` is
    // emitted (after the day and night switch).
    virtual void applyColours() = 0;
    // Tells the windows that the colour table changed without a day and night switch (the colour
    // window): `coloursChanged` is emitted.
    void announceColoursChanged() { emit coloursChanged(); }
    // Tells the windows that the port directory was read again and the active index chosen anew
    // (ReloadPortsAfterChange): `portDirectoryChanged` is emitted, and the port lists refill and
    // make the port at the active index active (or show that none is).
    void announcePortDirectoryChanged() { emit portDirectoryChanged(); }
    // Tells the windows that the zone mode changed ("Use the same timezone in all stations", "the
    // computer's zone", set or cleared) or that the zone kept for every port changed:
    // `commonZoneChanged` is emitted. The preferences hold the new mode and zone
    // (`keepDisplayZone`, `savedDisplayZone`).
    void announceCommonZoneChanged() { emit commonZoneChanged(); }
    // Tells the main window and the windows that the print settings in memory may have changed
    // (a printer check, a printer dialog, the test window): `printSettingsChanged` is emitted,
    // and the main window shows its print menus as `PrintSettings::printerConfigured` says, at
    // once, without waiting for its next activation.
    void announcePrintSettingsChanged() { emit printSettingsChanged(); }
    // Puts the chart view in the chart area of the main window, filling it.
    virtual void setChartView(QWidget* view) = 0;

    // The opener of a new port at a position picked on the chart (degrees, North and West
    // positive), installed by the port forms; the chart offers its FES 2004 command only once one
    // is installed. A second call replaces it; `newPortOpenerInstalled` follows each call.
    using NewPortOpener = std::function<void(float latitude, float longitudeWest)>;
    void setNewPortOpener(NewPortOpener opener) {
        m_newPortOpener = std::move(opener);
        emit newPortOpenerInstalled();
    }
    const NewPortOpener& newPortOpener() const { return m_newPortOpener; }

    // The opener of the new-port form with the result of a harmonic analysis, installed by the port
    // forms: the form opens modally over `owner` with the analysed port; true when a port was
    // saved (the port list is then read again). The analysis window opens nothing while none is
    // installed.
    using AnalysedPortOpener = std::function<bool(const AnalysedPort& port, QWidget* owner)>;
    void setAnalysedPortOpener(AnalysedPortOpener opener) {
        m_analysedPortOpener = std::move(opener);
    }
    const AnalysedPortOpener& analysedPortOpener() const { return m_analysedPortOpener; }

    // The opener of the atlas viewer, installed by the viewer: shows the atlas `atlasName`
    // (trimmed, as the open menu's item gives it) modelessly over the main window, loading it
    // afresh. The open menu does nothing while none is installed. A second call replaces it.
    using AtlasViewerOpener = std::function<void(const QString& atlasName)>;
    void setAtlasViewerOpener(AtlasViewerOpener opener) { m_atlasViewerOpener = std::move(opener); }
    const AtlasViewerOpener& atlasViewerOpener() const { return m_atlasViewerOpener; }

signals:
    // Start-up, before the splash and its messages: the language is read (or asked for).
    void languageRead(Language language);
    // Start-up, during the splash: the port list is read.
    void portListLoading();
    // Start-up, at the end of the splash: the printer check and first-run set-up.
    void printerCheckDue();
    // First activation, in this order: the preferences are loaded and the windows take them; the
    // stored chart is selected (which draws it, fills the port lists and activates the stored
    // port); on a first start, the first-run offers. Every other window is made when it is first
    // opened.
    void preferencesLoaded();
    void storedChartSelecting();
    void firstRunStarted();
    // The end of every later activation: a pending unexpected error is shown. (A window that
    // changes what the chart shows has it redrawn at once, so no redraw waits for an activation.)
    void activationEnded();
    // The language switch: `languageApplied` once the main window's own controls speak the new
    // language (the port description follows), then `languageSwitched` at the end. Open
    // calculation windows close on `languageSwitched`.
    void languageApplied(Language language);
    void languageSwitched(Language language);
    // A port became active (true) or none is active (false: the open calculation windows close).
    void portActivityChanged(bool active);
    // The tooltip menu entries showed (true) or hid (false) the tooltips.
    void toolTipsSwitched(bool shown);
    // The colour table changed: windows that keep colours of their own take them again.
    void coloursChanged();
    // The port list was read again after the port directory changed (see
    // announcePortDirectoryChanged).
    void portDirectoryChanged();
    // The zone mode or the zone kept for every port changed (see announceCommonZoneChanged):
    // windows that show times in a zone of their own take the imposed zone, or their own again.
    void commonZoneChanged();
    // The main window goes: Quit or the close box was chosen (before the end begins, while the
    // person is there: what a window saves then may tell a failure in a box), the exit chain the
    // system asked for has reached its end (just before `programEnded`), or the window is
    // destroyed without an exit chain. It comes once, while every window and every record of the
    // main window still exists: a window that works on its own (the recording, the echo sounder
    // display) is stopped by its owner then, and what it set in the shell's records is cleared,
    // since no destructor may reach them.
    void ownerClosing();
    // The desktop's session manager asks the program to save before a logout, which may still be
    // cancelled: a window saves now what the end would save of it (a choice that waits for its
    // calculation, an observation the recording held back), asks nothing, and goes on as it was
    // (the choice still waits, the recording goes on).
    void sessionSaveRequested();
    // The print settings may have changed (see announcePrintSettingsChanged): the main window's
    // print menus follow `printerConfigured`.
    void printSettingsChanged();
    // The exit chain has reached its end: the program ends now.
    void programEnded();
    // A new-port opener was installed (setNewPortOpener).
    void newPortOpenerInstalled();

private:
    NewPortOpener m_newPortOpener;
    AnalysedPortOpener m_analysedPortOpener;
    AtlasViewerOpener m_atlasViewerOpener;
};

} // namespace zephrune
