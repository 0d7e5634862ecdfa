// The program's end while a window reads an echo sounder that sends nothing (switched off, its
// cable out): on the real main window with every area installed, in both languages, the sounder's
// line a silent scripted port, whose reading waits for its time-out. Whatever the reading (the
// anchoring window's, the sounder offset dialog's as it opens, the same dialog's Read button):
// - a system's end (SIGTERM, SIGINT, SIGHUP, a second signal after the first) ends the reading as
//   it begins: the program ends within 2 s, nothing is told or asked of the reading that did not
//   come (no message, not even on the log);
// - Quit and the close box of the main window, asked by the person while the reading waits, are
//   carried out once it has returned: the reading runs to its time-out, the box that tells there
//   was no reading is shown (before the end, to the person), and the program ends within 2 s of
//   that box; no window opens after it (the offset dialog whose first reading it was does not).
//   Quit, an entry of the menu bar, is chosen there as the person does (a click, on the bar and
//   through the main window's window as the platform hands it on, or through the bar's own
//   window when the main window's child widgets have windows of their own, Alt and its letter)
//   where no
//   dialog of the reading blocks the main window (the window system's own clicks and keys:
//   tests/desktop/quit_during_reading_test.cpp); the reading
//   through the offset dialog's Read button, whose modal dialog does, has it chosen directly.
// In every case the port is closed and every file of the data folder keeps its bytes.
// While a reading waits, the menus open and Quit is the one entry that can be chosen: every other
// entry shows disabled, and a click on one does nothing, nor does a click elsewhere in the main
// window; once the reading has returned every entry is as it was, or as the program set it
// meanwhile.
#include "app/main_window.h"
#include "app/system_end_wiring.h"
#include "calculators/anchoring_window.h"
#include "data/app_state.h"
#include "data/preferences.h"
#include "observations/sounder_offset_dialog.h"
#include "platform/nested_loops.h"
#include "platform/serial_port.h"
#include "platform/termination_signals.h"
#include "support/end_table.h"
#include "support/ending_program.h"
#include "support/program_clock.h"
#include "support/sanitizer_sweep.h"
#include "support/system_requests.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zephrune {
namespace end_during_reading_test {
namespace {

using testing::EndingProgram;
using testing::kEndBoundMs;

// A reading of the sounder: how the test starts it on the running program.
struct Reading {
    const char* what;
    std::function<void(EndingProgram&, ScriptedSerialPort*&)> start;
};

bool isOffsetDialog(QDialog& dialog) {
    return qobject_cast<SounderOffsetDialog*>(&dialog) != nullptr;
}

const Reading kReadings[] = {
    {"the anchoring window's",
     [](EndingProgram& run, ScriptedSerialPort*&) {
         run.window->menuEntry(QStringLiteral("Mouillage"))->trigger();
         auto* anchoring = run.window->findChild<AnchoringWindow*>();
         ASSERT_NE(anchoring, nullptr);
         auto* read = anchoring->findChild<QPushButton*>(QStringLiteral("Command5"));
         ASSERT_TRUE(read != nullptr && read->isEnabled());
         read->click();
     }},
    {"the offset dialog's as it opens",
     [](EndingProgram& run, ScriptedSerialPort*&) {
         run.window->menuEntry(QStringLiteral("Ofset"))->trigger();
     }},
    {"the offset dialog's Read button",
     [](EndingProgram& run, ScriptedSerialPort*& port) {
         // The reading as the dialog opens finds no port; the one of the button finds it silent.
         const DialogRunner answer = run.scripted.runDialog;
         bool clicked = false;
         run.scripted.runDialog = [&](QDialog& dialog) {
             if (clicked || !isOffsetDialog(dialog)) {
                 return answer(dialog);
             }
             clicked = true;
             QTimer::singleShot(0, &dialog, [&dialog, &port] {
                 port->openable = true;
                 dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
             });
             return dialog.exec();
         };
         run.window->menuEntry(QStringLiteral("Ofset"))->trigger();
         run.scripted.runDialog = answer;
         EXPECT_TRUE(clicked);
     }},
};

// Quit chosen from the menu bar by the person: a click on it, Alt and its letter; and a click
// handed to the main window's window, as the platform hands the window system's click on (the
// window passes it to the widget under the pointer).
constexpr int kQuitByClick = -10;
constexpr int kQuitByLetter = -11;
constexpr int kQuitByWindowClick = -12;
constexpr int kQuitByBarWindowClick = -13;
constexpr int kMenuEnds[] = {kQuitByClick, kQuitByLetter, kQuitByWindowClick,
                             kQuitByBarWindowClick};

const char* menuEndName(int end) {
    switch (end) {
    case kQuitByClick:
        return "Quit clicked in the menu bar";
    case kQuitByWindowClick:
        return "Quit clicked through the main window's window";
    case kQuitByBarWindowClick:
        return "Quit clicked through the menu bar's own window";
    default:
        return "Alt and Quit's letter";
    }
}

bool chosenFromTheMenu(int end) {
    return end == kQuitByClick || end == kQuitByLetter || end == kQuitByWindowClick ||
           end == kQuitByBarWindowClick;
}

// `at` (a point of `widget`) clicked as the platform hands a click on: to the window of `widget`'s
// top-level window, in that window's coordinates.
void clickThroughTheWindow(QWidget& widget, QPoint at) {
    QWidget* top = widget.window();
    ASSERT_NE(top->windowHandle(), nullptr);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget.mapTo(top, at));
}

// Chooses Quit, an entry of the menu bar itself, as the person does.
void chooseQuitFromTheMenu(MainWindow& window, int end) {
    QMenuBar* bar = window.menuBar();
    QAction* quit = window.menuEntry(QStringLiteral("Fin"));
    ASSERT_TRUE(bar->actions().contains(quit));
    if (end == kQuitByClick) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(quit).center());
        return;
    }
    if (end == kQuitByWindowClick) {
        clickThroughTheWindow(*bar, bar->actionGeometry(quit).center());
        return;
    }
    if (end == kQuitByBarWindowClick) {
        // The main window's child widgets made windows of their own (as a widget marked native
        // among them makes its siblings): the platform hands the click to the bar's window.
        bar->setAttribute(Qt::WA_NativeWindow);
        ASSERT_NE(bar->windowHandle(), nullptr);
        ASSERT_NE(bar->windowHandle(), window.windowHandle());
        QTest::mouseClick(bar->windowHandle(), Qt::LeftButton, {},
                          bar->actionGeometry(quit).center());
        return;
    }
    // The main window made active, as the window manager does at a click on its title.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    const QKeySequence letter = QKeySequence::mnemonic(quit->text());
    ASSERT_FALSE(letter.isEmpty());
    QTest::keyClick(&window, letter[0].key(), Qt::AltModifier);
}

