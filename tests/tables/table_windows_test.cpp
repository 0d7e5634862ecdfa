// The picture window of the tide tables, driven as a user would with the scripted services: the
// pictures it writes, the folder it proposes and refuses, its commands.
#include "table_windows_fixture.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "data/tide_table_files.h"
#include "engine/calendar.h"
#include "platform/recording_printer_backend.h"
#include "support/hostile_files.h"
#include "support/motion_photo.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "tables/conversion_window.h"
#include "tables/folder_conversion_window.h"
#include "tables/table_picture_window.h"
#include "tables/table_viewer_window.h"
#include "tables/tables_command.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/twips.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST_F(TableWindowsTest, ThreeMonthsFromNovemberAreWrittenAsThreePictures) {
    TablePictureWindow window(state, run, scripted.services());
    window.activate();
    run.startDay = testing::midnightOfDate(2026, 11, 1);
    run.monthCount = 3;
    ASSERT_TRUE(window.setFolder(tables));
    window.writePictures();

    const QStringList written = files(QStringLiteral("*"));
    ASSERT_EQ(written.size(), 3) << written.join(QLatin1Char('|')).toStdString();
    const char* starts[] = {"2026 11 U.T.C.+ 01Heures 00 Testport",
                            "2026 12 U.T.C.+ 01Heures 00 Testport",
                            "2027 01 U.T.C.+ 01Heures 00 Testport"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(written[i].size(), kTableNameLength);
        EXPECT_TRUE(written[i].startsWith(QString::fromUtf8(starts[i]))) << i;
        EXPECT_TRUE(written[i].endsWith(QStringLiteral(".jpg")));
        const QImage page(QDir(tables).filePath(written[i]));
        EXPECT_EQ(page.size(), QSize(687, 1134));
    }
    // The folder written is the folder stored, with the last month's name.
    EXPECT_EQ(QString::fromStdString(state.preferences.tideTablesPath), tables);
    EXPECT_EQ(QString::fromStdString(state.preferences.tideTableFileName), written[2]);
    EXPECT_TRUE(scripted.messages.requests().empty());
}

// The longest port names of the shipped list show whole at the head of the picture window, in
// both languages: every line of the name lies within the label.
TEST_F(TableWindowsTest, ALongPortNameShowsWholeInThePictureWindow) {
    const char* const names[] = {
        "Steelmanville, Patcong Ck., 2.5 n.mi. above ent, Great Egg Harbor Bay, New Jersey",
        "Lower Toogoodoo Creek, 2 mi. above entrance, North Edisto River, South Carolina",
        "Brest",
    };
    for (const char* name : names) {
        for (Language language : {Language::French, Language::English}) {
            SCOPED_TRACE(name);
            state.language = language;
            state.portList.entries[0].name = name;
            TablePictureWindow window(state, run, scripted.services());
            window.activate();
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const auto* label = window.findChild<QLabel*>(QStringLiteral("Label9"));
            ASSERT_EQ(label->text(), QString::fromLatin1(name));
            const QRect room = label->contentsRect();
            const QRect need = label->fontMetrics().boundingRect(
                room, static_cast<int>(label->alignment()) | Qt::TextWordWrap, label->text());
            EXPECT_LE(need.width(), room.width());
            EXPECT_LE(need.height(), room.height());
            EXPECT_TRUE(label->wordWrap());
        }
    }
}

