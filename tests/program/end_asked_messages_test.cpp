// A step that begins once the program's end was asked (a signal's handler marks it at any instant,
// before the end itself begins) is refused and writes nothing; each window that tells the user
// what became of its step then says so in words of their own, in both languages: the program is
// closing and nothing was changed. Never the words of another cause (a full or protected disk, a
// missing folder, an error on the Ports folder, a failed copy). Once the end has begun no box
// shows, and the same true words reach the log. The handlers: the tide-table pictures, their
// folder and their deletion, a port's copy, the export and the import of the port directory and
// the export's new folder, the atlases' folder, the import, the editing, the making and the
// deletion of an atlas, the automatic recording, the tide-gauge folder and its New, a new station,
// the settings (the night vision, the colours, the language, the password, the print settings),
// the language of the first start, the echo sounder's settings, the chart's centre and zoom, the
// zone of a port, the sill of a port, and the pages of a new atlas's wizard (its reference port,
// a picture added, a corner placed).
#include "app/chart_view.h"
#include "app/colour_window.h"
#include "app/guard_commands.h"
#include "app/language_window.h"
#include "app/main_window.h"
#include "app/password_windows.h"
#include "calculators/calendar_picker.h"
#include "calculators/sill_calculator_window.h"
#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/chart_files.h"
#include "data/colour_scheme.h"
#include "data/observation_file.h"
#include "data/password_digest.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "data/sounder_settings.h"
#include "data/tide_table_files.h"
#include "engine/atlas_situations.h"
#include "observations/new_station_window.h"
#include "observations/recording_window.h"
#include "observations/sounder_display.h"
#include "observations/sounder_link.h"
#include "observations/tide_gauge_commands.h"
#include "observations/tide_gauge_folder_window.h"
#include "platform/depth_source.h"
#include "platform/nested_loops.h"
#include "platform/printer_setup.h"
#include "platform/serial_port.h"
#include "ports/export_window.h"
#include "ports/import_window.h"
#include "ports/new_folder_window.h"
#include "ports/port_form.h"
#include "ports/port_form_actions.h"
#include "ports/zone_controls.h"
#include "print_setup/print_setup_context.h"
#include "streams/atlas_import_window.h"
#include "streams/atlas_preview_menu.h"
#include "streams/atlas_root_dialog.h"
#include "streams/atlas_wizard.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_step1.h"
#include "streams/atlas_wizard_step2.h"
#include "streams/streams_install.h"
#include "support/calendar_answer.h"
#include "support/files.h"
#include "support/port_form_fixture.h"
#include "support/pseudo_terminal.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "tables/annual_print_state.h"
#include "tables/table_picture_window.h"
#include "tables/table_viewer_window.h"
#include "ui/picture_preview.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace zephrune::end_asked_messages {
namespace {

// The words of a step refused at the program's end.
constexpr const char* kEndingFr = "Le programme se ferme : rien n'a été modifié.";
constexpr const char* kEndingEn = "The program is closing: nothing was changed.";

// Words of the other causes a refused step was told with: a full, protected or missing disk or
// folder, an error, a failed copy or conversion, a setting kept for the session only.
constexpr const char* kOtherCausesFr[] = {
    "plein",  "protégé",     "absent",  "rreur",
    "échoué", "ne peut pas", "session", "n'a pas pu être écrit"};
constexpr const char* kOtherCausesEn[] = {"full",   "protected", "missing", "rror",
                                          "failed", "cannot",    "session", "could not be written"};

// Every warning line of the log while the object lives (what the kit writes there once the end
// has begun: the boxes it did not show, the failures it told there), still passed on.
class WarningLines {
public:
    WarningLines() {
        s_lines = &lines;
        m_previous = qInstallMessageHandler(&WarningLines::handle);
        s_previous = m_previous;
    }
    ~WarningLines() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    WarningLines(const WarningLines&) = delete;
    WarningLines& operator=(const WarningLines&) = delete;

    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (s_lines != nullptr && type == QtWarningMsg &&
            text.startsWith(QStringLiteral("Zephrune: "))) {
            s_lines->append(text);
        }
        if (s_previous != nullptr) {
            s_previous(type, context, text);
        }
    }

