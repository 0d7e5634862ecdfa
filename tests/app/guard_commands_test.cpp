#include "app/guard_commands.h"

#include "app/colour_window.h"
#include "app/main_window.h"
#include "app/password_windows.h"
#include "app/qt_password_prompt.h"
#include "app/splash_window.h"
#include "app/unexpected_error_window.h"
#include "data/app_state.h"
#include "data/password_digest.h"
#include "data/preferences.h"
#include "platform/clock.h"
#include "platform/colour_chooser.h"
#include "platform/scripted_clipboard_service.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "support/process_look.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// A program run on a temporary data folder whose language is English, with scripted services.
// Dialogs go through `answer`: the splash ends at once; any other dialog is handed to `answerer`
// (or left unanswered, which closes it as cancelled).
class GuardRun {
public:
    explicit GuardRun(const QString& dataFolder) {
        state.paths = DataPaths::under(dataFolder);
        QDir().mkpath(state.paths.portsFolder);
        SaveLanguage(state.paths, Language::English);
        const WindowServices services{messages,
                                      help,
                                      clock,
                                      clipboard,
                                      prompt,
                                      chooser,
                                      [this](QDialog& d) { return answer(d); }};
        window = std::make_unique<MainWindow>(state, services);
        guard = installGuardCommands(window->shell(), state, services);
        // The chart redraws on every change of the colour table.
        QObject::connect(&window->shell(), &WindowShell::coloursChanged, guard,
                         [this] { ++chartRedraws; });
    }

    int answer(QDialog& dialog) {
        dialogs.append(dialog.objectName());
        if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
            splash->finish();
        } else if (answerer) {
            answerer(dialog);
        }
        return dialog.result();
    }

    void start() {
        window->runLoadStep();
        window->show();
        window->activate();
    }

    void trigger(const char* command) { window->menuEntry(command)->trigger(); }

    // The night switch paints the whole application: its look is given back after the window.
    testing::ProcessLookKept look;
    AppState state;
    ScriptedMessageService messages;
    ScriptedHelpService help;
    ScriptedClipboardService clipboard;
    ScriptedPasswordPrompt prompt;
    ScriptedColourChooser chooser;
    FakeClock clock{QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC), 2 * 3600};
    QStringList dialogs;
    std::function<void(QDialog&)> answerer;
    std::unique_ptr<MainWindow> window;
    GuardCommands* guard = nullptr;
    int chartRedraws = 0;
};

// Preferences of a program that has run before, with a password.
void writeStartedPreferences(const QString& folder, const QString& password) {
    const DataPaths paths = DataPaths::under(folder);
    auto prefs = WriteDefaultPreferences(paths);
    ASSERT_TRUE(prefs.ok());
    prefs->firstRunPending = false;
    prefs->databasePassword = MakePasswordDigest(password);
    ASSERT_TRUE(SavePreferences(paths, *prefs).ok());
}

TEST(GuardCommands, FirstStartOffersThePasswordOnceWhateverTheAnswer) {
    QTemporaryDir dir;
    {
        GuardRun run(dir.path());
        run.answerer = [](QDialog& d) {
            ASSERT_NE(qobject_cast<CreationPasswordWindow*>(&d), nullptr);
            QTest::keyClick(&d, Qt::Key_Escape);
        };
        run.start();
        EXPECT_EQ(run.dialogs.count("CreationPassword"), 1);
        EXPECT_TRUE(run.window->shellState().protectedAccessGranted);
        const auto stored = LoadPreferences(run.state.paths);
        ASSERT_TRUE(stored.ok());
        EXPECT_FALSE(stored->firstRunPending);
        EXPECT_FALSE(stored->databasePassword.isSet());
        // No zone chosen in the atlas viewer: it shows each atlas in its reference port's zone,
        // not in the computer's (two hours east here).
        EXPECT_EQ(stored->streamSavedDisplayZone, kNoStreamDisplayZone);
    }
    GuardRun again(dir.path());
    again.start();
    EXPECT_EQ(again.dialogs.count("CreationPassword"), 0);
}