// At the first start the stored folder of the tables is the data folder, which neither takes the
// tables (its name is not theirs) nor may hold a new tables folder: the window proposes instead
// the tables' folder of the language in the user's documents, and writing there succeeds (the
// folder is made then).
TEST_F(TableWindowsTest, TheFolderProposedAtFirstIsOneThatTakesTheTables) {
    struct Case {
        Language language;
        const char* folder;
    };
    const Case cases[] = {{Language::English, "Tide Tables"},
                          {Language::French, "Tables de marée"}};
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The user's folders of a home of the test's, given back whatever the test's end.
    struct Environment {
        const char* name;
        QByteArray value;
        bool set;
        explicit Environment(const char* name)
            : name(name), value(qgetenv(name)), set(qEnvironmentVariableIsSet(name)) {}
        ~Environment() { set ? qputenv(name, value) : qunsetenv(name); }
    };
    const Environment oldHome("HOME");
    const Environment oldConfig("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    state.preferences = defaultPreferences(state.paths);
    ASSERT_EQ(QString::fromStdString(state.preferences.tideTablesPath), state.paths.dataFolder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        state.language = c.language;
        scripted.messages.clear();
        TablePictureWindow window(state, run, scripted.services());
        window.activate();
        const QString proposed = window.folder();
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label7"))->text(), proposed);
        EXPECT_TRUE(isTideTablesFolder(proposed)) << proposed.toStdString();
        EXPECT_TRUE(proposed.endsWith(QString::fromUtf8(c.folder))) << proposed.toStdString();
        EXPECT_TRUE(proposed.startsWith(home.path())) << proposed.toStdString();
        run.startDay = testing::midnightOfDate(2026, 11, 1);
        run.monthCount = 1;
        window.writePictures();
        EXPECT_TRUE(scripted.messages.requests().empty());
        EXPECT_EQ(QDir(proposed).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 1);
        EXPECT_EQ(QString::fromStdString(state.preferences.tideTablesPath), proposed);
        state.preferences = defaultPreferences(state.paths);
    }
}

// No tables folder is made in the data folder nor in a folder inside it, whatever path leads
// there: a link to it is the data folder too. A folder beside it whose name differs in letter
// case only is another folder (Linux names) and takes one.
TEST_F(TableWindowsTest, NoTablesFolderIsMadeInTheDataFolderWhicheverPathLeadsThere) {
    state.paths = DataPaths::under(QDir(root.path()).filePath(QStringLiteral("Zephrune")));
    ASSERT_TRUE(QDir().mkpath(state.paths.portsFolder));
    ASSERT_TRUE(QDir().mkpath(QDir(root.path()).filePath(QStringLiteral("zephrune"))));
    ASSERT_TRUE(QFile::link(state.paths.dataFolder,
                            QDir(root.path()).filePath(QStringLiteral("Link to the data"))));
    ASSERT_TRUE(QFile::link(state.paths.portsFolder,
                            QDir(root.path()).filePath(QStringLiteral("Link to the ports"))));
    struct Case {
        const char* folder; // in the test's root
        bool refused;
    };
    const Case cases[] = {
        {"Zephrune", true},          {"Zephrune/Ports", true}, {"Link to the data", true},
        {"Link to the ports", true}, {"zephrune", false},
    };
    state.language = Language::English;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = QDir(root.path()).filePath(QString::fromUtf8(c.folder));
        scripted.messages.clear();
        TablePictureWindow window(state, run, scripted.services());
        window.activate();
        ASSERT_TRUE(window.setFolder(folder));
        window.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        const QString made = QDir(folder).filePath(QStringLiteral("Tide Tables"));
        EXPECT_EQ(QFileInfo::exists(made), !c.refused);
        ASSERT_EQ(scripted.messages.requests().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_TRUE(scripted.messages.requests()[0].text.contains(
                QStringLiteral("where the software is installed")));
        } else {
            EXPECT_EQ(window.folder(), made);
        }
    }
}

