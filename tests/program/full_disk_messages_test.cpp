// Past the process's file-size limit (every byte written is refused, as on a full disk), each
// writer of the user's files says why, truly (the file is larger than the system allows, not a
// full disk), and names the file it could not write, in both languages, after its own message: the
// tide-table pictures, the export and the import of the port directory, the atlas written by the
// atlas wizard or import, the automatic recording and the tide-gauge folder setting, and the
// settings of the Settings menu (the preferences, written by the night vision and the colours
// window, the language and the print settings).
#include "app/colour_window.h"
#include "app/guard_commands.h"
#include "app/main_window.h"
#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/colour_scheme.h"
#include "data/observation_file.h"
#include "data/port_database.h"
#include "data/preferences.h"
#include "observations/recording_window.h"
#include "observations/tide_gauge_commands.h"
#include "observations/tide_gauge_folder_window.h"
#include "platform/depth_source.h"
#include "platform/printer_setup.h"
#include "ports/export_window.h"
#include "ports/import_window.h"
#include "ports/port_directory_texts.h"
#include "print_setup/print_setup_context.h"
#include "streams/atlas_import_window.h"
#include "streams/atlas_wizard.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/port_form_fixture.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "tables/annual_print_state.h"
#include "tables/table_picture_window.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace zephrune::full_disk_messages {
namespace {

// What a writer told and the file (or folder) it should name.
struct Told {
    QString text;
    QString file;
};

// A data folder and a folder of the user's beside it, in `language`, with the scripted services.
class Bench {
public:
    explicit Bench(Language language) {
        EXPECT_TRUE(root.isValid());
        state.paths = DataPaths::under(root.path() + QStringLiteral("/Zephrune"));
        state.language = language;
        ApplyColourScheme(state.colours, 0.0f);
        exchange = root.path() + QStringLiteral("/Exchange");
        EXPECT_TRUE(QDir().mkpath(exchange));
    }

    // The last message shown, with the file to be named.
    Told last(const QString& file) const {
        const auto& requests = scripted.messages.requests();
        return {requests.empty() ? QString() : requests.back().text, file};
    }

    // A month of tide tables written into a tables folder.
    Told tideTables() {
        testing::useTestPort(state, testing::TestPortKind::M2Only, 1.0f);
        const QString tables = root.path() + QStringLiteral("/Tide Tables");
        EXPECT_TRUE(QDir().mkpath(tables));
        AnnualPrintState run;
        TablePictureWindow window(state, run, scripted.services());
        window.activate();
        run.startDay = testing::midnightOfDate(2026, 11, 1);
        run.monthCount = 1;
        EXPECT_TRUE(window.setFolder(tables));
        {
            const testing::FileSizeLimit full(0);
            EXPECT_TRUE(full.active());
            window.writePictures();
        }
        EXPECT_TRUE(QDir(tables).entryList(QDir::Files | QDir::Hidden).isEmpty());
        return last(tables + QStringLiteral("/2026 11 "));
    }

    // The port directory exported into a folder of the user's.
    Told directoryExport() {
        [this] { testing::writePortFormFixture(state); }();
        ExportWindow window(state, scripted.services());
        window.setFolder(exchange);
        {
            const testing::FileSizeLimit full(0);
            window.exportSet();
        }
        EXPECT_FALSE(window.status().ok());
        return last(exchange + QLatin1Char('/'));
    }

    // A port directory (exported first, on a disk with room) imported into the data folder.
    Told directoryImport() {
        [this] { testing::writePortFormFixture(state); }();
        {
            ExportWindow window(state, scripted.services());
            window.setFolder(exchange);
            scripted.messages.queue(MessageAnswer::Ok);
            window.exportSet();
            EXPECT_TRUE(window.status().ok());
        }
        scripted.messages.clear();
        ImportWindow window(state, scripted.services());
        window.setFolder(exchange);
        scripted.messages.queue(MessageAnswer::Ok); // the import's confirmation
        scripted.messages.queue(MessageAnswer::Ok);
        {
            const testing::FileSizeLimit full(0);
            window.importSet();
        }
        EXPECT_FALSE(window.imported());
        return last(state.paths.portsFolder + QLatin1Char('/'));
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
        const QString atlas = roots.source + QStringLiteral("/Raz de Sein");
        EXPECT_TRUE(QDir().mkpath(atlas));
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        EXPECT_TRUE(picture.save(atlas + QStringLiteral("/HW+ 2hours 00min.jpg"), "JPG"));
        EXPECT_TRUE(picture.save(atlas + QStringLiteral("/HW- 1hours 30min.jpg"), "JPG"));
        EXPECT_TRUE(
            writeChartCatalogue(
                atlas, {ChartCatalogueEntry{
                            2.0f, {0, 1800, 0, 1200}, QStringLiteral("HW+ 2hours 00min.jpg")},
                        ChartCatalogueEntry{
                            -1.5f, {100, 900, 100, 600}, QStringLiteral("HW- 1hours 30min.jpg")}})
                .ok());
        EXPECT_TRUE(writeAtlasCatalogue(roots.source, {{QStringLiteral("Raz de Sein"),
                                                        QStringLiteral("Port Test")}})
                        .ok());
        return roots;
    }