    static inline QStringList* s_lines = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// How the end comes before the step: asked (a box may still show) or begun (none shows).
enum class EndMoment { Asked, Begun };

// A data folder and a folder of the user's beside it, in `language`, with the scripted services;
// `endNow` marks the end at the instant a row gives, and the texts told from then on are kept.
class Bench {
public:
    Bench(Language language, EndMoment moment) : m_moment(moment) {
        EXPECT_TRUE(root.isValid());
        state.paths = DataPaths::under(root.path() + QStringLiteral("/Zephrune"));
        state.language = language;
        ApplyColourScheme(state.colours, 0.0f);
        exchange = root.path() + QStringLiteral("/Exchange");
        EXPECT_TRUE(QDir().mkpath(exchange));
    }
    ~Bench() { forgetProgramEnd(); }

    // The end, asked or begun; the boxes shown before it are no part of what the step told.
    void endNow() {
        m_from = scripted.messages.requests().size();
        m_ended = true;
        if (m_moment == EndMoment::Asked) {
            noteEndAsked();
        } else {
            beginProgramEnd();
        }
    }
    bool ended() const { return m_ended; }

    // The texts of the boxes that told something since the end (a question that comes before a
    // step, to confirm it, tells nothing of it).
    QStringList told() const {
        QStringList texts;
        const auto& requests = scripted.messages.requests();
        for (std::size_t i = m_from; i < requests.size(); ++i) {
            if (requests[i].buttons == MessageButtons::Ok) {
                texts.append(requests[i].text);
            }
        }
        return texts;
    }