// A first start still marked pending though a password is stored (a first start ended once it
// had stored it, by a version that marked the start done only after its windows): the offer never
// shows, the start is marked done, and the stored password alone opens the guarded commands.
TEST(GuardCommands, FirstStartOffersNothingOnceAPasswordIsStored) {
    QTemporaryDir dir;
    writeStartedPreferences(dir.path(), "Amer");
    {
        const DataPaths paths = DataPaths::under(dir.path());
        auto prefs = LoadPreferences(paths);
        ASSERT_TRUE(prefs.ok());
        prefs->firstRunPending = true;
        ASSERT_TRUE(SavePreferences(paths, *prefs).ok());
    }
    GuardRun run(dir.path());
    // An offer, were it shown, would get a new password.
    run.answerer = [](QDialog& d) {
        if (qobject_cast<CreationPasswordWindow*>(&d) != nullptr) {
            d.findChild<QLineEdit*>("Text1")->setText("Houat");
            d.findChild<QPushButton*>("Command1")->click();
            d.findChild<QLineEdit*>("Text2")->setText("Houat");
            d.findChild<QPushButton*>("Command1")->click();
        }
    };
    run.start();
    EXPECT_EQ(run.dialogs.count("CreationPassword"), 0);
    EXPECT_FALSE(run.window->shellState().protectedAccessGranted);
    const auto stored = LoadPreferences(run.state.paths);
    ASSERT_TRUE(stored.ok());
    EXPECT_FALSE(stored->firstRunPending);
    EXPECT_EQ(stored->streamSavedDisplayZone, kNoStreamDisplayZone);
    EXPECT_TRUE(PasswordMatches(stored->databasePassword, "Amer"));

    int exports = 0;
    run.window->setCommand(CommandId::ExportPorts, [&] { ++exports; });
    run.prompt.queue(QString("Houat"));
    run.trigger("ExporterPort");
    EXPECT_EQ(exports, 0);
    run.prompt.queue(QString("Amer"));
    run.trigger("ExporterPort");
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(run.prompt.unexpected(), 0);
}

TEST(GuardCommands, GuardedCommandRunsOnlyAfterTheRightPasswordAskedOncePerRun) {
    QTemporaryDir dir;
    writeStartedPreferences(dir.path(), "Amer");
    GuardRun run(dir.path());
    run.start();
    EXPECT_FALSE(run.window->shellState().protectedAccessGranted);
    int exports = 0;
    run.window->setCommand(CommandId::ExportPorts, [&] { ++exports; });

    run.prompt.queue(std::nullopt); // Escape in the check window
    run.trigger("ExporterPort");
    EXPECT_EQ(exports, 0);
    run.prompt.queue(QString("amer"));
    run.trigger("ExporterPort");
    EXPECT_EQ(exports, 0);
    run.prompt.queue(QString("Amer"));
    run.trigger("ExporterPort");
    EXPECT_EQ(exports, 1);
    run.trigger("ExporterPort");
    EXPECT_EQ(exports, 2);
    EXPECT_EQ(run.prompt.asked(), 3);
    EXPECT_EQ(run.prompt.unexpected(), 0);

    // Every guarded name is an entry of the menus.
    for (const QString& name : GuardCommands::guardedCommands()) {
        EXPECT_NE(run.window->menuEntry(name), nullptr) << name.toStdString();
    }

    // The password command itself is not guarded: with a password it opens the change window.
    run.trigger("MauxDpasse");
    EXPECT_EQ(run.dialogs.count("EditionPassword"), 1);
    EXPECT_EQ(run.prompt.asked(), 3);
}