    // The import of an atlas on a disk full from the start: the check that the local root takes
    // files, which the new atlas, its editing and the import begin with, refuses it.
    Told atlasRootCheck() {
        const AtlasRoots roots = atlasRoots();
        scripted.runDialog = [&roots](QDialog& dialog) {
            if (auto* window = qobject_cast<AtlasImportWindow*>(&dialog)) {
                window->openFolder(roots.source);
                window->chooseAtlas(QStringLiteral("Raz de Sein"));
                window->importChosen();
            }
            return dialog.result();
        };
        ScriptedShell shell(state);
        AtlasWizard wizard(shell, state, scripted.services());
        {
            const testing::FileSizeLimit full(0);
            EXPECT_FALSE(wizard.importAtlas());
        }
        scripted.runDialog = {};
        EXPECT_FALSE(QFileInfo::exists(roots.local + QStringLiteral("/Raz de Sein")));
        // The root that takes no file is told, and only it: the root stays the user's setting.
        EXPECT_EQ(state.preferences.streamAtlasFolder, roots.local.toStdString());
        EXPECT_EQ(scripted.messages.requests().size(), 1u);
        return last(roots.local);
    }

    // The writing of an imported atlas, the disk full once the atlas is chosen: the writing the
    // wizard ends with, for a new atlas as for an import.
    Told atlasWriting() {
        const AtlasRoots roots = atlasRoots();
        std::optional<testing::FileSizeLimit> full;
        scripted.runDialog = [&roots, &full](QDialog& dialog) {
            if (auto* window = qobject_cast<AtlasImportWindow*>(&dialog)) {
                window->openFolder(roots.source);
                window->chooseAtlas(QStringLiteral("Raz de Sein"));
                window->importChosen();
                full.emplace(0);
            }
            return dialog.result();
        };
        ScriptedShell shell(state);
        AtlasWizard wizard(shell, state, scripted.services());
        EXPECT_FALSE(wizard.importAtlas());
        full.reset();
        scripted.runDialog = {};
        EXPECT_FALSE(QFileInfo::exists(roots.local + QStringLiteral("/Raz de Sein")));
        return last(roots.local + QLatin1Char('/'));
    }

    // An observation of the automatic recording appended to its station's file.
    Told recording() {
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
            return {};
        }
        scripted.messages.queue(MessageAnswer::Yes); // the offset is kept
        window->startOrStop();
        EXPECT_TRUE(window->recording());
        depths.queue(3.95f);
        scripted.messages.queue(MessageAnswer::Ok);
        {
            const testing::FileSizeLimit full(0);
            window->recordingTick();
        }
        const Told told = last(station);
        window->stopAtExit();
        window->close();
        return told;
    }

    // The folder of the tide-gauge observations chosen in its setting window.
    Told tideGaugeFolder() {
        const QString folder = root.path() + QStringLiteral("/Tide Gauge Observations");
        EXPECT_TRUE(QDir().mkpath(folder));
        TideGaugeFolderWindow window(state, scripted.services());
        EXPECT_TRUE(window.openFolderPath(folder));
        {
            const testing::FileSizeLimit full(0);
            window.selectFolder();
        }
        EXPECT_FALSE(window.rescanRequested());
        return last(folder);
    }

