// The main window's start and end: the language question, the exit chain, damaged preferences.
#include "app/main_window.h"

#include "main_window_fixture.h"

#include "app/language_window.h"
#include "app/main_window_texts.h"
#include "app/splash_window.h"
#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/clock.h"
#include "platform/help_window.h"
#include "platform/qt_help_service.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "support/files.h"
#include "ui/run_after_event.h"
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
#include <QMenuBar>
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

TEST(MainWindowStart, FirstStartInEnglishThenFrenchThenExit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramRun run(dir.path());
    run.messages.queue(MessageAnswer::Ok);
    run.pressHelpInLanguageWindow = true;
    run.start();
    // F1 in the language window opened its page.
    ASSERT_FALSE(run.help.calls().empty());
    EXPECT_EQ(run.help.calls().front().contextNumber, 310);

    // The language was asked for before the splash and stored as the 8-byte English code.
    EXPECT_EQ(run.dialogs, QStringList({"Language", "Presentation"}));
    EXPECT_EQ(fileBytes(dir.filePath("Language.dat")), QByteArray("Anglais "));
    EXPECT_EQ(run.state.language, Language::English);
    // The data notice came at the end of the splash, in English, with its help topic.
    ASSERT_EQ(run.messages.requests().size(), 1u);
    EXPECT_EQ(run.messages.requests()[0].title, "Zephrune");
    EXPECT_EQ(run.messages.requests()[0].helpTopic, 2);
    EXPECT_TRUE(run.messages.requests()[0].text.startsWith("    This software uses various data"));
    EXPECT_EQ(run.messages.unexpected(), 0);
    // The first activation wrote the first-start preferences.
    EXPECT_EQ(QFileInfo(dir.filePath(QString::fromUtf8("Préférences.dat"))).size(), 2706);
    EXPECT_TRUE(run.window->started());
    EXPECT_TRUE(run.window->menuEntry("Anglais")->isChecked());
    EXPECT_FALSE(run.window->menuEntry("French")->isChecked());
    EXPECT_TRUE(run.window->menuEntry("BulleEtChampagne")->isChecked());
    EXPECT_TRUE(run.window->menuEntry("Metrique")->isChecked());
    EXPECT_EQ(run.window->findChild<QComboBox*>("Combo3")->currentText(), " 60 miles");

    // The title: program name and the clock, 12:00 UTC in the computer's zone UTC+2 (no port).
    EXPECT_EQ(run.window->windowTitle(),
              programBanner() + "  :  Sunday June, 21 2026  14 : 00 : 00   UTC + 2 : 00");
    run.clock.advanceSeconds(75);
    run.window->clockTick();
    EXPECT_EQ(run.window->windowTitle(),
              programBanner() + "  :  Sunday June, 21 2026  14 : 01 : 15   UTC + 2 : 00");

    expectTexts(run, false);

    // Switch to French with the help window and another window open: the help window is closed
    // first, then the texts change and the other window is told to retranslate.
    OtherWindow other;
    other.show();
    other.languageChanges = 0;
    run.help.openTopic(2);
    ASSERT_TRUE(run.help.isOpen());
    QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);
    run.window->menuEntry("French")->trigger();
    EXPECT_EQ(run.menu("Fin"), "&Quit"); // nothing before the chain has run
    ASSERT_TRUE(switched.wait(3000));
    EXPECT_FALSE(run.help.isOpen());
    EXPECT_EQ(fileBytes(dir.filePath("Language.dat")), QByteArray("Francais"));
    EXPECT_TRUE(run.window->menuEntry("French")->isChecked());
    EXPECT_FALSE(run.window->menuEntry("Anglais")->isChecked());
    EXPECT_EQ(run.help.language(), Language::French);
    EXPECT_EQ(other.languageChanges, 1);
    expectTexts(run, true);
    EXPECT_EQ(run.window->windowTitle(),
              programBanner() + QString::fromUtf8("  :  dimanche, 21 juin 2026  14heures 01min "
                                                  "15sec   UTC + 2 H 00"));

    // Tooltips hidden: no control shows one, the method options included; the choice is saved.
    run.window->menuEntry("PlusDeGazDansLEau")->trigger();
    for (const char* name : kToolTipControls) {
        EXPECT_TRUE(run.toolTip(name).isEmpty()) << name;
    }
    EXPECT_TRUE(run.window->menuEntry("PlusDeGazDansLEau")->isChecked());
    EXPECT_FALSE(run.window->menuEntry("BulleEtChampagne")->isChecked());
    ASSERT_TRUE(LoadPreferences(run.state.paths).ok());
    EXPECT_FALSE(LoadPreferences(run.state.paths)->toolTipsOn);
    // They stay hidden through a language switch.
    switched.clear();
    run.window->menuEntry("Anglais")->trigger();
    ASSERT_TRUE(switched.wait(3000));
    EXPECT_EQ(run.menu("Fin"), "&Quit");
    for (const char* name : kToolTipControls) {
        EXPECT_TRUE(run.toolTip(name).isEmpty()) << name;
    }

    // Exit with the help window open: it is closed through the service, the program ends, and
    // nothing is written on the way out.
    run.help.openContents();
    const auto before = folderContents(dir.path());
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);
    run.window->menuEntry("Fin")->trigger();
    EXPECT_FALSE(run.window->programEnding());
    // From the chain's beginning no run posted by a widget of the program's windows comes.
    EXPECT_TRUE(isProgramEnding(*run.window->menuBar()));
    ASSERT_TRUE(ended.wait(3000));
    EXPECT_TRUE(run.window->programEnding());
    // No dialog posted by a widget of the program's windows runs from now on.
    EXPECT_TRUE(isProgramEnding(*run.window->menuBar()));
    EXPECT_FALSE(run.help.isOpen());
    EXPECT_EQ(run.help.calls().back().kind, ScriptedHelpService::Kind::CloseAll);
    EXPECT_FALSE(run.window->isVisible());
    EXPECT_EQ(folderContents(dir.path()), before);
}