// Every entry of `headings`, down their menus, with whether it can be chosen now.
std::map<QAction*, bool> entriesChoosable(const QList<QAction*>& headings) {
    std::map<QAction*, bool> entries;
    std::vector<QAction*> open(headings.cbegin(), headings.cend());
    // The menus are a few levels deep.
    for (std::size_t i = 0; i < open.size() && i < 10000; ++i) {
        QAction* entry = open[i];
        if (entry->isSeparator()) {
            continue;
        }
        entries[entry] = entry->isVisible() && entry->isEnabled();
        if (entry->menu() != nullptr) {
            for (QAction* under : entry->menu()->actions()) {
                open.push_back(under);
            }
        }
    }
    return entries;
}

std::map<QAction*, bool> entriesChoosable(MainWindow& window) {
    return entriesChoosable(window.menuBar()->actions());
}

std::map<QAction*, bool> entriesUnder(QAction* heading) {
    return entriesChoosable(QList<QAction*>{heading});
}

// The reading's time-out here: long enough for the end to be asked while it waits.
constexpr int kTimeOutMs = testing::programTimeBoundMs(1000);

bool askedByThePerson(int end) {
    return end == testing::kQuit || end == testing::kCloseBox || chosenFromTheMenu(end);
}

// Whether the reading blocks the main window (a modal dialog of its own is open): its menu bar
// cannot be reached then.
bool blocksTheMainWindow(const Reading& reading) {
    return std::string(reading.what).find("Read button") != std::string::npos;
}

