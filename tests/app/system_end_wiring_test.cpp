// The system's requests to end the program acted on wherever the start waits: before the main
// window, a message or question under way gives its Escape answer at once (a question is never
// answered Yes) and so does any that follows; once the main window is handed over, any number of
// requests run its exit chain once.
#include "app/system_end_wiring.h"

#include "app/main_window.h"
#include "data/app_state.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "platform/qt_message_service.h"
#include "platform/termination_signals.h"
#include "support/system_requests.h"
#include "ui/scripted_services.h"
#include "ui/window_shell.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <memory>

namespace zephrune {
namespace {

using testing::SystemRequestsRestored;

// The system's requests: a shutdown, a logout, Ctrl+C.
constexpr int kRequests[] = {SIGTERM, SIGHUP, SIGINT};

TEST(SystemEndWiring, BeforeTheMainWindowAQuestionUnderWayIsLeftUnanswered) {
    for (const int signalNumber : kRequests) {
        SCOPED_TRACE(signalNumber);
        // Each round is a new start: no end begun yet.
        forgetProgramEnd();
        const SystemRequestsRestored restored;
        TerminationSignals requests;
        ASSERT_TRUE(requests.installed());
        // Taken, whatever the test program inherited (support/terminal_requests.h): else the
        // question below would wait for ever.
        ASSERT_TRUE(requests.handles(signalNumber));
        SystemEndWiring wiring(requests);
        QtMessageService messages;
        MessageRequest question;
        question.text = QStringLiteral("Take the lock over?");
        question.buttons = MessageButtons::YesNo;
        question.defaultAnswer = MessageAnswer::Yes; // even so, never Yes
        // The request comes while the question waits for its answer: no button's answer.
        QTimer::singleShot(0, qApp, [signalNumber] { ::raise(signalNumber); });
        EXPECT_EQ(messages.show(question), MessageAnswer::NotAsked);
        EXPECT_TRUE(wiring.askedToEnd());
        EXPECT_FALSE(wiring.programEnded());
        EXPECT_EQ(wiring.stoppedStart(1), 0);
        // A message that would follow does not wait either.
        MessageRequest notice;
        notice.text = QStringLiteral("The data folder cannot be made.");
        EXPECT_EQ(messages.show(notice), MessageAnswer::NotAsked);
    }
    // With the loops working again, a start that is not asked to end stops with its own status.
    forgetProgramEnd();
    const SystemRequestsRestored restored;
    TerminationSignals requests;
    const SystemEndWiring wiring(requests);
    EXPECT_FALSE(wiring.askedToEnd());
    EXPECT_EQ(wiring.stoppedStart(1), 1);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);
}

TEST(SystemEndWiring, ABurstOfRequestsEndsTheMainWindowOnce) {
    const SystemRequestsRestored restored;
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    AppState state;
    state.paths = DataPaths::under(data.path());
    ScriptedServices scripted;
    TerminationSignals requests;
    for (const int signalNumber : kRequests) {
        ASSERT_TRUE(requests.handles(signalNumber)) << signalNumber;
    }
    SystemEndWiring wiring(requests);
    auto window = std::make_unique<MainWindow>(state, scripted.services());
    wiring.handOver(*window);
    QSignalSpy ended(&window->shell(), &WindowShell::programEnded);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(::raise(kRequests[i % std::size(kRequests)]), 0);
    }
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_TRUE(wiring.askedToEnd());
    EXPECT_TRUE(wiring.programEnded());
    // Every request read: still one end.
    for (int round = 0; round < 200; ++round) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ended.count(), 1);
    // No question: nobody may be there to answer it at a shutdown.
    EXPECT_TRUE(scripted.messages.requests().empty());
    window.reset();
}

} // namespace
} // namespace zephrune