    // The night vision switched on from the Settings menu, saved in the preferences.
    Told nightVision() {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(preferencesPath(state.paths)).absolutePath()));
        ScriptedShell shell(state);
        GuardCommands* guard = installGuardCommands(shell, state, scripted.services());
        {
            const testing::FileSizeLimit full(0);
            guard->setNightVision(true);
        }
        return last(preferencesPath(state.paths));
    }

    // A colour changed in the colours window of the Settings menu, saved in the preferences.
    Told colours() {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(preferencesPath(state.paths)).absolutePath()));
        ScriptedShell shell(state);
        GuardCommands* guard = installGuardCommands(shell, state, scripted.services());
        scripted.colourChooser.queue(QColor(1, 1, 1));
        scripted.runDialog = [](QDialog& dialog) {
            if (auto* window = qobject_cast<ColoursWindow*>(&dialog)) {
                QTest::mouseClick(window->box(0), Qt::LeftButton);
                window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            }
            return dialog.result();
        };
        {
            const testing::FileSizeLimit full(0);
            guard->showColours();
        }
        scripted.runDialog = {};
        return last(preferencesPath(state.paths));
    }

    // The language chosen in the Settings menu (the one of the bench, so that it speaks it).
    Told language() {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(languagePath(state.paths)).absolutePath()));
        MainWindow window(state, scripted.services());
        {
            const testing::FileSizeLimit full(0);
            window.requestLanguage(state.language);
            EXPECT_TRUE(QTest::qWaitFor([this] { return !scripted.messages.requests().empty(); }));
        }
        return last(languagePath(state.paths));
    }

    // The print settings chosen in the printer set-up of the Settings menu.
    Told printSettings() {
        EXPECT_TRUE(QDir().mkpath(state.paths.dataFolder));
        ScriptedPrinterSetup printers;
        const PrintSetupContext context{state, scripted.services(), printers,
                                        PrintSettingsPaths::in(state.paths.dataFolder)};
        {
            const testing::FileSizeLimit full(0);
            EXPECT_FALSE(writePrintSettingsOrTell(context));
        }
        return last(context.paths.record);
    }

private:
    QTemporaryDir root;
    QString exchange;
    AppState state;
    ScriptedServices scripted;
};

// The reference wording is that of the port save past the file-size limit.
TEST(FullDiskMessages, EveryWriterSaysItsReasonAndNamesItsFile) {
    struct Writer {
        const char* name;
        Told (Bench::*write)();
    };
    const Writer writers[] = {
        {"tide tables", &Bench::tideTables},
        {"directory export", &Bench::directoryExport},
        {"directory import", &Bench::directoryImport},
        {"atlas root check", &Bench::atlasRootCheck},
        {"atlas writing", &Bench::atlasWriting},
        {"recording", &Bench::recording},
        {"tide-gauge folder", &Bench::tideGaugeFolder},
        {"night vision", &Bench::nightVision},
        {"colours", &Bench::colours},
        {"language", &Bench::language},
        {"print settings", &Bench::printSettings},
    };
    struct Case {
        Language language;
        const char* full;
    };
    const Case languages[] = {
        {Language::English, "the file is larger than the system allows."},
        {Language::French, "le fichier est plus grand que le système ne le permet."}};
    for (const Writer& writer : writers) {
        for (const Case& c : languages) {
            SCOPED_TRACE(std::string(writer.name) +
                         (c.language == Language::French ? " (French)" : " (English)"));
            Bench bench(c.language);
            const Told told = (bench.*writer.write)();
            EXPECT_TRUE(told.text.contains(QString::fromUtf8(c.full))) << told.text.toStdString();
            EXPECT_TRUE(told.text.contains(told.file)) << told.text.toStdString();
            EXPECT_FALSE(told.text.contains(QStringLiteral(".zephrune-")))
                << told.text.toStdString();
        }
    }
}

// A port file of the data folder that the directory import could not write is told as a file not
// written, never as one to be read; a set that could not be read keeps the words of a read.
TEST(FullDiskMessages, TheDirectoryImportTellsAWriteFailureAsAWrite) {
    struct Case {
        Language language;
        const char* written;
        const char* read;
    };
    const Case cases[] = {
        {Language::English, "could not be written into the data folder", "can be read"},
        {Language::French, "n'a pas pu être écrite dans le dossier des données", "peut être lu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        Bench bench(c.language);
        const Told told = bench.directoryImport();
        EXPECT_TRUE(told.text.contains(QString::fromUtf8(c.written))) << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QString::fromUtf8(c.read))) << told.text.toStdString();
        const QString unread =
            importFailedText(c.language, QStringLiteral("/media/usb"),
                             QStringLiteral("/media/usb/Ports/Database.dat"), false);
        EXPECT_TRUE(unread.contains(QString::fromUtf8(c.read))) << unread.toStdString();
        EXPECT_FALSE(unread.contains(QString::fromUtf8(c.written))) << unread.toStdString();
    }
}

} // namespace
} // namespace zephrune::full_disk_messages