// Whether the case of the language `languageIndex`, the reading `readingIndex` and the end
// `endIndex` of a table is run: every case in the ordinary build. Under the sanitizers, where the
// reading's time-out is some thirty times as long and every end the person asks waits it whole,
// every second case, turned by one at each index, so that every language, reading and end is still
// met, and every reading with every end in one language (every case with
// ZEPHRUNE_WHOLE_SWEEPS=1).
bool caseRun(std::size_t languageIndex, std::size_t readingIndex, std::size_t endIndex) {
    return testing::turnedCaseInSweepOrWhole(languageIndex + readingIndex + endIndex, 2);
}

constexpr Language kLanguages[] = {Language::French, Language::English};

void runCase(const Reading& reading, int end, Language language) {
    // The process's loops and signals as they were, once the system's request has ended them.
    const testing::SystemRequestsRestored restored;
    testing::UnaskedLog log;
    EndingProgram run;
    if (language == Language::English) {
        QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);
        run.window->menuEntry(QStringLiteral("Anglais"))->trigger();
        ASSERT_TRUE(switched.wait(5000));
        ASSERT_EQ(run.state.language, Language::English);
    }
    SounderLink::Intervals intervals;
    intervals.timeoutMs = kTimeOutMs;
    run.sounder.setIntervals(intervals);
    // An offset stored: the anchoring window's sounder button is enabled.
    run.state.preferences.echoSounderOffset = 0.5f;
    ASSERT_TRUE(SavePreferences(run.state.paths, run.state.preferences).ok());
    ScriptedSerialPort* port = nullptr;
    const bool openingFindsNoPort =
        std::string(reading.what).find("Read button") != std::string::npos;
    run.makeSerialPort = [&port, openingFindsNoPort] {
        auto made = std::make_unique<ScriptedSerialPort>();
        made->openable = !openingFindsNoPort;
        port = made.get();
        return made;
    };
    TerminationSignals requests;
    ASSERT_TRUE(requests.installed());
    SystemEndWiring systemEnd(requests);
    systemEnd.handOver(*run.window);
    const std::map<QString, QByteArray> before = testing::treeSnapshot(run.folder.path());
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);

    // The end, once the reading waits for the sounder.
    testing::ProgramClock sinceEnd;
    QTimer watch;
    watch.setInterval(10);
    bool endBegunAtRequest = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!run.sounder.readingInFlight() || nestedLoopsRunning() == 0 || sinceEnd.isValid()) {
            return;
        }
        watch.stop();
        sinceEnd.start();
        if (chosenFromTheMenu(end)) {
            chooseQuitFromTheMenu(*run.window, end);
        } else {
            testing::askTheEnd(run, end);
        }
        endBegunAtRequest = programEndBegun();
    });
    // The boxes and windows after the request: the time of the first box, the offset dialogs run.
    testing::ProgramClock sinceBox;
    int boxesAfterRequest = 0;
    run.messages.onAsk = [&](const MessageRequest&) {
        if (sinceEnd.isValid() && ++boxesAfterRequest == 1) {
            sinceBox.start();
        }
    };
    int offsetDialogsAfterRequest = 0;
    const DialogRunner answer = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (sinceEnd.isValid() && isOffsetDialog(dialog)) {
            ++offsetDialogsAfterRequest;
        }
        return answer ? answer(dialog) : dialog.exec();
    };
    watch.start();
    reading.start(run, port);
    ASSERT_TRUE(sinceEnd.isValid()) << "the reading did not wait";
    EXPECT_TRUE(
        QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, kTimeOutMs + kEndBoundMs * 5));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(nestedLoopsRunning(), 0);
    // The reading ended with the port closed.
    EXPECT_FALSE(run.sounder.readingInFlight());
    EXPECT_FALSE(run.sounder.portOpen());
    if (askedByThePerson(end)) {
        // The reading went on to its time-out; its box was told, then the program ended.
        EXPECT_FALSE(endBegunAtRequest);
        EXPECT_GE(sinceEnd.elapsed(), kTimeOutMs / 2);
        EXPECT_EQ(boxesAfterRequest, 1);
        ASSERT_TRUE(sinceBox.isValid());
        EXPECT_LE(sinceBox.programMs(), kEndBoundMs) << sinceBox.told();
        EXPECT_EQ(offsetDialogsAfterRequest, 0);
    } else {
        EXPECT_LE(sinceEnd.programMs(), kEndBoundMs) << sinceEnd.told();
        // Nothing was told of the reading that did not come.
        EXPECT_EQ(boxesAfterRequest, 0);
    }
    // Nothing was asked once the end had begun.
    EXPECT_EQ(run.messages.askedAfterEnd, 0);
    EXPECT_EQ(run.dialogsAfterEnd, 0);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();
    const QStringList differ =
        testing::changedFiles(before, testing::treeSnapshot(run.folder.path()));
    EXPECT_TRUE(differ.isEmpty()) << differ.join(QStringLiteral(", ")).toStdString();
}

