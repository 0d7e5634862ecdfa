#pragma once

#include "engine/language.h"
#include "engine/outcome.h"
#include "engine/port_types.h"
#include "ports/prediction_method.h"
#include "ports/zone_controls.h"
#include "ui/window_services.h"

#include <QObject>
#include <QString>

class QListWidget;

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTextEdit;
class QWidget;

namespace zephrune {

struct AppState;
struct PortList;
struct ShellState;
class ClipboardService;
class RunAfterEvent;
class ShownPort;
class Clock;
class MessageService;

// Whether a port passes the data-source and kind filters of the port lists: its database is one
// of the three sources and that source is checked (a port of the fourth database never passes),
// and its kind suits `kindFilter` (1 all, 2 main ports, 3 subordinate ports).
bool passesPortFilters(const PortListEntry& port, const std::array<bool, 3>& sourceEnabled,
                       int kindFilter);

// The great-circle distance between two positions (degrees, latitude North and longitude West
// positive) in nautical miles (minutes of arc), as a single: arccos of the cosine of the angle
// between them, 0 and 10800 at the ends.
float nearbyDistanceMiles(float latitude0, float longitude0, float latitude, float longitude);

// The ports of the nearby list: every listed port (`PortListEntry::listed`) other than the active
// one with a name, whose distance from the active port is at most `radiusMiles`, in list order
// (1-based indexes).
std::vector<int> nearbyPortIndexes(const PortList& list, int activeIndex, float radiusMiles);

// Fills `list` with an item per port of `indexes` (1-based, in list order): its name without the
// blanks at both ends, and its index under Qt::UserRole. A list that sorts its items gets them in
// the order it gives items added one at a time (by name, case and accents counting; among equal
// names the later index first), sorted here once rather than searched at each addition; the
// list's sorting is left as it was. Most rows are given their size instead of being measured by
// the list; the list shows and scrolls as when it measures every name.
void fillPortItems(QListWidget& list, const PortList& ports, const std::vector<int>& indexes);

// Why a port could not be made active, in the current language, for the user.
QString portLoadFailureText(ErrorCode error, const std::string& detail, const QString& portName,
                            Language language);

// The port lists of the main window and the choice of the active port (`Ecran_Principal`):
// the ports of the current chart (`List1`), the data sources (`List2`), the ports near the active
// one (`List3`) with its radius list (`Combo3`), the port-kind filter (`Option1` to `Option3`)
// and the chart list (`Combo1`). However a port is chosen, `activateChosenPort` (the form's
// `ActivePortSelectionne`) makes it active: it loads the port, chooses the prediction method,
// sets the zone controls, writes the description and the nearby list and saves the preferences.
// A port the filters no longer list is suspended (shown as no port) and comes back when it is
// listed again.
//
// Only a click or Enter in a list activates a port; moving the selection with the keyboard does
// not. A port that cannot be loaded leaves no port active and the user is told why. The click's
// activation runs once the list's event is handled and carries the port clicked, by its key: the
// lists filled again meanwhile (a filter, a data source, another chart, the port list read again)
// do not change which port it makes active, and a port no longer listed when it comes changes
// nothing.
class PortLists : public QObject {
    Q_OBJECT
public:
    // The controls, made and given by the main window that holds them.
    struct Widgets {
        QListWidget* chartPortList = nullptr;
        QListWidget* sourceList = nullptr;
        QListWidget* nearbyList = nullptr;
        QRadioButton* allKindsOption = nullptr;
        QRadioButton* mainPortsOption = nullptr;
        QRadioButton* subordinatePortsOption = nullptr;
        QRadioButton* simplifiedOption = nullptr;
        QRadioButton* extendedOption = nullptr;
        QRadioButton* chosenZoneOption = nullptr;
        QRadioButton* standardZoneOption = nullptr;
        QRadioButton* universalTimeOption = nullptr;
        QComboBox* chartBox = nullptr;
        QComboBox* zoneBox = nullptr;
        QComboBox* radiusBox = nullptr;
        QCheckBox* commonZoneCheck = nullptr;
        QCheckBox* computerZoneCheck = nullptr;
        QTextEdit* descriptionField = nullptr;
        QLabel* nearbyCountLabel = nullptr;
        QLabel* portCountLabel = nullptr;
        QWidget* methodPicture = nullptr;
    };