TEST(GuardCommands, CalculationFailureShowsTheErrorWindowOnceAndEditOpensThePort) {
    QTemporaryDir dir;
    writeStartedPreferences(dir.path(), "Amer");
    GuardRun run(dir.path());
    run.start();
    PortListEntry brest;
    brest.name = "Brest";
    run.state.portList.entries = {brest};
    run.state.preferences.activePortIndex = 1;
    int descriptions = 0;
    run.window->setCommand(CommandId::EditPort, [&] { ++descriptions; });

    // A daily graph is open; its computation fails twice before the main window is activated.
    QWidget daily;
    daily.show();
    int dailyCloses = 0;
    run.window->windows().setCloser(WindowId::DailyTideGraph, [&] {
        ++dailyCloses;
        daily.close();
    });
    run.state.recovery.closeCalculationForms();
    run.state.recovery.closeCalculationForms();
    EXPECT_TRUE(run.state.recovery.unexpectedErrorPending());
    EXPECT_FALSE(daily.isVisible());

    QString message, editTip;
    run.answerer = [&](QDialog& d) {
        auto* error = qobject_cast<UnexpectedErrorWindow*>(&d);
        ASSERT_NE(error, nullptr);
        message = d.findChild<QLabel*>("Label1")->text();
        auto* edit = d.findChild<QPushButton*>("Command2");
        editTip = edit->toolTip();
        d.findChild<QPushButton*>("Command3")->click(); // help leaves it open
        EXPECT_EQ(d.result(), 0);
        edit->click();
    };
    run.prompt.queue(QString("Amer")); // the port description is guarded
    run.window->activate();
    EXPECT_EQ(run.dialogs.count("ErreurLetale1"), 1);
    EXPECT_FALSE(run.state.recovery.unexpectedErrorPending());
    EXPECT_EQ(run.help.lastTopic(), 200);
    EXPECT_TRUE(message.contains("constants attributed to Brest."));
    EXPECT_EQ(editTip, "Cancel all calculations in process and display Brest");
    EXPECT_EQ(descriptions, 1);
    EXPECT_EQ(run.prompt.asked(), 1);

    run.window->activate(); // nothing pending any more
    EXPECT_EQ(run.dialogs.count("ErreurLetale1"), 1);
    EXPECT_EQ(descriptions, 1);

    // Escape closes it without opening the port.
    run.state.recovery.closeCalculationForms();
    run.answerer = [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); };
    run.window->activate();
    EXPECT_EQ(run.dialogs.count("ErreurLetale1"), 2);
    EXPECT_EQ(descriptions, 1);
    EXPECT_EQ(dailyCloses, 3);
}

// A heading of the menu bar that cannot be chosen now (no port active, a reading of the echo
// sounder waiting) is drawn greyed, by day and at night, as the entries of its menus are: none of
// its pixels is in the text colour that the same heading shows when it can be chosen.
TEST(GuardCommands, MenuBarHeadingsThatCannotBeChosenAreGreyedByDayAndAtNight) {
    QTemporaryDir dir;
    writeStartedPreferences(dir.path(), "");
    GuardRun run(dir.path());
    run.start();
    QMenuBar* bar = run.window->menuBar();
    // The pixels of `heading` on the bar that are exactly the bar's text colour.
    const auto textPixels = [bar](QAction* heading) {
        const QImage picture = bar->grab().toImage();
        const QRect place = bar->actionGeometry(heading) & picture.rect();
        int count = 0;
        for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText}) {
            const QRgb text = bar->palette().color(QPalette::Active, role).rgb();
            for (int y = place.top(); y <= place.bottom(); ++y) {
                for (int x = place.left(); x <= place.right(); ++x) {
                    count += (picture.pixel(x, y) & 0xffffff) == (text & 0xffffff) ? 1 : 0;
                }
            }
        }
        return count;
    };
    for (const char* scheme : {"Taupe", "Lynx"}) {
        SCOPED_TRACE(scheme);
        run.trigger(scheme);
        int headings = 0;
        for (QAction* heading : bar->actions()) {
            if (!heading->isVisible()) {
                continue;
            }
            SCOPED_TRACE(heading->objectName().toStdString());
            ++headings;
            const bool was = heading->isEnabled();
            heading->setEnabled(true);
            EXPECT_GT(textPixels(heading), 0);
            heading->setEnabled(false);
            EXPECT_EQ(textPixels(heading), 0);
            heading->setEnabled(was);
        }
        EXPECT_GE(headings, 8);
    }
    run.trigger("Taupe");
}