TEST(MainWindowStart, ExitClosesTheRealHelpWindow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    QtHelpService realHelp(QtHelpService::defaultBookFolders(dir.path()));
    if (realHelp.findBookFolder(Language::English).isEmpty()) {
        GTEST_SKIP() << "the help books are not built";
    }
    ProgramRun run(dir.path(), "Command1", &realHelp);
    run.start();
    QTest::keyClick(run.window.get(), Qt::Key_F1);
    const QPointer<HelpWindow> helpWindow = realHelp.window();
    ASSERT_FALSE(helpWindow.isNull());
    EXPECT_TRUE(helpWindow->isVisible());

    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);
    run.window->menuEntry("Fin")->trigger();
    ASSERT_TRUE(ended.wait(3000));
    EXPECT_TRUE(helpWindow.isNull());
    EXPECT_EQ(realHelp.window(), nullptr);
}

TEST(MainWindowStart, CloseButtonRunsTheExitChain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramRun run(dir.path(), "Command2");
    run.start();
    EXPECT_EQ(fileBytes(dir.filePath("Language.dat")), QByteArray("Francais"));
    EXPECT_TRUE(run.window->windowTitle().trimmed().startsWith("Zephrune"));
    EXPECT_EQ(run.window->objectName(), "Ecran_Principal");

    // While automatic recording runs, the exit asks first; No keeps the program running.
    // It names the station being recorded, not the folder's current station (a station created
    // meanwhile becomes the current one).
    run.window->shellState().monitoringActive = true;
    run.window->shellState().monitoredStationName = "Port Tudy";
    run.state.tideGaugeFolder.station = "Houat";
    run.messages.clear();
    run.messages.queue(MessageAnswer::No);
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);
    EXPECT_FALSE(run.window->close());
    ASSERT_EQ(run.messages.requests().size(), 1u);
    EXPECT_EQ(run.messages.requests()[0].title, "AVERTISSEMENT IMPORTANT");
    EXPECT_TRUE(run.messages.requests()[0].text.contains("constantes harmoniques pour Port Tudy."));
    EXPECT_FALSE(run.messages.requests()[0].text.contains("Houat"));
    EXPECT_FALSE(ended.wait(400));
    EXPECT_TRUE(run.window->isVisible());
    // The same question in English, spelt as the recording window's own close warning.
    run.state.language = Language::English;
    run.messages.clear();
    run.messages.queue(MessageAnswer::No);
    EXPECT_FALSE(run.window->close());
    ASSERT_EQ(run.messages.requests().size(), 1u);
    EXPECT_EQ(run.messages.requests()[0].title, "IMPORTANT WARNING");
    EXPECT_TRUE(run.messages.requests()[0].text.startsWith(
        "     To determine the harmonic constituents of the tide in Port Tudy, an automatic "
        "monitoring of water height is under way.\n\n"));
    EXPECT_FALSE(ended.wait(400));
    run.state.language = Language::French;

    run.messages.queue(MessageAnswer::Yes);
    EXPECT_FALSE(run.window->close());
    ASSERT_TRUE(ended.wait(3000));
    EXPECT_FALSE(run.window->isVisible());
}

