// The main window's commands and menus: enabled and guarded entries, the print menus, the clock
// of every zone and the tide-gauge stations.
#include "app/main_window.h"

#include "main_window_fixture.h"

#include "app/language_window.h"
#include "app/main_window_texts.h"
#include "app/splash_window.h"
#include "data/app_state.h"
#include "data/password_digest.h"
#include "data/preferences.h"
#include "platform/clock.h"
#include "platform/help_window.h"
#include "platform/qt_help_service.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "support/civil_calendar.h"
#include "support/files.h"
#include "support/qstring_print.h"
#include "ui/scripted_services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include <sys/stat.h>

namespace zephrune {
namespace {

TEST(MainWindowCommands, CommandsOfThisWindowAndDisabledOnes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.window->runLoadStep();

    // While the controls are being filled (before the first activation), the language entries
    // do nothing.
    QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);
    run.window->menuEntry("French")->trigger();
    EXPECT_FALSE(switched.wait(400));
    run.window->show();
    run.window->activate();

    // Commands whose handlers are not installed are there but disabled.
    for (const char* name :
         {"TheDay", "Seuil", "Mouillage", "HauteurALHeure", "LaMareeATable",
          "ConsutlationFichiersTables", "RepertoireAtlasCourant", "Coloris", "FormatExport",
          "MauxDpasse", "Neumeua", "Lynx", "Taupe", "DescriptionPort", "NouveauPort",
          "ChercheMaregraph", "Droits", "ChoixLieuCourant(1)"}) {
        ASSERT_NE(run.window->menuEntry(name), nullptr) << name;
        EXPECT_FALSE(run.window->menuEntry(name)->isEnabled()) << name;
    }
    for (const char* name : {"Problos", "Options", "Idiome", "AuSujetDe", "Fin", "HelpMe"}) {
        EXPECT_TRUE(run.window->menuEntry(name)->isEnabled()) << name;
    }
    // No printer configured yet: the printer set-up entry instead of the print entries.
    EXPECT_TRUE(run.window->menuEntry("Reimpressionant")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("Impressionant")->isVisible());

    // Help: the menu opens topic 2, F1 the main window's topic 300.
    run.window->menuEntry("HelpMe")->trigger();
    EXPECT_EQ(run.help.lastTopic(), 2);
    QTest::keyClick(run.window.get(), Qt::Key_F1);
    EXPECT_EQ(run.help.lastTopic(), 300);

    run.messages.clear();
    run.window->menuEntry("Subjction")->trigger();
    ASSERT_EQ(run.messages.requests().size(), 1u);
    EXPECT_EQ(run.messages.requests()[0].title, kProgramVersionTitle + QLatin1Char(' '));
    EXPECT_TRUE(run.messages.requests()[0].text.startsWith(programVersionLine() + "\n\n"));
    EXPECT_EQ(run.messages.requests()[0].helpTopic, 2);

    // Fathoms: check marks, the change of unit noted for the calculators, the unit saved.
    const std::uint64_t beforeUnit = run.state.inputChanges.latest();
    run.window->menuEntry("Brasserie")->trigger();
    EXPECT_TRUE(run.window->menuEntry("Brasserie")->isChecked());
    EXPECT_FALSE(run.window->menuEntry("Metrique")->isChecked());
    EXPECT_GT(run.state.inputChanges.latestOf(InputChange::Unit), beforeUnit);
    EXPECT_FLOAT_EQ(LoadPreferences(run.state.paths)->heightUnitFactor, 1.8288f);

    // Two language requests in a row: one switch, to the language asked for last, and the
    // pointer restored.
    switched.clear();
    run.window->menuEntry("French")->trigger();
    run.window->menuEntry("Anglais")->trigger();
    ASSERT_TRUE(switched.wait(3000));
    EXPECT_FALSE(switched.wait(400));
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(run.state.language, Language::English);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The echo-sounder heading is guarded: while a password is set and not given, opening it runs the
// access check from the event loop, never inside the menu's popup; a refused check leaves the
// menus closed, a granted one opens them again down to the heading. Once access is given, and for
// an unguarded heading, nothing is asked.
TEST(MainWindowCommands, TheGuardedSounderHeadingChecksAccessBeforeItsItemsShow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.start();
    run.state.preferences.databasePassword = MakePasswordDigest(QStringLiteral("Amer"));
    run.window->shellState().protectedAccessGranted = false;
    int checks = 0;
    bool granted = false;
    run.window->shell().setAccessCheck([&] {
        ++checks;
        run.window->shellState().protectedAccessGranted = granted;
        return granted;
    });
    auto* sounder = run.window->findChild<QMenu*>(QStringLiteral("SondierControle"));
    auto* options = run.window->findChild<QMenu*>(QStringLiteral("Options"));
    ASSERT_NE(sounder, nullptr);
    ASSERT_NE(options, nullptr);

    options->popup(run.window->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(checks, 0);
    options->close();

    sounder->popup(run.window->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(checks, 0); // not inside the popup
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks == 1; }, 5000));
    EXPECT_FALSE(sounder->isVisible());
    EXPECT_FALSE(options->isVisible());