TEST(EndDuringReading, ASystemEndEndsTheReadingAndQuitActsOnceItHasReturned) {
    for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
        const Language language = kLanguages[l];
        for (std::size_t r = 0; r < std::size(kReadings); ++r) {
            const Reading& reading = kReadings[r];
            for (std::size_t e = 0; e < std::size(testing::kEnds); ++e) {
                if (!caseRun(l, r, e)) {
                    continue;
                }
                const int end = testing::kEnds[e];
                SCOPED_TRACE(std::string(reading.what) + ", " + testing::endName(end) +
                             (language == Language::French ? ", French" : ", English"));
                runCase(reading, end, language);
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

TEST(EndDuringReading, QuitChosenFromTheMenuActsOnceTheReadingHasReturned) {
    for (std::size_t l = 0; l < std::size(kLanguages); ++l) {
        const Language language = kLanguages[l];
        for (std::size_t r = 0; r < std::size(kReadings); ++r) {
            const Reading& reading = kReadings[r];
            if (blocksTheMainWindow(reading)) {
                continue;
            }
            for (std::size_t e = 0; e < std::size(kMenuEnds); ++e) {
                if (!caseRun(l, r, e)) {
                    continue;
                }
                const int end = kMenuEnds[e];
                SCOPED_TRACE(std::string(reading.what) + ", " + menuEndName(end) +
                             (language == Language::French ? ", French" : ", English"));
                runCase(reading, end, language);
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

// A reading that returns with no end asked: meanwhile Quit is the one entry that can be chosen (a
// menu clicked does not open, its entries are not chosen); the program's own change of an entry is
// kept for after.
TEST(EndDuringReading, WhileAReadingWaitsQuitIsTheOnlyEntryAndTheEntriesComeBackAfter) {
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "French" : "English");
        const testing::SystemRequestsRestored restored;
        EndingProgram run;
        if (language == Language::English) {
            QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);
            run.window->menuEntry(QStringLiteral("Anglais"))->trigger();
            ASSERT_TRUE(switched.wait(5000));
        }
        SounderLink::Intervals intervals;
        intervals.timeoutMs = kTimeOutMs;
        run.sounder.setIntervals(intervals);
        run.state.preferences.echoSounderOffset = 0.5f;
        ASSERT_TRUE(SavePreferences(run.state.paths, run.state.preferences).ok());
        run.makeSerialPort = [] {
            auto made = std::make_unique<ScriptedSerialPort>();
            made->openable = true;
            return made;
        };
        QMenuBar* bar = run.window->menuBar();
        QAction* quit = run.window->menuEntry(QStringLiteral("Fin"));
        // A port active: the entries of the calculators can be chosen before the reading.
        run.window->setPortActive(true);
        QAction* other = run.window->menuEntry(
            language == Language::French ? QStringLiteral("Anglais") : QStringLiteral("French"));
        ASSERT_NE(other, nullptr);
        // The heading of the menu bar under which the other language stands.
        QMenu* languages = nullptr;
        for (QAction* heading : bar->actions()) {
            const std::map<QAction*, bool> under = entriesUnder(heading);
            if (heading->menu() != nullptr && under.count(other) != 0) {
                languages = heading->menu();
            }
        }
        ASSERT_NE(languages, nullptr);
        const std::map<QAction*, bool> before = entriesChoosable(*run.window);
        std::map<QAction*, bool> during;
        bool languagesOpened = false;
        bool quitChosen = true;
        int portRowBefore = -1;
        int portRowAfter = -1;
        QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);

        QTimer watch;
        watch.setInterval(10);
        bool looked = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!run.sounder.readingInFlight() || looked) {
                return;
            }
            looked = true;
            watch.stop();
            during = entriesChoosable(*run.window);
            // A click on the languages' heading opens nothing; Alt and its letter neither.
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->actionGeometry(languages->menuAction()).center());
            languagesOpened = languages->isVisible();
            const QKeySequence letter = QKeySequence::mnemonic(languages->menuAction()->text());
            if (!letter.isEmpty()) {
                QTest::keyClick(run.window.get(), letter[0].key(), Qt::AltModifier);
            }
            languagesOpened = languagesOpened || languages->isVisible();
            // Clicked as the platform hands clicks on, through the main window's window: the
            // heading opens nothing; Quit pressed and released off the bar is not chosen; a click
            // on the port list's first row does not choose its port.
            clickThroughTheWindow(*bar, bar->actionGeometry(languages->menuAction()).center());
            languagesOpened = languagesOpened || languages->isVisible();
            auto* ports = run.window->findChild<QListWidget*>(QStringLiteral("List1"));
            ASSERT_NE(ports, nullptr);
            ASSERT_GT(ports->count(), 1);
            const QPoint firstPort = ports->visualItemRect(ports->item(0)).center();
            QWidget* top = run.window.get();
            QTest::mousePress(top->windowHandle(), Qt::LeftButton, {},
                              bar->mapTo(top, bar->actionGeometry(quit).center()));
            QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {},
                                ports->viewport()->mapTo(top, firstPort));
            quitChosen = endAskedAfterReading();
            portRowBefore = ports->currentRow();
            clickThroughTheWindow(*ports->viewport(), firstPort);
            // The same clicks once the main window's child widgets have windows of their own,
            // each handed to the window of the widget under it: held alike.
            bar->setAttribute(Qt::WA_NativeWindow);
            QWidget* central = run.window->centralWidget();
            ASSERT_NE(bar->windowHandle(), nullptr);
            ASSERT_NE(central->windowHandle(), nullptr);
            QTest::mouseClick(bar->windowHandle(), Qt::LeftButton, {},
                              bar->actionGeometry(languages->menuAction()).center());
            languagesOpened = languagesOpened || languages->isVisible();
            QTest::mouseClick(central->windowHandle(), Qt::LeftButton, {},
                              ports->viewport()->mapTo(central, firstPort));
            portRowAfter = ports->currentRow();
            // The program's own change meanwhile: no port active any more.
            run.window->setPortActive(false);
        });
        watch.start();
        run.window->menuEntry(QStringLiteral("Ofset"))->trigger();
        ASSERT_TRUE(looked) << "the reading did not wait";
        ASSERT_TRUE(QTest::qWaitFor([] { return !readingWaits(); }, kTimeOutMs * 5));
        EXPECT_FALSE(languagesOpened);
        EXPECT_TRUE(switched.isEmpty());
        EXPECT_FALSE(quitChosen);
        EXPECT_NE(portRowBefore, 0);
        EXPECT_EQ(portRowAfter, portRowBefore);
        // During the reading: Quit alone could be chosen.
        int heldCount = 0;
        for (const auto& [entry, choosable] : during) {
            EXPECT_EQ(choosable, entry == quit && before.at(entry))
                << entry->objectName().toStdString();
            heldCount += before.at(entry) && !choosable ? 1 : 0;
        }
        EXPECT_GT(heldCount, 10);
        EXPECT_TRUE(before.at(quit));
        // Afterwards every entry as the program set it: as before, but those of the port.
        const std::map<QAction*, bool> after = entriesChoosable(*run.window);
        EXPECT_NE(after, before);
        run.window->setPortActive(false);
        EXPECT_EQ(after, entriesChoosable(*run.window));
        run.window->setPortActive(true);
        EXPECT_EQ(before, entriesChoosable(*run.window));
    }
}

} // namespace
} // namespace end_during_reading_test
} // namespace zephrune
