// The program's end while a window reads an echo sounder that sends nothing (switched off, its
// cable out): on the real main window with every area installed, the sounder's line a silent
// scripted port, whose reading would wait for its 4 s time-out. Whatever the reading (the anchoring
// window's, the sounder offset dialog's as it opens, the same dialog's Read button) and whatever
// the end (SIGTERM, SIGINT, SIGHUP, Quit, the close box of the main window, a second signal after
// the first), the reading ends as the end begins: the program ends within 2 s, the port is closed,
// nothing is told or asked of the reading that did not come (no message, not even on the log),
// and every file of the data folder keeps its bytes.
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
#include "support/system_requests.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace zephrune {
namespace end_during_reading_test {
namespace {

using testing::EndingProgram;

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

void runCase(const Reading& reading, int end) {
    // The process's loops and signals as they were, once the system's request has ended them.
    const testing::SystemRequestsRestored restored;
    testing::UnaskedLog log;
    EndingProgram run;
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
    QElapsedTimer sinceEnd;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!run.sounder.readingInFlight() || nestedLoopsRunning() == 0 || sinceEnd.isValid()) {
            return;
        }
        watch.stop();
        sinceEnd.start();
        testing::askTheEnd(run, end);
    });
    watch.start();
    reading.start(run, port);
    ASSERT_TRUE(sinceEnd.isValid()) << "the reading did not wait";
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, testing::kEndBoundMs * 5));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_LE(sinceEnd.elapsed(), testing::kEndBoundMs);
    EXPECT_EQ(nestedLoopsRunning(), 0);
    // The reading ended with the port closed.
    EXPECT_FALSE(run.sounder.readingInFlight());
    EXPECT_FALSE(run.sounder.portOpen());
    // Nothing was told of the reading that did not come, nor asked.
    EXPECT_EQ(run.messages.askedAfterEnd, 0);
    EXPECT_EQ(run.dialogsAfterEnd, 0);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();
    const QStringList differ =
        testing::changedFiles(before, testing::treeSnapshot(run.folder.path()));
    EXPECT_TRUE(differ.isEmpty()) << differ.join(QStringLiteral(", ")).toStdString();
}

TEST(EndDuringReading, TheReadingEndsAsTheEndBeginsAndNothingFollowsIt) {
    for (const Reading& reading : kReadings) {
        for (const int end : testing::kEnds) {
            SCOPED_TRACE(std::string(reading.what) + ", " + testing::endName(end));
            runCase(reading, end);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

} // namespace
} // namespace end_during_reading_test
} // namespace zephrune