    granted = true;
    sounder->popup(run.window->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(checks, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checks == 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sounder->isVisible(); }, 5000));
    EXPECT_TRUE(options->isVisible());
    sounder->close();
    options->close();

    sounder->popup(run.window->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::processEvents();
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(sounder->isVisible());
    sounder->close();
}

TEST(MainWindowClock, EveryRealZoneTicks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.clock.setOffsetSeconds(13 * 3600);
    run.start();
    auto* zones = run.window->findChild<QComboBox*>("Combo2");
    auto* computerZone = run.window->findChild<QCheckBox*>("Check2");
    computerZone->setChecked(true);
    run.window->clockTick();
    EXPECT_EQ(zones->currentIndex(), -1); // the list moves only when the zone changes

    const struct {
        int offsetMinutes;
        int entry;
        const char* zoneText;
    } cases[] = {{14 * 60, 0, "UTC + 14 : 00"},
                 {13 * 60 + 45, 0, "UTC + 13 : 45"},
                 {-12 * 60, 100, "UTC - 12 : 00"},
                 {5 * 60 + 45, 29, "UTC + 5 : 45"}};
    for (const auto& c : cases) {
        run.clock.setOffsetSeconds(c.offsetMinutes * 60);
        const std::uint64_t beforeTick = run.state.inputChanges.latest();
        run.window->clockTick();
        EXPECT_EQ(zones->currentIndex(), c.entry) << c.zoneText;
        // The change of zone is noted: the calculators recompute in the new zone.
        EXPECT_GT(run.state.inputChanges.latestOf(InputChange::Zone), beforeTick) << c.zoneText;
        EXPECT_FLOAT_EQ(run.state.activePort.port.displayZone, c.offsetMinutes / 60.0f)
            << c.zoneText;
        EXPECT_TRUE(run.window->windowTitle().endsWith(c.zoneText))
            << run.window->windowTitle().toStdString();
    }
}

// The title's date follows the clock across a leap day, at Le Havre's winter time (UTC + 1): from
// Monday 28 February 2028 to Tuesday 29 February, at 21:31:48 on it, then to Wednesday 1 March.
TEST(MainWindowClock, TheTitleCrossesTheLeapDay) {
    const long leapDay = testing::dayNumberOfCivilDate(2028, 2, 29);
    struct Case {
        const char* languageFile;
        Language language;
        const char* zone;
    };
    const Case cases[] = {{"Francais", Language::French, "UTC + 1 H 00"},
                          {"Anglais ", Language::English, "UTC + 1 : 00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageFile);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("Language.dat"), c.languageFile);
        ProgramRun run(dir.path());
        run.clock.setOffsetSeconds(3600);
        // 22:59:59 UTC on 28 February: 23:59:59 at UTC + 1.
        run.clock.setUtc(QDateTime(QDate(2028, 2, 28), QTime(22, 59, 59), Qt::UTC));
        run.start();
        const auto expectTitle = [&](long dayNumber, int h, int m, int s) {
            const QString date = QString::fromStdString(
                testing::civilDateText(testing::civilDateOfDayNumber(dayNumber), c.language));
            const auto two = [](int n) {
                return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            };
            const QString time = c.language == Language::French
                                     ? two(h) + "heures " + two(m) + "min " + two(s) + "sec"
                                     : two(h) + " : " + two(m) + " : " + two(s);
            EXPECT_EQ(run.window->windowTitle(), programBanner() + "  :  " + date + "  " + time +
                                                     "   " + QString::fromLatin1(c.zone));
        };
        run.window->clockTick();
        expectTitle(leapDay - 1, 23, 59, 59);
        run.clock.advanceSeconds(1);
        run.window->clockTick();
        expectTitle(leapDay, 0, 0, 0);
        run.clock.setUtc(QDateTime(QDate(2028, 2, 29), QTime(20, 31, 48), Qt::UTC));
        run.window->clockTick();
        expectTitle(leapDay, 21, 31, 48);
        run.clock.setUtc(QDateTime(QDate(2028, 2, 29), QTime(22, 59, 59), Qt::UTC));
        run.window->clockTick();
        expectTitle(leapDay, 23, 59, 59);
        run.clock.advanceSeconds(1);
        run.window->clockTick();
        expectTitle(leapDay + 1, 0, 0, 0);
    }
}

TEST(MainWindowTideGauge, ScanSetsTheStationListAndMenus) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTemporaryDir observations;
    ASSERT_TRUE(observations.isValid());
    writeFile(QDir(observations.path()).filePath("Le Palais.txt"), stationFile("Le Palais"));
    writeFile(QDir(observations.path()).filePath("Houat.txt"), stationFile("Houat"));
    writeFile(QDir(observations.path()).filePath("Notes.txt"), "shopping list\r\n");
    ASSERT_TRUE(QFile::link(QDir(observations.path()).filePath("gone"),
                            QDir(observations.path()).filePath("Hoedic.txt")));
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    const QString folderRecord = dir.filePath(QString::fromUtf8("DossierMarégraphes.dat"));

    {
        DataPaths paths = DataPaths::under(dir.path());
        ASSERT_TRUE(
            SaveTideGaugeFolder(paths, {"/", observations.path().toStdString(), "Houat"}).ok());
        ProgramRun run(dir.path());
        run.start();
        EXPECT_EQ(run.window->shellState().tideGaugeFiles, QStringList({"Houat", "Le Palais"}));
        EXPECT_TRUE(run.window->menuEntry("NouveauMaregraf")->isVisible());
        EXPECT_TRUE(run.window->menuEntry("SondeAutomatique")->isVisible());
        EXPECT_TRUE(run.window->menuEntry("Exztractor")->isVisible());
    }
    {
        // The folder is gone (an unplugged stick): entries hidden, the user told, record kept.
        DataPaths paths = DataPaths::under(dir.path());
        const QString stick = QDir(observations.path()).filePath("stick");
        ASSERT_TRUE(SaveTideGaugeFolder(paths, {"/", stick.toStdString(), "Houat"}).ok());
        const QByteArray stored = fileBytes(folderRecord);
        ProgramRun run(dir.path());
        run.start();
        EXPECT_TRUE(run.window->shellState().tideGaugeFiles.isEmpty());
        EXPECT_FALSE(run.window->menuEntry("NouveauMaregraf")->isVisible());
        EXPECT_FALSE(run.window->menuEntry("SondeAutomatique")->isVisible());
        EXPECT_FALSE(run.window->menuEntry("Exztractor")->isVisible());
        bool told = false;
        for (const MessageRequest& r : run.messages.requests()) {
            told = told || r.text.contains(stick);
        }
        EXPECT_TRUE(told);
        EXPECT_EQ(fileBytes(folderRecord), stored);
        EXPECT_EQ(run.state.tideGaugeFolder.path, stick.toStdString());
        EXPECT_FALSE(QFileInfo::exists(stick));
    }
}

// The print menus follow the print settings at every activation: the tide-table print command and
// the printer sub-menu while a printer is configured, the printer check while none is.
TEST(MainWindowCommands, ThePrintMenusFollowThePrinterSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.start();
    for (const bool configured : {true, false}) {
        run.state.printSettings.printerConfigured = configured;
        run.window->activate();
        EXPECT_EQ(run.window->menuEntry("LaMareeATable")->isVisible(), configured);
        EXPECT_EQ(run.window->menuEntry("Impressionant")->isVisible(), configured);
        EXPECT_EQ(run.window->menuEntry("Reimpressionant")->isVisible(), !configured);
    }
}

// An announced change of the print settings (a printer check or dialog) has the print menus follow
// at once, without waiting for the next activation.
TEST(MainWindowCommands, ThePrintMenusFollowAnAnnouncedChangeAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.start();
    for (const bool configured : {true, false, true}) {
        run.state.printSettings.printerConfigured = configured;
        run.window->shell().announcePrintSettingsChanged();
        EXPECT_EQ(run.window->menuEntry("LaMareeATable")->isVisible(), configured);
        EXPECT_EQ(run.window->menuEntry("Impressionant")->isVisible(), configured);
        EXPECT_EQ(run.window->menuEntry("Reimpressionant")->isVisible(), !configured);
    }
}

} // namespace
} // namespace zephrune