TEST(GuardCommands, NightSwitchRecoloursClosesSecondaryWindowsAndIsSaved) {
    QTemporaryDir dir;
    writeStartedPreferences(dir.path(), "");
    GuardRun run(dir.path());
    run.start();
    int closed = 0;
    run.window->windows().setCloser(WindowId::DailyTideGraph, [&] { ++closed; });
    const auto windowColour = [&] {
        return run.window->findChild<QWidget*>("ClientArea")->palette().color(QPalette::Window);
    };
    EXPECT_EQ(windowColour(), QColor(236, 233, 216));
    const Colour userColour = run.state.colours[ColourEntry::BuiltInMainPort];
    EXPECT_EQ(userColour, run.state.preferences.portColours[0]);

    for (int round = 0; round < 2; ++round) { // the checked item again: the same result
        run.trigger("Lynx");
        EXPECT_EQ(run.state.colours[ColourEntry::WindowBackground], rgb(200, 0, 0));
        // The chart and its port marks follow the night scheme; the preferences keep the user's.
        EXPECT_EQ(run.state.colours[ColourEntry::BuiltInMainPort], nightPortMark(userColour));
        EXPECT_EQ(run.state.colours[ColourEntry::ChartFill], kNightChartFill);
        EXPECT_EQ(run.state.preferences.portColours[0], userColour);
        EXPECT_EQ(run.state.colours[ColourEntry::FieldBackground], rgb(255, 100, 100));
        EXPECT_EQ(windowColour(), QColor(200, 0, 0));
        // The drop-down lists' faces too, not only their lists.
        for (const char* name : {"Combo1", "Combo2", "Combo3"}) {
            EXPECT_EQ(run.window->findChild<QWidget*>(name)->palette().color(QPalette::Button),
                      QColor(255, 100, 100))
                << name;
        }
        EXPECT_TRUE(run.window->menuEntry("Lynx")->isChecked());
        EXPECT_FALSE(run.window->menuEntry("Taupe")->isChecked());
        EXPECT_EQ(LoadPreferences(run.state.paths)->dayNightScheme, 1.0f);
    }
    EXPECT_EQ(closed, 2);
    run.trigger("Taupe");
    EXPECT_EQ(run.state.colours[ColourEntry::WindowBackground], rgb(236, 233, 216));
    EXPECT_EQ(windowColour(), QColor(236, 233, 216));
    EXPECT_EQ(run.state.colours[ColourEntry::BuiltInMainPort],
              userColour); // the user's colours stay
    EXPECT_EQ(LoadPreferences(run.state.paths)->dayNightScheme, 0.0f);
    EXPECT_EQ(run.chartRedraws, 3);
}

// Qt's own surfaces (scroll bars, selections, message boxes, tooltips) take the night colours with
// the night scheme, application-wide, and so does the help window; the day gives back the
// palettes they had.
TEST(GuardCommands, NightSwitchGivesQtsOwnSurfacesTheNightColours) {
    QTemporaryDir dir;
    writeStartedPreferences(dir.path(), "");
    const QPalette dayApplication = QApplication::palette();
    const QPalette dayToolTips = QToolTip::palette();
    GuardRun run(dir.path());
    run.start();
    EXPECT_TRUE(QApplication::palette() == dayApplication);
    EXPECT_FALSE(run.help.nightVision());

    run.trigger("Lynx");
    const QPalette night = QApplication::palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // The night scheme's window, field and title-strip colours.
        EXPECT_EQ(night.color(group, QPalette::Window), QColor(200, 0, 0));
        EXPECT_EQ(night.color(group, QPalette::Button), QColor(200, 0, 0));
        EXPECT_EQ(night.color(group, QPalette::Base), QColor(255, 100, 100));
        EXPECT_EQ(night.color(group, QPalette::Highlight), QColor(150, 0, 0));
    }
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 140, 90));
    // Every colour a red: no more green nor blue than red.
    for (const QPalette& palette : {night, QToolTip::palette()}) {
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const QColor c = palette.color(static_cast<QPalette::ColorGroup>(group),
                                               static_cast<QPalette::ColorRole>(role));
                EXPECT_TRUE(c.green() <= c.red() && c.blue() <= c.red())
                    << "group " << group << " role " << role << " " << c.name().toStdString();
            }
        }
    }
    EXPECT_TRUE(run.help.nightVision());

    run.trigger("Taupe");
    EXPECT_TRUE(QApplication::palette() == dayApplication);
    EXPECT_TRUE(QToolTip::palette() == dayToolTips);
    EXPECT_FALSE(run.help.nightVision());
}