    // A month of tide tables written into a tables folder.
    void tideTables() {
        testing::useTestPort(state, testing::TestPortKind::M2Only, 1.0f);
        const QString tables = root.path() + QStringLiteral("/Tide Tables");
        EXPECT_TRUE(QDir().mkpath(tables));
        AnnualPrintState run;
        TablePictureWindow window(state, run, scripted.services());
        window.activate();
        run.startDay = testing::midnightOfDate(2026, 11, 1);
        run.monthCount = 1;
        EXPECT_TRUE(window.setFolder(tables));
        endNow();
        window.writePictures();
        EXPECT_TRUE(QDir(tables).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The folder of the tide tables made by its button.
    void tideTablesFolder() {
        testing::useTestPort(state, testing::TestPortKind::M2Only, 1.0f);
        AnnualPrintState run;
        TablePictureWindow window(state, run, scripted.services());
        window.activate();
        EXPECT_TRUE(window.setFolder(exchange));
        endNow();
        window.createTablesFolder();
        EXPECT_TRUE(QDir(exchange).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // The tide tables of the folder deleted from the viewer, the question answered Ok.
    void tableDeletion() {
        const QString tables = root.path() + QStringLiteral("/Tide Tables");
        EXPECT_TRUE(QDir().mkpath(tables));
        const QString name = tableBaseName(2026, 3, 1.0f, QStringLiteral("Houat")) + ".jpg";
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        EXPECT_TRUE(picture.save(QDir(tables).filePath(name), "JPG"));
        state.preferences.tideTablesPath = tables.toStdString();
        TableViewerWindow viewer(state, scripted.services());
        viewer.activate();
        viewer.findChild<QRadioButton*>(QStringLiteral("Option1"))->click();
        scripted.messages.queue(MessageAnswer::Ok);
        endNow();
        viewer.deleteTables();
        EXPECT_TRUE(QFile::exists(QDir(tables).filePath(name)));
    }

    // A copy of a port saved from its port form, its question answered Ok.
    void portCopy() {
        [this] { testing::writePortFormFixture(state); }();
        state.preferences.activePortIndex =
            static_cast<std::int16_t>(findPortNamed(state.portList, "Brest"));
        EXPECT_TRUE(activateStoredPort(state).ok());
        const auto before = testing::treeSnapshot(state.paths.portsFolder);
        PortForm form(state, scripted.services(), PortFormMode::Edit,
                      makePortFormActions(state, scripted.services()));
        form.show();
        EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.shownStepsPending(); }, 5000));
        scripted.messages.queue(MessageAnswer::Ok); // the copy's question
        endNow();
        form.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
        forgetProgramEnd(); // the form closes as it would were the end not asked
        form.close();
        EXPECT_TRUE(testing::changedFiles(before, testing::treeSnapshot(state.paths.portsFolder))
                        .isEmpty());
    }

    // The port directory exported into a folder of the user's.
    void directoryExport() {
        [this] { testing::writePortFormFixture(state); }();
        ExportWindow window(state, scripted.services());
        window.setFolder(exchange);
        endNow();
        window.exportSet();
        EXPECT_FALSE(window.status().ok());
    }

    // A new folder made from the export window, its name typed.
    void exportFolder() {
        ExportWindow window(state, scripted.services());
        window.setFolder(exchange);
        scripted.runDialog = [this](QDialog& dialog) {
            if (auto* ask = qobject_cast<NewFolderWindow*>(&dialog)) {
                ask->findChild<QLineEdit*>(QStringLiteral("Text1"))
                    ->setText(QStringLiteral("Exported"));
                ask->create();
                endNow();
            }
            return dialog.result();
        };
        window.newFolder();
        scripted.runDialog = {};
        EXPECT_TRUE(QDir(exchange).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // A port directory (exported first) imported into the data folder.
    void directoryImport() {
        [this] { testing::writePortFormFixture(state); }();
        {
            ExportWindow window(state, scripted.services());
            window.setFolder(exchange);
            scripted.messages.queue(MessageAnswer::Ok);
            window.exportSet();
            EXPECT_TRUE(window.status().ok());
        }
        ImportWindow window(state, scripted.services());
        window.setFolder(exchange);
        scripted.messages.queue(MessageAnswer::Ok); // the import's confirmation
        endNow();
        window.importSet();
        EXPECT_FALSE(window.imported());
    }

    // An atlas root, and an atlas of another root to import into it.
    struct AtlasRoots {
        QString local;
        QString source;
    };
    AtlasRoots atlasRoots() {
        PortData port;
        port.databaseName = "Base de donnée personelle";
        port.name = "Port Test";
        port.referenceName = port.name;
        port.referenceDatabaseName = port.databaseName;
        port.constituents.z0 = 400.0f;
        port.constituents.pairs[38] = {2050.0f, 140.0f};
        EXPECT_TRUE(QDir().mkpath(state.paths.portsFolder));
        EXPECT_TRUE(WritePortRecords(state.paths.portsFolder, PortRecordKind::Main, port).ok());
        auto list = LoadPortList(state.paths.portsFolder);
        EXPECT_TRUE(list.ok());
        if (list.ok()) {
            state.portList = list->list;
        }
        AtlasRoots roots{root.path() + QStringLiteral("/Tidal Stream Maps"),
                         root.path() + QStringLiteral("/usb/Tidal Stream Maps")};
        EXPECT_TRUE(QDir().mkpath(roots.local));
        state.preferences.streamAtlasFolder = roots.local.toStdString();
        for (const QString& atlasRoot : {roots.source, roots.local}) {
            const QString atlas = atlasRoot + QStringLiteral("/Raz de Sein");
            EXPECT_TRUE(QDir().mkpath(atlas));
            QImage picture(120, 80, QImage::Format_RGB32);
            picture.fill(Qt::yellow);
            EXPECT_TRUE(picture.save(atlas + QStringLiteral("/HW+ 2hours 00min.jpg"), "JPG"));
            EXPECT_TRUE(picture.save(atlas + QStringLiteral("/HW- 1hours 30min.jpg"), "JPG"));
            EXPECT_TRUE(
                writeChartCatalogue(
                    atlas,
                    {ChartCatalogueEntry{
                         2.0f, {0, 1800, 0, 1200}, QStringLiteral("HW+ 2hours 00min.jpg")},
                     ChartCatalogueEntry{
                         -1.5f, {100, 900, 100, 600}, QStringLiteral("HW- 1hours 30min.jpg")}})
                    .ok());
        }
        // The local root holds the atlas already under another name, to be edited or deleted.
        EXPECT_TRUE(
            QDir(roots.local).rename(QStringLiteral("Raz de Sein"), QStringLiteral("Sein")));
        EXPECT_TRUE(writeAtlasCatalogue(roots.source, {{QStringLiteral("Raz de Sein"),
                                                        QStringLiteral("Port Test")}})
                        .ok());
        EXPECT_TRUE(writeAtlasCatalogue(roots.local,
                                        {{QStringLiteral("Sein"), QStringLiteral("Port Test")}})
                        .ok());
        return roots;
    }

    // The writing of an imported atlas, the end asked once the atlas is chosen.
    void atlasImport() {
        const AtlasRoots roots = atlasRoots();
        scripted.runDialog = [this, &roots](QDialog& dialog) {
            if (auto* window = qobject_cast<AtlasImportWindow*>(&dialog)) {
                window->openFolder(roots.source);
                window->chooseAtlas(QStringLiteral("Raz de Sein"));
                window->importChosen();
                endNow();
            }
            return dialog.result();
        };
        ScriptedShell shell(state);
        AtlasWizard wizard(shell, state, scripted.services());
        EXPECT_FALSE(wizard.importAtlas());
        scripted.runDialog = {};
        EXPECT_FALSE(QFileInfo::exists(roots.local + QStringLiteral("/Raz de Sein")));
    }

    // The editing of an atlas, the end asked as it begins: its work copy is not made.
    void atlasEdit() {
        const AtlasRoots roots = atlasRoots();
        ScriptedShell shell(state);
        AtlasWizard wizard(shell, state, scripted.services());
        endNow();
        scripted.messages.queue(MessageAnswer::Ok); // the editing's notice
        EXPECT_FALSE(wizard.editAtlas(QStringLiteral("Sein")));
        EXPECT_TRUE(QFileInfo::exists(roots.local + QStringLiteral("/Sein/HW+ 2hours 00min.jpg")));
    }

    // A new atlas, its notice answered Ok as the end is asked: its work folder is not made.
    void atlasNew() {
        atlasRoots();
        ScriptedShell shell(state);
        AtlasWizard wizard(shell, state, scripted.services());
        endNow();
        scripted.messages.queue(MessageAnswer::Ok); // the new atlas's notice
        EXPECT_FALSE(wizard.newAtlas());
    }

    // An atlas deleted from its menu, the question answered Ok.
    void atlasDeletion() {
        const AtlasRoots roots = atlasRoots();
        ScriptedShell shell(state);
        installStreams(shell, state, scripted.services());
        shell.setAccessCheck([] { return true; });
        scripted.messages.queue(MessageAnswer::Ok);
        endNow();
        shell.runArrayCommand(CommandId::RemoveStreamAtlas, 1, QStringLiteral("Sein"));
        EXPECT_TRUE(QFileInfo::exists(roots.local + QStringLiteral("/Sein")));
    }

    // The folder of the atlases made by New in the atlas root's window.
    void atlasRootFolder() {
        AtlasRootDialog dialog(state, scripted.services());
        dialog.openFolderInList(exchange);
        endNow();
        dialog.createRoot();
        EXPECT_TRUE(QDir(exchange).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // An observation of the automatic recording appended to its station's file.
    void recording() {
        const QString folder = root.path() + QStringLiteral("/Tide Gauge Observations");
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString station = QDir(folder).filePath(QStringLiteral("Houat.txt"));
        QByteArray file = *ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")});
        file += "\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m";
        testing::writeFile(station, file);
        state.tideGaugeFolder = {"/", folder.toStdString(), "Houat"};
        state.preferences.tideGaugeSounderOffset = -0.5f;
        scripted.clock.setUtc(QDateTime(QDate(2007, 3, 5), QTime(9, 5, 7), Qt::UTC));
        ScriptedShell shell(state);
        shell.shellState().tideGaugeFiles = {QStringLiteral("Houat")};
        ScriptedDepthSource depths;
        TideGaugeCommands* commands = installTideGauge(shell, state, scripted.services(), depths,
                                                       [](QWidget*) { return false; });
        EXPECT_TRUE(shell.runCommand(CommandId::AutomaticTideRecording));
        RecordingWindow* window = commands->activeRecording();
        EXPECT_NE(window, nullptr);
        if (window == nullptr) {
            return;
        }
        scripted.messages.queue(MessageAnswer::Yes); // the offset is kept
        window->startOrStop();
        EXPECT_TRUE(window->recording());
        depths.queue(3.95f);
        scripted.messages.queue(MessageAnswer::Ok);
        endNow();
        window->recordingTick();
        EXPECT_EQ(testing::fileBytes(station), file);
        forgetProgramEnd(); // the window closes as it would were the end not asked
        window->stopAtExit();
        window->close();
    }

    // The folder of the tide-gauge observations chosen in its setting window.
    void tideGaugeFolder() {
        const QString folder = root.path() + QStringLiteral("/Tide Gauge Observations");
        EXPECT_TRUE(QDir().mkpath(folder));
        TideGaugeFolderWindow window(state, scripted.services());
        EXPECT_TRUE(window.openFolderPath(folder));
        endNow();
        window.selectFolder();
        EXPECT_FALSE(window.rescanRequested());
    }

    // The folder of the tide-gauge observations made by New in a folder of the user's.
    void tideGaugeFolderNew() {
        TideGaugeFolderWindow window(state, scripted.services());
        EXPECT_TRUE(window.openFolderPath(exchange));
        endNow();
        window.createFolder();
        EXPECT_FALSE(window.rescanRequested());
        EXPECT_TRUE(QDir(exchange).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // A new station made in the tide-gauge folder.
    void newStation() {
        state.tideGaugeFolder = {"/", exchange.toStdString(), ""};
        PortListEntry port;
        port.name = "Le Palais";
        state.portList.entries.push_back(port);
        NewStationWindow window(state, scripted.services());
        window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Houat"));
        const auto choose = [&](const char* combo, int index) {
            window.findChild<QComboBox*>(QString::fromLatin1(combo))->setCurrentIndex(index);
        };
        choose("Combo2", 48);
        choose("Combo7", 21);
        choose("Combo3", 0);
        choose("Combo8", 4);
        choose("Combo9", 47);
        choose("Combo4", 0);
        choose("Combo5", 48);
        scripted.messages.queue(MessageAnswer::Ok); // the confirmation
        endNow();
        window.confirm();
        EXPECT_TRUE(QDir(exchange).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // The night vision switched on from the Settings menu, saved in the preferences.
    void nightVision() {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(preferencesPath(state.paths)).absolutePath()));
        ScriptedShell shell(state);
        GuardCommands* guard = installGuardCommands(shell, state, scripted.services());
        endNow();
        guard->setNightVision(true);
        EXPECT_FALSE(QFileInfo::exists(preferencesPath(state.paths)));
    }

    // A colour changed in the colours window of the Settings menu, saved in the preferences.
    void colours() {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(preferencesPath(state.paths)).absolutePath()));
        ScriptedShell shell(state);
        GuardCommands* guard = installGuardCommands(shell, state, scripted.services());
        scripted.colourChooser.queue(QColor(1, 1, 1));
        scripted.runDialog = [this](QDialog& dialog) {
            if (auto* window = qobject_cast<ColoursWindow*>(&dialog)) {
                QTest::mouseClick(window->box(0), Qt::LeftButton);
                endNow();
                window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            }
            return dialog.result();
        };
        guard->showColours();
        scripted.runDialog = {};
        EXPECT_FALSE(QFileInfo::exists(preferencesPath(state.paths)));
    }

    // The language chosen in the Settings menu (the one of the bench, so that it speaks it).
    void language() {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(languagePath(state.paths)).absolutePath()));
        MainWindow window(state, scripted.services());
        endNow();
        window.requestLanguage(state.language);
        if (m_moment == EndMoment::Asked) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !told().isEmpty(); }));
        } else {
            QTest::qWait(0);
        }
        EXPECT_FALSE(QFileInfo::exists(languagePath(state.paths)));
    }