// The windows are told once that their owner goes, while its records still exist: at Quit, at once
// (their saves are made while the person is there) and never again as the program ends, or when
// the main window is destroyed without an exit chain.
TEST(MainWindowStart, TheWindowsAreToldOnceThatTheirOwnerGoes) {
    const struct {
        const char* what;
        bool exitChain;
        QStringList moments;
    } cases[] = {{"Quit", true, {"ownerClosing Port Tudy", "programEnded"}},
                 {"destroyed", false, {"ownerClosing Port Tudy"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ProgramRun run(dir.path(), "Command2");
        run.start();
        MainWindow* owner = run.window.get();
        owner->shellState().monitoredStationName = QStringLiteral("Port Tudy");
        QStringList moments;
        QObject::connect(&owner->shell(), &WindowShell::ownerClosing, [&moments, owner] {
            moments << QStringLiteral("ownerClosing ") + owner->shellState().monitoredStationName;
        });
        QObject::connect(&owner->shell(), &WindowShell::programEnded,
                         [&moments] { moments << QStringLiteral("programEnded"); });
        if (c.exitChain) {
            QSignalSpy ended(&owner->shell(), &WindowShell::programEnded);
            owner->menuEntry("Fin")->trigger();
            EXPECT_EQ(moments, QStringList({"ownerClosing Port Tudy"}));
            ASSERT_TRUE(ended.wait(3000));
        }
        run.window.reset();
        EXPECT_EQ(moments, c.moments);
    }
}

TEST(MainWindowStart, LanguageFileWithoutValidCodeIsAskedAgain) {
    const struct {
        const char* what;
        QByteArray stored;
    } cases[] = {{"empty file", ""}, {"unknown code", "Deutsch "}, {"short code", "Anglais"}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("Language.dat"), c.stored);
        // The language window is closed without a choice: French for this run, file untouched.
        ProgramRun run(dir.path(), nullptr);
        run.start();
        EXPECT_EQ(run.dialogs.value(0), "Language") << c.what;
        EXPECT_EQ(run.state.language, Language::French) << c.what;
        EXPECT_EQ(fileBytes(dir.filePath("Language.dat")), c.stored) << c.what;
        expectTexts(run, true);
    }
    // A valid code is not asked for.
    QTemporaryDir dir;
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.start();
    EXPECT_EQ(run.dialogs, QStringList({"Presentation"}));
    EXPECT_EQ(run.state.language, Language::English);
}

TEST(MainWindowStart, DamagedPreferencesAreCopiedBeforeTheRunGoesOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    const QString preferences = dir.filePath(QString::fromUtf8("Préférences.dat"));
    const QByteArray damaged(1000, 'x');
    writeFile(preferences, damaged);
    ProgramRun run(dir.path());
    run.start();
    EXPECT_TRUE(run.window->started());
    const QString kept = run.state.paths.file(damagedPreferencesCopyName(1));
    EXPECT_EQ(fileBytes(kept), damaged);
    EXPECT_EQ(fileBytes(preferences), damaged);
    EXPECT_EQ(run.state.preferences.currentChartIndex, 1);
    bool told = false;
    for (const MessageRequest& r : run.messages.requests()) {
        told = told || r.text.contains(kept);
    }
    EXPECT_TRUE(told);
}

// A preferences file that is no plain file, or larger than one record, is not read at start (a
// FIFO made the start wait for ever; 1 GiB was read whole): it is moved aside whole, the user is
// told why, with its name, and the run goes on with the first-start settings.
TEST(MainWindowStart, PreferencesThatCannotBeReadAreMovedAsideWhole) {
    for (const bool fifo : {true, false}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("Language.dat"), "Anglais ");
        const QString preferences = dir.filePath(QString::fromUtf8("Préférences.dat"));
        const QByteArray name = QFile::encodeName(preferences);
        if (fifo) {
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        } else {
            QFile file(preferences);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(qint64{1} << 30)); // sparse
        }
        ProgramRun run(dir.path());
        run.start();
        EXPECT_TRUE(run.window->started()) << fifo;
        const QString kept = run.state.paths.file(damagedPreferencesCopyName(1));
        const QFileInfo keptInfo(kept);
        EXPECT_TRUE(fifo ? !keptInfo.isFile() && keptInfo.exists()
                         : keptInfo.size() == (qint64{1} << 30))
            << fifo;
        EXPECT_EQ(run.state.preferences.currentChartIndex, 1) << fifo;
        bool told = false;
        for (const MessageRequest& r : run.messages.requests()) {
            told = told || (r.text.contains(preferences) && r.text.contains(kept) &&
                            r.text.contains(fifo ? "not a plain file" : "larger than"));
        }
        EXPECT_TRUE(told) << fifo;
    }
}

} // namespace
} // namespace zephrune
