#include "app/chart_view.h"
#include "app/chart_wiring.h"
#include "app/guard_commands.h"
#include "app/main_window.h"
#include "app/password_prompt.h"
#include "app/port_lists_wiring.h"
#include "app/startup_notices.h"
#include "calculators/clipboard_format_window.h"
#include "calculators/daily_graph_command.h"
#include "calculators/daily_graph_exports.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "platform/clock.h"
#include "platform/colour_chooser.h"
#include "platform/help_window.h"
#include "platform/qt_clipboard_service.h"
#include "platform/qt_help_service.h"
#include "platform/qt_message_service.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QMessageBox>
#include <QStandardPaths>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zephrune"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.0"));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder of the program's data files."),
                                     QStringLiteral("DIR"));
    parser.addOption(dataDir);
    parser.process(app);

    const QString folder = zephrune::chooseDataFolder(
        parser.value(dataDir), qEnvironmentVariable("ZEPHRUNE_DATA_DIR"),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const zephrune::FillReport fill = zephrune::fillDataFolder(
        folder, zephrune::findShippedDataFolder(QCoreApplication::applicationDirPath(),
                                                QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)));
    if (!fill.error.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Zephrune"),
                              QStringLiteral("Le dossier de données « %1 » ne peut pas être créé.\n"
                                             "The data folder \"%1\" cannot be created.")
                                  .arg(fill.error));
        return 1;
    }

    zephrune::AppState state;
    state.paths = zephrune::DataPaths::under(folder);
    zephrune::QtHelpService help(zephrune::QtHelpService::defaultBookFolders(folder));
    zephrune::QtMessageService messages(nullptr, [&help](int topic) { help.openTopic(topic); });
    const zephrune::SystemClock clock;
    zephrune::MainWindow window(
        state, {messages, help, clock, [](QDialog& dialog) { return dialog.exec(); }});
    messages.setParent(&window);
    // The world chart, and the port lists that choose the active port from it and from the lists.
    // The hidden unlock and the FES 2004 command ask for the password as the guarded commands do.
    zephrune::QtPasswordPrompt passwordPrompt(state, messages, help);
    zephrune::ChartView* chart = zephrune::installChartView(
        window, state, messages,
        [&] {
            return zephrune::RequireProtectedAccess(state, window.shellState(), passwordPrompt,
                                                    &window);
        },
        [](QDialog& dialog) { return dialog.exec(); });
    zephrune::QtClipboardService clipboard;
    const auto portLists =
        zephrune::installPortLists(window, state, {messages, clipboard, clock}, chart);
    // (installPortLists already makes the lists follow the chart's zoom and centring.)
    zephrune::loadChartAtStartup(window, *chart, state);
    // The password, colour and day and night commands, the copyright notice, the recovery after
    // a failed calculation, and the password check before every guarded command.
    zephrune::QtColourChooser colourChooser;
    auto* guard = new zephrune::GuardCommands(window, state,
                                              {messages, help, passwordPrompt, colourChooser,
                                               [](QDialog& dialog) { return dialog.exec(); }});
    guard->redrawChart = [chart, &state] { zephrune::loadChartFromState(*chart, state); };
    guard->fourthDatabaseShown = [&state] { return state.readOnlyDatabasesUnlocked; };
    // The tide of a day: the calendar, then the daily graph window (both owned by the window).
    auto* dailyGraph = new zephrune::DailyGraphCommand(
        state, {messages, help, clock, [](QDialog& dialog) { return dialog.exec(); }}, &window);
    dailyGraph->setWindowMadeHook([&state, &clipboard, &help](zephrune::DailyGraphWindow& graph) {
        zephrune::DailyGraphExports::attach(
            graph, state, {clipboard, help, [](QDialog& dialog) { return dialog.exec(); }});
    });
    window.setCommand(QStringLiteral("TheDay"), [dailyGraph] { dailyGraph->run(); });
    guard->secondaryWindows().setCloser(QStringLiteral("Quotidienne"),
                                        [dailyGraph] { dailyGraph->closeWindow(); });
    // With no port active, and after a language switch, the open calculation windows close.
    QObject::connect(&window, &zephrune::MainWindow::calculationMenusEnabled, dailyGraph,
                     [dailyGraph](bool enabled) {
                         if (!enabled) {
                             dailyGraph->closeWindow();
                         }
                     });
    QObject::connect(&window, &zephrune::MainWindow::languageSwitched, dailyGraph,
                     [dailyGraph] { dailyGraph->closeWindow(); });
    // The export format of the clipboard texts: one window for the run, shown modally.
    auto* exportFormat = new zephrune::ClipboardFormatWindow(state, help, &window);
    window.setCommand(QStringLiteral("FormatExport"), [exportFormat, &window] {
        exportFormat->exec();
        window.update();
    });
    guard->secondaryWindows().setCloser(QStringLiteral("ControleTextePressePapier"),
                                        [exportFormat] { exportFormat->unload(); });
    QObject::connect(&window, &zephrune::MainWindow::programEnded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    window.runLoadStep();
    // The language is known now: say what of the shipped data could not serve.
    zephrune::reportStartupDataProblems(state, messages, fill);
    window.show();
    return app.exec();
}