    // No password chosen in the password's creation window (the protection given up): the
    // preferences are not written, and the password stays as it was.
    void password() {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(preferencesPath(state.paths)).absolutePath()));
        const PasswordDigest kept = MakePasswordDigest(QStringLiteral("kept"));
        state.preferences.databasePassword = kept;
        bool granted = false;
        CreationPasswordWindow window({state, granted, scripted.messages, scripted.help});
        window.show();
        endNow();
        window.giveUp();
        EXPECT_FALSE(QFileInfo::exists(preferencesPath(state.paths)));
        EXPECT_EQ(state.preferences.databasePassword, kept);
    }

    // The print settings chosen in the printer set-up of the Settings menu.
    void printSettings() {
        EXPECT_TRUE(QDir().mkpath(state.paths.dataFolder));
        ScriptedPrinterSetup printers;
        const PrintSetupContext context{state, scripted.services(), printers,
                                        PrintSettingsPaths::in(state.paths.dataFolder)};
        endNow();
        EXPECT_FALSE(writePrintSettingsOrTell(context));
        EXPECT_FALSE(QFileInfo::exists(context.paths.record));
    }

    // The first start's language, chosen in its window (the one of the bench) and saved.
    void firstStartLanguage() {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(languagePath(state.paths)).absolutePath()));
        MainWindow window(state, scripted.services());
        scripted.runDialog = [this](QDialog& dialog) {
            if (auto* ask = qobject_cast<LanguageWindow*>(&dialog)) {
                endNow();
                const char* button = state.language == Language::English ? "Command1" : "Command2";
                ask->findChild<QToolButton*>(QString::fromLatin1(button))->click();
            }
            return dialog.result();
        };
        window.runLoadStep();
        scripted.runDialog = {};
        EXPECT_FALSE(QFileInfo::exists(languagePath(state.paths)));
    }

    // The echo sounder's settings that opened its port (Settings > Echo Sounder), kept in their
    // file as the reading starts.
    void sounderSettings() {
        const testing::PseudoTerminal line;
        EXPECT_TRUE(line.ok());
        const SounderSettingsPaths paths = SounderSettingsPaths::in(exchange);
        SounderSettingsFile file;
        file.current.device = line.device();
        EXPECT_TRUE(WriteSounderSettings(paths, file).ok());
        const QByteArray before = testing::fileBytes(paths.record);
        const SounderDisplayWindow::PortMaker makePort = [] {
            return std::make_unique<QtSerialPort>();
        };
        SounderLink link(paths, makePort);
        SounderDisplayWindow window(
            state, scripted.services(), link, makePort,
            [] { return QStringList{QStringLiteral("/dev/ttyS0")}; }, nullptr);
        window.show();
        auto* baud = window.findChild<QComboBox*>(QStringLiteral("Combo2"));
        EXPECT_TRUE(QTest::qWaitFor([&window] {
            return window.findChild<QComboBox*>(QStringLiteral("Combo1"))->count() > 0;
        }));
        baud->setCurrentIndex(3);
        emit baud->activated(3);
        endNow();
        window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        EXPECT_EQ(testing::fileBytes(paths.record), before);
        forgetProgramEnd(); // the window closes as it would were the end not asked
        if (window.reading()) {
            window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        }
        window.close();
    }

    // The centre and zoom of the chart chosen for a port, saved in the chart index of Cartes.
    void chartView() {
        EXPECT_TRUE(QDir().mkpath(state.paths.chartsFolder));
        const QString index = state.paths.chartsFolder + QStringLiteral("/Index atlas.dat");
        using F = MapChartLayout::Field;
        MapChartRecord world;
        world.setRaw(F::CoastlineFileName, "Monde    ");
        world.setRaw(F::Title, std::string(120, ' '));
        world.setF32(F::NorthLatitude, 80);
        world.setF32(F::WestLongitude, 180);
        world.setF32(F::SouthLatitude, -80);
        world.setF32(F::EastLongitude, -180);
        world.setF32(F::CentreLatitude, 10);
        world.setF32(F::CentreLongitude, 20);
        world.setF32(F::ZoomFactor, 2);
        QByteArray bytes;
        bytes.append(world.bytes().data(), static_cast<qsizetype>(world.bytes().size()));
        testing::writeFile(index, bytes);
        ChartView view(state.paths, scripted.services(), [] { return true; });
        view.setLanguage(state.language);
        view.setPorts({{"Brest", 48.383, 4.495, 1, true, true,
                        PortKey{"Brest", static_cast<PortDatabaseId>(1)}}});
        endNow();
        EXPECT_EQ(view.pickChartForPort(0), 1);
        EXPECT_EQ(testing::fileBytes(index), bytes);
    }

    // The zone of the active port chosen in the main window (universal time), saved in its
    // record.
    void portZone() {
        [this] { testing::writePortFormFixture(state); }();
        state.preferences.activePortIndex =
            static_cast<std::int16_t>(findPortNamed(state.portList, "Brest"));
        EXPECT_TRUE(activateStoredPort(state).ok());
        const auto before = testing::treeSnapshot(state.paths.portsFolder);
        QWidget host;
        auto* chosen = new QRadioButton(&host);
        auto* standard = new QRadioButton(&host);
        auto* universal = new QRadioButton(&host);
        auto* zones = new QComboBox(&host);
        for (int entry = 0; entry < 105; ++entry) {
            zones->addItem(QString::number(entry));
        }
        ZoneControls controls(
            state, scripted.messages,
            {chosen, standard, universal, zones, new QCheckBox(&host), new QCheckBox(&host)}, {});
        controls.DownLoadFuseau();
        EXPECT_TRUE(controls.gateOpen());
        endNow();
        controls.onUniversalTimeOption();
        EXPECT_TRUE(testing::changedFiles(before, testing::treeSnapshot(state.paths.portsFolder))
                        .isEmpty());
    }

    // The sill of a port chosen in the sill calculator, saved in the port list.
    void sillSettings() {
        EXPECT_TRUE(QDir().mkpath(state.paths.portsFolder));
        testing::useTestPort(state, testing::TestPortKind::M2Only);
        const std::string list = testing::sillPortListBytes();
        const QByteArray bytes(list.data(), static_cast<qsizetype>(list.size()));
        testing::writeFile(portListPath(state.paths.portsFolder), bytes);
        PortListEntry other = state.portList.entries.front();
        other.name = "Autre";
        state.portList.entries.insert(state.portList.entries.begin(), other);
        state.preferences.activePortIndex = 2;
        state.preferences.heightUnitFactor = 1.0f;
        const double day = testing::midnightOfDate(2026, 6, 21);
        scripted.runDialog = [day](QDialog& dialog) {
            if (auto* calendar = qobject_cast<CalendarPicker*>(&dialog)) {
                return testing::confirmCalendarOn(*calendar, day);
            }
            return dialog.result();
        };
        CalendarPicker calendar(state, CalendarPickerKind::Seuil, scripted.services());
        SillCalculatorWindow window(state, scripted.services());
        window.setCalendar(&calendar);
        window.startPeriod(day);
        window.show();
        window.activate();
        auto* heights = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
        heights->setCurrentIndex(heights->currentIndex() == 10 ? 11 : 10); // another sill
        endNow();
        window.timerTick();
        scripted.runDialog = {};
        EXPECT_EQ(testing::fileBytes(portListPath(state.paths.portsFolder)), bytes);
        forgetProgramEnd(); // the window closes as it would were the end not asked
        window.close();
    }

    // The pages of a new atlas's wizard, the end asked on one of them.
    enum class AtlasPage { Port, Pictures, Corners };

    // A page of a new atlas's wizard saving its work as the end is asked: the reference port of
    // the first page, a picture added on the second, a corner placed on the charts page.
    void atlasPage(AtlasPage at) {
        const AtlasRoots roots = atlasRoots();
        state.preferences.activePortIndex = 1;
        const QString scans = root.path() + QStringLiteral("/scans");
        EXPECT_TRUE(QDir().mkpath(scans));
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::red);
        EXPECT_TRUE(picture.save(scans + QStringLiteral("/scan0.jpg"), "JPG"));
        // The step taken once the end is asked changes nothing under the root (the wizard's work
        // folder is there).
        const auto atTheEnd = [this, &roots](const std::function<void()>& step) {
            const auto before = testing::treeSnapshot(roots.local);
            endNow();
            step();
            EXPECT_TRUE(
                testing::changedFiles(before, testing::treeSnapshot(roots.local)).isEmpty());
        };
        scripted.runDialog = [this, at, &scans, &atTheEnd](QDialog& dialog) {
            if (auto* menu = qobject_cast<AtlasPreviewMenu*>(&dialog)) {
                menu->choose(0); // the upper left corner
                return dialog.result();
            }
            if (ended()) {
                return dialog.result();
            }
            if (auto* port = qobject_cast<AtlasWizardStep1*>(&dialog)) {
                port->findChild<QLineEdit*>(QStringLiteral("Text1"))
                    ->setText(QStringLiteral("Belle-Ile"));
                port->next(); // the port list opens
                if (at == AtlasPage::Port) {
                    atTheEnd([port] { port->next(); });
                } else {
                    port->next();
                }
            } else if (auto* pictures = qobject_cast<AtlasWizardStep2*>(&dialog)) {
                pictures->activate();
                pictures->openFolder(scans);
                pictures->selectSituation(situationIndex(1.0).value());
                pictures->selectPicture(QStringLiteral("scan0.jpg"));
                if (at == AtlasPage::Pictures) {
                    atTheEnd([pictures] { pictures->addMap(); });
                } else {
                    pictures->addMap();
                    pictures->next();
                }
            } else if (auto* charts = qobject_cast<AtlasWizardChartsPage*>(&dialog)) {
                charts->selectRow(0);
                const PreviewRect paint =
                    charts->findChild<PicturePreview*>(QStringLiteral("Picture2"))->paintRect();
                atTheEnd([charts, &paint] {
                    charts->previewPressed(paint.left + 0.25f * paint.width,
                                           paint.top + 0.25f * paint.height, Qt::LeftButton);
                });
            }
            return dialog.result();
        };
        scripted.messages.queue(MessageAnswer::Ok); // the new atlas's notice
        ScriptedShell shell(state);
        AtlasWizard wizard(shell, state, scripted.services());
        EXPECT_FALSE(wizard.newAtlas());
        scripted.runDialog = {};
    }
    void atlasPort() { atlasPage(AtlasPage::Port); }
    void atlasPictures() { atlasPage(AtlasPage::Pictures); }
    void atlasCorners() { atlasPage(AtlasPage::Corners); }