    // What the other parts of the main window do for the lists. Each may be empty.
    struct Hooks {
        // Gives the chart the ports that pass the filters (`included`, one flag per port of the
        // list) and redraws it; returns which are listed: included and inside the visible
        // chart. Without a chart every included port is listed.
        std::function<std::vector<bool>(const std::vector<bool>& included)> showPortsOnChart;
        // The active port (1-based, 0 none) for the chart's ring.
        std::function<void(int activeIndex)> showActivePort;
        // Reads and draws chart `index` (1-based); false when it cannot be shown.
        std::function<bool(int index)> selectChart;
        // Enables the calculation menus, or disables them and closes the calculation windows.
        std::function<void(bool enabled)> setCalculationsEnabled;
        // The read-only databases are unlocked for this run: every activation then opens the
        // Z0 window on a copy of the active constituent set.
        std::function<bool()> readOnlyUnlocked;
        std::function<void(const ConstituentSet& copy)> showZ0Window;
        // The main window is filling its controls: the handlers return at once.
        std::function<bool()> fillingControls;
        // The zone mode or the zone kept for every port changed (the preferences hold them).
        std::function<void()> zoneModeChanged;
    };

    PortLists(AppState& state, ShellState& shell, WindowServices services, Widgets widgets,
              Hooks hooks, QObject* parent = nullptr);
    ~PortLists() override;

    // Makes the port at the active index active, or sets the no-port state
    // (`ActivePortSelectionne`).
    void activateChosenPort();
    // The no-port state (`PasDePortActif`). The active index is kept.
    void showNoActivePort();
    // The filters, the chart's listed flags, `List1` and its title (`ActualiseListePort`).
    void refreshPortList();
    // The nearby ports `List3` and its count text (`RafraichitListePortsProches`).
    void refreshNearbyPorts();
    // The description of the active port, or the no-port state (`ActualiseDescriptionPort`).
    void refreshPortDescription();

    // Start-up: the chart list selects the stored chart and its handling runs in full (chart,
    // lists, stored active port, preferences saved).
    void selectStoredChart();
    // A click on the chart picked port `index` (1-based; 0 none).
    void activatePickedPort(int index);
    // The user moved or zoomed the chart: the lists follow its visible ports.
    void chartRedrawn();
    // The port list was loaded again (a port saved, deleted or imported) and the active index set
    // again: the lists are rebuilt and the port at the active index is made active.
    void portListChanged();

    // The handlers of the controls, also run by their events (`portIndex`: the port's index in
    // the list now).
    void onPortListActivated(int portIndex);
    // Whether a click or Enter in a list, or a data source ticked, waits for the event loop to
    // activate its port.
    bool activationPending() const;
    // Takes the data-source ticks into the preferences (and their file) and lists the ports again,
    // when the ticks differ from what the preferences hold, then activates the port anew.
    void onSourceChecked();
    void onKindFilter(int kind);
    void onChartChosen(int entry);
    void onRadiusChosen(int entry);

    ZoneControls& zones() { return *m_zones; }
    PredictionMethodControls& method() { return *m_method; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectSignals();
    bool filling() const;
    void traceChart();
    void activateWith(int index);
    // The run of a click or Enter in `List1` or `List3`: makes the port clicked active, wherever
    // it now stands, when it is still listed; otherwise changes nothing.
    void activateClickedPort(const ShownPort& port);
    void failActivation(ErrorCode error, const std::string& detail);
    void selectActiveInPortList();
    void focusPortList();
    float computerZone() const;
    void saveSettings();
    // Takes the ticks the data-source boxes show into the preferences, writes them (a failure is
    // not told here) and lists the ports again (`List1`, and `List3` while the active port is
    // listed); false, nothing done, when the preferences already hold them. Opens no window.
    bool takeSourceTicks();

    AppState& m_state;
    ShellState& m_shell;
    WindowServices m_services;
    Widgets m_w;
    Hooks m_hooks;
    // The port activation asked for by a click or Enter in a list, or by a data source ticked (the
    // tick itself taken at once): run once the list's event is handled, as the activation may open
    // windows.
    RunAfterEvent* m_activation = nullptr;
    std::unique_ptr<ZoneControls> m_zones;
    std::unique_ptr<PredictionMethodControls> m_method;

    bool m_filling = false;           // code is selecting in the lists
    bool m_listRefreshPending = true; // `List1` is rebuilt at the next activation
    // Data sources were ticked while a click's run waited: their activation is that run's.
    bool m_ticksAwaitActivation = false;
};

// The count labels: `Label1` for n nearby ports, `Label7` for a port list of n entries.
QString nearbyCountText(int nearbyCount, Language language);
QString portListCountText(int portCount, Language language);

} // namespace zephrune
