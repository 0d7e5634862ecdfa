// The nested loops the windows run (a dialog through the kit's runner, a message box, the colour
// and folder choosers, a wait): no window is deleted while a loop it runs waits, whatever asks
// for its deletion; what closes windows comes once every loop has returned; and the program's end
// ends the loops, the innermost first, before it goes on.
#include "platform/nested_loops.h"

#include "platform/colour_chooser.h"
#include "platform/message_service.h"
#include "platform/qt_message_service.h"
#include "ui/folder_chooser.h"
#include "ui/scripted_services.h"
#include "ui/window_services.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephrune {
namespace nested_loops_test {
namespace {

// A loop a window runs, through its runner, with `inside` called once it waits.
struct LoopKind {
    const char* name;
    std::function<void(QWidget& window, ScriptedServices& services, std::function<void()> inside)>
        run;
};

// Calls `inside` once the loop that starts next waits; the loop then goes on for two more turns,
// in which it handles what was posted meanwhile, and is ended as its user would end it: the modal
// window rejected (Escape), or the wait's loop left.
void whileItWaits(std::function<void()> inside, QEventLoop* wait = nullptr) {
    QTimer::singleShot(0, [inside, wait] {
        ASSERT_GT(nestedLoopsRunning(), 0);
        const QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const QPointer<QEventLoop> loop = wait;
        inside();
        QTimer::singleShot(0, [dialog, loop] {
            QTimer::singleShot(0, [dialog, loop] {
                if (dialog != nullptr) {
                    dialog->reject();
                } else if (loop != nullptr) {
                    loop->quit();
                }
            });
        });
    });
}

const LoopKind kLoops[] = {
    {"a dialog through the runner",
     [](QWidget& window, ScriptedServices& services, std::function<void()> inside) {
         // On the heap, so that a deletion under it fails the test instead of freeing it twice.
         QPointer<QDialog> dialog = new QDialog(&window);
         whileItWaits(inside);
         services.services().run(*dialog);
         delete dialog;
     }},
    {"a message box",
     [](QWidget& window, ScriptedServices&, std::function<void()> inside) {
         QtMessageService messages(nullptr, {});
         MessageRequest request;
         request.text = QStringLiteral("Under way");
         request.owner = &window;
         whileItWaits(inside);
         messages.show(request);
     }},
    {"the colour chooser",
     [](QWidget& window, ScriptedServices&, std::function<void()> inside) {
         QtColourChooser chooser;
         whileItWaits(inside);
         chooser.chooseColour(&window, Qt::red);
     }},
    {"the folder chooser",
     [](QWidget& window, ScriptedServices& services, std::function<void()> inside) {
         QTemporaryDir folder;
         whileItWaits(inside);
         chooseFolder(services.services(), &window, QStringLiteral("Folder"), folder.path(), false);
     }},
    {"a wait for a reading",
     [](QWidget& window, ScriptedServices&, std::function<void()> inside) {
         QEventLoop wait;
         whileItWaits(inside, &wait);
         const NestedLoop loop(&window);
         wait.exec(QEventLoop::ExcludeUserInputEvents);
     }},
};

// What asks for a window's deletion while its loop waits.
struct Deletion {
    const char* name;
    std::function<void(QWidget& window)> ask;
    bool parentGoes = false;
};

const Deletion kDeletions[] = {
    {"closed, deleted on close", [](QWidget& window) { window.close(); }},
    {"deleted later", [](QWidget& window) { window.deleteLater(); }},
    {"its parent deleted later", [](QWidget& window) { window.parentWidget()->deleteLater(); },
     true},
};

TEST(NestedLoops, NoWindowIsDeletedWhileALoopItRunsWaits) {
    for (const LoopKind& loop : kLoops) {
        for (const Deletion& deletion : kDeletions) {
            SCOPED_TRACE(std::string(loop.name) + ", " + deletion.name);
            ScriptedServices services;
            auto* owner = new QWidget;
            auto* window = new QWidget(owner, Qt::Window);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            QPointer<QWidget> kept(window);
            QPointer<QWidget> keptOwner(owner);
            bool asked = false;
            loop.run(*window, services, [&] {
                deletion.ask(*window);
                asked = true;
            });
            EXPECT_TRUE(asked);
            EXPECT_NE(kept, nullptr) << "the window went while its loop waited";
            EXPECT_EQ(nestedLoopsRunning(), 0);
            // Once the loop has returned, the deletion asked for comes.
            EXPECT_TRUE(QTest::qWaitFor([&kept] { return kept == nullptr; }, 5000));
            if (deletion.parentGoes) {
                EXPECT_TRUE(QTest::qWaitFor([&keptOwner] { return keptOwner == nullptr; }, 5000));
            }
            delete keptOwner.data();
        }
    }
}

TEST(NestedLoops, AStepThatClosesWindowsComesOnceEveryLoopHasReturned) {
    ScriptedServices services;
    QWidget context;
    std::vector<std::string> order;
    afterNestedLoops(&context, [&order] { order.push_back("at once"); });
    EXPECT_EQ(order, std::vector<std::string>{"at once"});

    QDialog outer;
    whileItWaits([&] {
        QDialog inner(&outer);
        whileItWaits([&] {
            afterNestedLoops(&context, [&order] {
                EXPECT_EQ(nestedLoopsRunning(), 0);
                order.push_back("first");
            });
            auto gone = std::make_unique<QObject>();
            afterNestedLoops(gone.get(), [&order] { order.push_back("its context gone"); });
            gone.reset();
            afterNestedLoops(&context, [&order] { order.push_back("second"); });
        });
        services.services().run(inner);
        order.push_back("inner returned");
    });
    services.services().run(outer);
    order.push_back("outer returned");
    ASSERT_TRUE(QTest::qWaitFor([&order] { return order.size() == 5; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"at once", "inner returned", "outer returned",
                                               "first", "second"}));
}

// A dialog that refuses Escape (a computation under way, a step back).
class RefusingDialog : public QDialog {
public:
    using QDialog::QDialog;
    int refused = 0;
    void reject() override { ++refused; }
};

TEST(NestedLoops, TheEndEndsTheLoopsInnermostFirstThenGoesOn) {
    ScriptedServices services;
    QWidget window;
    window.show();
    QtMessageService messages(nullptr, {});
    std::vector<std::string> order;
    bool wentOn = false;
    QDialog outer(&window);
    QTimer::singleShot(0, [&] {
        MessageRequest request;
        request.text = QStringLiteral("Under way");
        request.owner = &outer;
        QTimer::singleShot(0, [&] {
            RefusingDialog refusing(&outer);
            QTimer::singleShot(0, [&] {
                endNestedLoops(&window, [&] {
                    EXPECT_EQ(nestedLoopsRunning(), 0);
                    wentOn = true;
                });
                EXPECT_FALSE(wentOn);
            });
            services.services().run(refusing);
            EXPECT_GE(refusing.refused, 1);
            order.push_back("refusing dialog");
            // A dialog its caller opens once it has returned is ended too.
            QDialog next(&outer);
            services.services().run(next);
            order.push_back("next dialog");
        });
        messages.show(request);
        order.push_back("message");
    });
    services.services().run(outer);
    order.push_back("outer dialog");
    EXPECT_FALSE(wentOn);
    EXPECT_TRUE(QTest::qWaitFor([&wentOn] { return wentOn; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"refusing dialog", "next dialog", "message",
                                               "outer dialog"}));
    // With no loop under way, the end goes on at once.
    bool atOnce = false;
    endNestedLoops(&window, [&atOnce] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

} // namespace
} // namespace nested_loops_test
} // namespace zephrune