private:
    EndMoment m_moment;
    std::size_t m_from = 0;
    bool m_ended = false;
    QTemporaryDir root;
    QString exchange;
    AppState state;
    ScriptedServices scripted;
};

struct Handler {
    const char* name;
    void (Bench::*run)();
    // A question comes before the step (a confirmation, a notice): once the end has begun it is
    // not asked, and the step is not taken.
    bool asksFirst = false;
};

const Handler kHandlers[] = {
    {"tide tables", &Bench::tideTables},
    {"tide tables folder", &Bench::tideTablesFolder},
    {"tide tables deletion", &Bench::tableDeletion, true},
    {"port copy", &Bench::portCopy, true},
    {"directory export", &Bench::directoryExport},
    {"directory import", &Bench::directoryImport, true},
    {"export folder", &Bench::exportFolder},
    {"atlas root folder", &Bench::atlasRootFolder},
    {"atlas import", &Bench::atlasImport},
    {"atlas edit", &Bench::atlasEdit, true},
    {"atlas new", &Bench::atlasNew, true},
    {"atlas deletion", &Bench::atlasDeletion, true},
    {"recording", &Bench::recording},
    {"tide-gauge folder", &Bench::tideGaugeFolder},
    {"tide-gauge folder new", &Bench::tideGaugeFolderNew},
    {"new station", &Bench::newStation, true},
    {"night vision", &Bench::nightVision},
    {"colours", &Bench::colours},
    {"language", &Bench::language},
    {"password", &Bench::password},
    {"print settings", &Bench::printSettings},
    {"first-start language", &Bench::firstStartLanguage},
    {"echo sounder settings", &Bench::sounderSettings},
    {"chart view", &Bench::chartView},
    {"port zone", &Bench::portZone},
    {"sill settings", &Bench::sillSettings},
    {"atlas wizard port", &Bench::atlasPort},
    {"atlas wizard pictures", &Bench::atlasPictures},
    {"atlas wizard corners", &Bench::atlasCorners},
};

