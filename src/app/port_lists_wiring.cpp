/*
 * Builds the PortLists object for the main window and connects it to the rest of the program. It
 * first fills a Hooks set with lambdas that reach the shell, the shared AppState and, when a chart
 * is given, the ChartView. It hands those hooks to PortLists, then connects shell and chart
 * signals to PortLists methods, using the new object as the connection context. The lambdas keep
 * references to the shell, the state and the message service, so these must outlive the returned
 * object. PortLists counts ports from 1 and the chart counts from 0, so each chart lambda converts
 * by one.
 */
#include "app/port_lists_wiring.h"

#include "app/chart_view.h"
#include "app/main_window.h"
#include "data/app_state.h"
#include "platform/message_service.h"
#include "ports/datum_window.h"
#include "ui/window_shell.h"

namespace zephrune {

namespace {

// The record numbers of a list, the first ten of them, then "..." when there are more.
QString recordNumbers(const std::vector<int>& records) {
    // Caps the list at ten numbers. With twelve records the result is the first ten numbers
    // followed by "..."; with exactly ten there is no "...". An empty list gives an empty string.
    QStringList numbers;
    for (std::size_t i = 0; i < records.size() && i < 10; ++i) {
        numbers << QString::number(records[i]);
    }
    if (records.size() > 10) {
        numbers << QStringLiteral("...");
    }
    return numbers.join(QStringLiteral(", "));
}

// What was odd in "ListePorts.dat" though every record could be listed; empty when nothing was.
QString portListIssuesText(const PortListIssues& issues, Language language) {
    // Adds one line for each kind of problem that is present, so the message only names what went
    // wrong. The record lists go through recordNumbers, so each line shows at most ten record
    // numbers.
    const bool fr = language == Language::French;
    QStringList lines;
    if (!issues.unknownDatabaseRecords.empty()) {
        lines
            << (fr ? QStringLiteral("fiches dont la base de données est inconnue (ports qui ne "
                                    "peuvent pas être chargés) : %1")
                   : QStringLiteral(
                         "records whose database is unknown (stations that cannot be loaded): %1"))
                   .arg(recordNumbers(issues.unknownDatabaseRecords));
    }
    if (!issues.unknownKindRecords.empty()) {
        lines << (fr ? QStringLiteral("fiches dont le type de port est inconnu (ports qui ne "
                                      "peuvent pas être chargés) : %1")
                     : QStringLiteral("records whose kind of station is unknown (stations that "
                                      "cannot be loaded): %1"))
                     .arg(recordNumbers(issues.unknownKindRecords));
    }
    if (!issues.offEarthRecords.empty()) {
        lines << (fr ? QStringLiteral("fiches dont la position n'est pas sur la Terre (ports ni "
                                      "placés sur la carte ni comptés parmi les ports proches) : "
                                      "%1")
                     : QStringLiteral("records whose position is not on the Earth (stations "
                                      "neither placed on the chart nor counted as nearby): %1"))
                     .arg(recordNumbers(issues.offEarthRecords));
    }
    if (issues.ignoredTrailingBytes > 0) {
        lines << (fr ? QStringLiteral("%1 octets en fin de fichier, qui ne forment pas une fiche")
                     : QStringLiteral("%1 bytes at the end of the file that make no record"))
                     .arg(issues.ignoredTrailingBytes);
    }
    // An empty string is the caller's signal that there is nothing to report, and no message is
    // shown.
    if (lines.isEmpty()) {
        return {};
    }
    return (fr ? QStringLiteral("La liste des ports « ListePorts.dat » est endommagée :\n%1")
               : QStringLiteral("The list of stations \"ListePorts.dat\" is damaged:\n%1"))
        .arg(lines.join(QLatin1Char('\n')));
}

} // namespace

// The caller owns the returned object; the connections below stop when it is destroyed.
std::unique_ptr<PortLists> installPortLists(MainWindow& window, AppState& state,
                                            const WindowServices& services, ChartView* chart) {
    WindowShell& shell = window.shell();
    PortLists::Hooks hooks;
    hooks.fillingControls = [&shell] { return shell.fillingControls(); };
    hooks.setCalculationsEnabled = [&shell](bool enabled) { shell.setPortActive(enabled); };
    // With no chart, the three chart hooks stay unset.
    if (chart != nullptr) {
        // Builds one ChartPort for each entry of the port list, which is read from 1 to count().
        // `included` is read at i - 1, so it must hold at least count() flags. The chart's listed
        // flags are returned to the caller.
        hooks.showPortsOnChart = [chart, &state](const std::vector<bool>& included) {
            std::vector<ChartPort> ports;
            // This only reserves capacity; the loop length comes from the port list, not from
            // `included`.
            ports.reserve(included.size());
            for (int i = 1; i <= state.portList.count(); ++i) {
                const PortListEntry& entry = state.portList.at(i);
                ChartPort port;
                port.name = QString::fromStdString(entry.name).trimmed();
                port.latitude = entry.latitude;
                port.longitude = entry.longitude;
                port.database = static_cast<int>(entry.database);
                port.mainPort = entry.kind == PortRecordKind::Main;
                port.included = included[static_cast<std::size_t>(i - 1)];
                // The key comes from the entry itself, so the chart can identify a port
                // independently of its position in the list.
                port.key = portKeyOf(entry);
                ports.push_back(port);
            }
            chart->setPorts(std::move(ports));
            return chart->listedFlags();
        };
        // The 1-based list index becomes the chart's 0-based index: port 1 is chart port 0.
        hooks.showActivePort = [chart](int index) { chart->setActivePort(index - 1); };
        hooks.selectChart = [chart](int index) { return chart->selectChart(index); };
    }
    hooks.readOnlyUnlocked = [&state] { return state.readOnlyDatabasesUnlocked; };
    hooks.zoneModeChanged = [&shell] { shell.announceCommonZoneChanged(); };
    // The hidden mode's chart-datum window, over the main window, on a copy of the active port's
    // constants: what it estimates is shown, nothing is written back.
    hooks.showZ0Window = [&shell, &state, services](const ConstituentSet& copy) {
        DatumWindowInputs datum;
        datum.constituents = copy;
        datum.constituentZone = state.activePort.port.constituentZone;
        datum.method = state.predictionMethod;
        // If the stored factor matches no known height unit, metres are used.
        datum.unit = heightUnitOf(state.preferences.heightUnitFactor).value_or(HeightUnit::Metres);
        datum.language = state.language;
        datum.colours = state.colours;
        datum.night = state.preferences.nightVision();
        // The estimation window is parented to the shell's owner, so it opens over the main
        // window.
        RunDatumEstimation(datum, services, shell.owner());
    };
    // The hooks are moved into PortLists; the local `hooks` must not be used after this line.
    auto lists = std::make_unique<PortLists>(state, shell.shellState(), services,
                                             window.portListControls(), std::move(hooks));
    // The connections below capture this raw pointer. Each connection also uses the same object as
    // its context, so the connection is dropped together with the object.
    PortLists* raw = lists.get();
    MessageService& messages = services.messages;
    // Reloading either fails, and the reason is shown, or succeeds. On success, any damage found
    // in the list is reported with an exclamation icon; a list with no issues shows nothing.
    QObject::connect(&shell, &WindowShell::portListLoading, raw, [&state, &messages] {
        const auto loaded = reloadPortList(state);
        if (!loaded.ok()) {
            MessageRequest request;
            request.title = kProgramVersionTitle;
            request.text = state.language == Language::French
                               ? QStringLiteral("La liste des ports ne peut pas être lue (%1).")
                                     .arg(QString::fromStdString(loaded.detail()))
                               : QStringLiteral("The list of stations cannot be read (%1).")
                                     .arg(QString::fromStdString(loaded.detail()));
            messages.show(request);
        } else if (const QString text = portListIssuesText(*loaded, state.language);
                   !text.isEmpty()) {
            MessageRequest request;
            request.title = kProgramVersionTitle;
            request.icon = MessageIcon::Exclamation;
            request.text = text;
            messages.show(request);
        }
    });
    QObject::connect(&shell, &WindowShell::storedChartSelecting, raw,
                     [raw] { raw->selectStoredChart(); });
    // A change of colours is passed on to the method part of the lists.
    QObject::connect(&shell, &WindowShell::coloursChanged, raw,
                     [raw] { raw->method().applyColours(); });
    QObject::connect(&shell, &WindowShell::languageApplied, raw,
                     [raw] { raw->refreshPortDescription(); });
    // The list was read again and the active index chosen anew (a port saved, deleted or
    // imported): the lists and the chart follow, and the port at that index becomes active.
    QObject::connect(&shell, &WindowShell::portDirectoryChanged, raw,
                     [raw] { raw->portListChanged(); });
    if (chart != nullptr) {
        // The chart reports 0-based indexes, so 1 is added: chart port 0 activates list port 1.
        QObject::connect(chart, &ChartView::portPicked, raw,
                         [raw](int index) { raw->activatePickedPort(index + 1); });
        // The user moved or zoomed the chart: the lists follow the ports now on it.
        QObject::connect(chart, &ChartView::viewChanged, raw, [raw] { raw->chartRedrawn(); });
        // The hidden unlock (granted by the chart after the password check) switches the mode for
        // the rest of the run; the active port is activated again so that whatever the mode adds
        // to an activation happens at once.
        QObject::connect(chart, &ChartView::unlockToggled, raw, [raw, &state] {
            // The flag is flipped on every toggle, so a second unlock turns the mode off again.
            state.readOnlyDatabasesUnlocked = !state.readOnlyDatabasesUnlocked;
            // Without an active port, only the flag changes.
            if (state.hasActivePort()) {
                raw->activateChosenPort();
            }
        });
    }
    return lists;
}

} // namespace zephrune