TEST(GuardCommands, SettingsThatCannotBeSavedAreToldAndHoldForTheRun) {
    QTemporaryDir dir;
    writeStartedPreferences(dir.path(), "");
    GuardRun run(dir.path());
    run.start();
    // The preferences file cannot be replaced any more.
    const QString path = preferencesPath(run.state.paths);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    run.messages.clear();
    run.trigger("Lynx");
    EXPECT_EQ(run.state.colours[ColourEntry::WindowBackground], rgb(200, 0, 0));
    ASSERT_EQ(run.messages.requests().size(), 1u);
    EXPECT_TRUE(run.messages.requests()[0].text.startsWith("The settings could not be saved in"));

    run.chooser.queue(QColor(1, 1, 1));
    run.answerer = [](QDialog& d) {
        auto* colours = qobject_cast<ColoursWindow*>(&d);
        ASSERT_NE(colours, nullptr);
        QTest::mouseClick(colours->box(0), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !colours->box(0)->choicePending(); }, 5000));
        colours->findChild<QPushButton*>("Command1")->click();
    };
    run.trigger("Coloris");
    EXPECT_EQ(run.state.preferences.portColours[0], rgb(1, 1, 1));
    EXPECT_EQ(run.state.colours[ColourEntry::BuiltInMainPort],
              nightPortMark(rgb(1, 1, 1))); // the night scheme holds
    EXPECT_EQ(run.messages.requests().size(), 2u);
}

TEST(GuardCommands, ColoursCommandRedrawsTheChartOnlyAfterApply) {
    QTemporaryDir dir;
    writeStartedPreferences(dir.path(), "");
    GuardRun run(dir.path());
    run.start();
    run.chooser.queue(QColor(10, 20, 30));
    run.answerer = [](QDialog& d) {
        auto* colours = qobject_cast<ColoursWindow*>(&d);
        ASSERT_NE(colours, nullptr);
        QTest::mouseClick(colours->box(1), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !colours->box(1)->choicePending(); }, 5000));
        colours->findChild<QPushButton*>("Command1")->click();
    };
    run.trigger("Coloris");
    EXPECT_EQ(run.state.colours[ColourEntry::BuiltInSubordinatePort], rgb(10, 20, 30));
    EXPECT_EQ(run.chartRedraws, 1);

    run.answerer = [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); };
    run.trigger("Coloris");
    EXPECT_EQ(run.chartRedraws, 1);
}

TEST(GuardCommands, RightsNameProgramAndDataLicencesInBothLanguages) {
    QTemporaryDir dir;
    writeStartedPreferences(dir.path(), "");
    GuardRun run(dir.path());
    run.start();
    for (Language language : {Language::English, Language::French}) {
        run.state.language = language;
        run.messages.clear();
        run.trigger("Droits");
        ASSERT_EQ(run.messages.requests().size(), 1u);
        const QString text = run.messages.requests()[0].text;
        EXPECT_TRUE(text.contains(programVersionLine()));
        for (const char* needed :
             {"https://github.com/openwatersio/tide-database", "TICON-4",
              "https://doi.org/10.17882/109129", "Kartverket", "CC BY 4.0",
              "https://creativecommons.org/licenses/by/4.0/",
              "https://github.com/openwatersio/tide-database#modifications-to-source-data",
              "National Ocean Service (NOAA)", "GSHHG 2.3.7", "LGPL", "GSHHG-LICENSE.txt"}) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(needed))) << needed;
        }
        EXPECT_EQ(text.contains("Modified"), language == Language::English);
    }
}

} // namespace
} // namespace zephrune
