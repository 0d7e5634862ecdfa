// The kit's run after the event: a run asked for by a widget's own handler comes once the handler
// has returned, one at a time, never over another modal window and never while the program ends.
#include "ui/run_after_event.h"

#include "platform/nested_loops.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zephrune {
namespace run_after_event_test {
namespace {

// A widget whose mouse press asks for a run, as a chart box asks for its zoom dialog.
class ClickedBox : public QWidget {
public:
    explicit ClickedBox(QWidget* parent = nullptr) : QWidget(parent), m_dialog(this) {}
    int runs = 0;
    bool ranInsideHandler = false;
    bool lastPostTaken = false;
    std::function<void()> insideRun;
    RunAfterEvent& dialog() { return m_dialog; }

protected:
    void mousePressEvent(QMouseEvent*) override {
        m_inHandler = true;
        lastPostTaken = m_dialog.post([this] {
            ranInsideHandler = ranInsideHandler || m_inHandler;
            ++runs;
            if (insideRun) {
                insideRun();
            }
        });
        m_inHandler = false;
    }

private:
    RunAfterEvent m_dialog;
    bool m_inHandler = false;
};

// Lets the event loop run what is posted now.
void letPostsRun() {
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 5000));
    QCoreApplication::processEvents();
}

TEST(RunAfterEvent, RunsOnceTheHandlerHasReturned) {
    ClickedBox box;
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.lastPostTaken);
    EXPECT_EQ(box.runs, 0);
    EXPECT_TRUE(box.dialog().pending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.runs == 1; }, 5000));
    EXPECT_FALSE(box.ranInsideHandler);
    EXPECT_FALSE(box.dialog().pending());
    EXPECT_FALSE(box.dialog().busy());
}

TEST(RunAfterEvent, OneAtATimeWhileWaitingAndWhileRunning) {
    ClickedBox box;
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::mouseClick(&box, Qt::LeftButton); // while the first waits: dropped
    EXPECT_FALSE(box.lastPostTaken);
    bool takenWhileRunning = true;
    box.insideRun = [&] {
        EXPECT_TRUE(box.dialog().busy());
        EXPECT_FALSE(box.dialog().pending());
        QTest::mouseClick(&box, Qt::LeftButton); // while the first runs: dropped
        takenWhileRunning = box.lastPostTaken;
    };
    letPostsRun();
    letPostsRun();
    EXPECT_EQ(box.runs, 1);
    EXPECT_FALSE(takenWhileRunning);
    // Once done, a new click asks again.
    box.insideRun = nullptr;
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.lastPostTaken);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.runs == 2; }, 5000));
}

TEST(RunAfterEvent, NothingOverAnotherModalWindow) {
    QWidget top;
    auto* box = new ClickedBox(&top);
    top.show();
    QDialog other;
    other.setModal(true);
    QTest::mouseClick(box, Qt::LeftButton);
    other.show(); // a modal window comes up before the run
    ASSERT_EQ(QApplication::activeModalWidget(), &other);
    letPostsRun();
    EXPECT_EQ(box->runs, 0);
    EXPECT_FALSE(box->dialog().busy()); // dropped, not kept for later
    other.hide();
    letPostsRun();
    EXPECT_EQ(box->runs, 0);
    // With no other modal window a click asks again.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->runs == 1; }, 5000));
}

TEST(RunAfterEvent, RunsOverTheModalWindowItBelongsTo) {
    // A box of a modal window (the colour window's boxes) opens its dialog over that window.
    QDialog window;
    window.setModal(true);
    auto* box = new ClickedBox(&window);
    window.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &window);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->runs == 1; }, 5000));
}

TEST(RunAfterEvent, NothingWhileTheProgramEnds) {
    QWidget main;
    QWidget middle(&main);
    auto* box = new ClickedBox(&middle);
    EXPECT_FALSE(isProgramEnding(*box));
    QTest::mouseClick(box, Qt::LeftButton);
    beginProgramEnd(); // the end begins before the run
    EXPECT_TRUE(isProgramEnding(*box));
    EXPECT_TRUE(isProgramEnding(middle));
    letPostsRun();
    EXPECT_EQ(box->runs, 0);
    QTest::mouseClick(box, Qt::LeftButton);
    letPostsRun();
    EXPECT_EQ(box->runs, 0);
    // Whatever window a widget is in: the end is the program's.
    ClickedBox alone;
    EXPECT_TRUE(isProgramEnding(alone));
    // A new program in the same process: the runs come again.
    forgetProgramEnd();
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->runs == 1; }, 5000));
}

TEST(RunAfterEvent, ARunOfADestroyedOwnerNeverComes) {
    int runs = 0;
    auto owner = std::make_unique<QWidget>();
    auto* dialog = new RunAfterEvent(owner.get());
    EXPECT_TRUE(dialog->post([&runs] { ++runs; }));
    owner.reset();
    letPostsRun();
    EXPECT_EQ(runs, 0);
}

// A run that calls an object other than its owner (the port lists, which go before the main
// window's controls) comes only while both exist, whichever goes first.
TEST(RunAfterEvent, ARunComesOnlyWhileItsOwnerAndItsContextExist) {
    enum class Gone { Nothing, Context, Owner };
    for (const Gone gone : {Gone::Nothing, Gone::Context, Gone::Owner}) {
        SCOPED_TRACE(static_cast<int>(gone));
        int runs = 0;
        auto owner = std::make_unique<QWidget>();
        auto context = std::make_unique<QObject>();
        QPointer<RunAfterEvent> dialog = new RunAfterEvent(owner.get(), context.get());
        EXPECT_EQ(dialog->parent(), context.get());
        EXPECT_TRUE(dialog->post([&runs] { ++runs; }));
        if (gone == Gone::Context) {
            context.reset();
            EXPECT_TRUE(dialog.isNull()); // it goes with its context
        } else if (gone == Gone::Owner) {
            owner.reset();
            EXPECT_FALSE(dialog.isNull());
        }
        letPostsRun();
        EXPECT_EQ(runs, gone == Gone::Nothing ? 1 : 0);
    }
}

TEST(RunAfterEvent, ARunThatDestroysItsOwnerEndsCleanly) {
    auto* owner = new QWidget;
    QPointer<QWidget> watched(owner);
    auto* dialog = new RunAfterEvent(owner);
    EXPECT_TRUE(dialog->post([owner] { delete owner; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 5000));
}

} // namespace
} // namespace run_after_event_test
} // namespace zephrune