struct Words {
    Language language;
    const char* ending;
    const char* const* others;
    std::size_t otherCount;
};

const Words kWords[] = {
    {Language::French, kEndingFr, kOtherCausesFr, std::size(kOtherCausesFr)},
    {Language::English, kEndingEn, kOtherCausesEn, std::size(kOtherCausesEn)},
};

// The other causes `text` names.
QStringList otherCausesIn(const QString& text, const Words& words) {
    QStringList found;
    for (std::size_t i = 0; i < words.otherCount; ++i) {
        if (text.contains(QString::fromUtf8(words.others[i]), Qt::CaseInsensitive)) {
            found.append(QString::fromUtf8(words.others[i]));
        }
    }
    return found;
}

TEST(EndAskedMessages, EveryRefusedStepIsToldInItsOwnWords) {
    for (const Handler& handler : kHandlers) {
        for (const Words& words : kWords) {
            SCOPED_TRACE(std::string(handler.name) +
                         (words.language == Language::French ? " (French)" : " (English)"));
            const WarningLines log;
            Bench bench(words.language, EndMoment::Asked);
            (bench.*handler.run)();
            ASSERT_TRUE(bench.ended());
            const QStringList told = bench.told();
            const QString all = told.join(QStringLiteral("\n--\n"));
            EXPECT_TRUE(all.contains(QString::fromUtf8(words.ending))) << all.toStdString();
            EXPECT_TRUE(otherCausesIn(all, words).isEmpty())
                << otherCausesIn(all, words).join(QStringLiteral(", ")).toStdString() << "\n"
                << all.toStdString();
        }
    }
}

// Once the end has begun no box shows: what a step would tell reaches the log, in the same words.
TEST(EndAskedMessages, OnceTheEndHasBegunTheLogCarriesTheSameWords) {
    int logged = 0;
    for (const Handler& handler : kHandlers) {
        for (const Words& words : kWords) {
            SCOPED_TRACE(std::string(handler.name) +
                         (words.language == Language::French ? " (French)" : " (English)"));
            if (handler.asksFirst) {
                continue;
            }
            WarningLines log;
            {
                Bench bench(words.language, EndMoment::Begun);
                (bench.*handler.run)();
                ASSERT_TRUE(bench.ended());
                EXPECT_TRUE(bench.told().isEmpty()) << bench.told().join('\n').toStdString();
            }
            const QString all = log.lines.join(QLatin1Char('\n'));
            if (all.contains(QString::fromUtf8(words.ending))) {
                ++logged;
            }
            EXPECT_TRUE(otherCausesIn(all, words).isEmpty()) << all.toStdString();
        }
    }
    // Steps that do not stop by themselves once the end has begun reach their refused writes,
    // and tell them on the log.
    EXPECT_GE(logged, 4);
}

} // namespace
} // namespace zephrune::end_asked_messages