TEST_F(TableWindowsTest, AFolderOfAnotherNameIsRefused) {
    TablePictureWindow window(state, run, scripted.services());
    window.activate();
    window.findChild<QPushButton*>(QStringLiteral("CommandHelp"))->click();
    EXPECT_EQ(scripted.help.lastTopic(), TablePictureWindow::kHelpTopic);
    ASSERT_TRUE(window.setFolder(root.path()));
    window.writePictures();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("Tables de marée")));
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, 620);
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(TableWindowsTest, AFailedConversionIsToldAndNoNameIsStored) {
    state.preferences.tideTableFileName = "earlier.jpg";
    TablePictureWindow window(state, run, scripted.services());
    window.activate();
    run.startDay = testing::midnightOfDate(2026, 11, 1);
    run.monthCount = 3;
    ASSERT_TRUE(window.setFolder(tables));
    // The month's JPEG cannot be written: a folder stands at its name.
    scripted.runDialog = [](QDialog& dialog) {
        if (auto* conversion = qobject_cast<ConversionWindow*>(&dialog)) {
            QDir().mkpath(conversion->jpegPath());
        }
        return dialog.exec();
    };
    window.writePictures();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(
        scripted.messages.requests()[0].text.contains(QStringLiteral("n'a pas été réalisé")));
    EXPECT_TRUE(files(QStringLiteral("*")).isEmpty()); // the run stopped at the first month
    EXPECT_EQ(state.preferences.tideTableFileName, "earlier.jpg");
}
// The picture run writes the month's JPEG from memory: while a month is converted, nothing but
// whole tables stands in the folder (a run stopped there leaves no bitmap to be taken for a table
// of an older edition), and the JPEG of that month from an earlier run stays whole until the new
// one takes its place.
TEST_F(TableWindowsTest, ThePictureRunLeavesNoFileButWholeTables) {
    TablePictureWindow window(state, run, scripted.services());
    window.activate();
    run.startDay = testing::midnightOfDate(2026, 11, 1);
    run.monthCount = 2;
    ASSERT_TRUE(window.setFolder(tables));
    window.writePictures();
    const QStringList earlier = files(QStringLiteral("*"));
    ASSERT_EQ(earlier.size(), 2);

    QStringList seen;
    scripted.runDialog = [this, &seen](QDialog& dialog) {
        if (qobject_cast<ConversionWindow*>(&dialog) != nullptr) {
            seen << files(QStringLiteral("*"));
        }
        return dialog.exec();
    };
    window.writePictures();
    // As each month was converted, the folder held the two earlier tables and nothing else.
    EXPECT_EQ(seen, earlier + earlier);
    EXPECT_EQ(QDir(tables).entryList(QDir::Hidden | QDir::System | QDir::Files, QDir::Name),
              earlier);
    for (const QString& name : earlier) {
        EXPECT_EQ(QImage(QDir(tables).filePath(name)).size(), QSize(687, 1134));
    }
}
TEST_F(TableWindowsTest, CommandsAreInstalledOnTheShell) {
    ScriptedShell shell(state);
    RecordingPrinterBackend printer;
    TablesCommand* command = installTables(shell, state, scripted.services(), printer);
    EXPECT_TRUE(shell.windows().hasCloser(WindowId::TideTableFilePrinting));
    EXPECT_TRUE(shell.windows().hasCloser(WindowId::TideTableFileViewer));
    shell.setPortActive(false);
    EXPECT_FALSE(shell.commandEnabled(CommandId::PrintTideTablesToFile));
    EXPECT_TRUE(shell.commandEnabled(CommandId::ViewTideTableFile));

    state.preferences.tideTablesPath = tables.toStdString();
    ASSERT_TRUE(shell.runCommand(CommandId::ViewTideTableFile));
    ASSERT_NE(command->viewer(), nullptr);
    EXPECT_TRUE(command->viewer()->isVisible());
    shell.windows().unloadAll();
    EXPECT_TRUE(command->viewer() == nullptr || !command->viewer()->isVisible());

    shell.setPortActive(true);
    ASSERT_TRUE(shell.commandEnabled(CommandId::PrintTideTablesToFile));
    // The picture window opens modally; here it is closed at once.
    scripted.runDialog = [](QDialog& dialog) {
        dialog.show();
        dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        return dialog.result();
    };
    ASSERT_TRUE(shell.runCommand(CommandId::PrintTideTablesToFile));
    ASSERT_NE(command->pictureWindow(), nullptr);
    EXPECT_FALSE(command->pictureWindow()->isVisible());
    // Kept while the program runs; unloaded with the secondary windows.
    state.recovery.closeCalculationForms();
    EXPECT_NE(command->pictureWindow(), nullptr);
    shell.windows().unloadAll();
    EXPECT_EQ(command->pictureWindow(), nullptr);
    static_cast<void>(state.recovery.takePendingError());
}

} // namespace
} // namespace zephrune
