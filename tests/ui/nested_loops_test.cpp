// The nested loops the windows run (a dialog through the kit's runner, a message box, the colour
// and folder choosers, a wait): no window is deleted while a loop it runs waits, whatever asks
// for its deletion; what closes windows comes once every loop has returned; and the program's end
// ends the loops, the innermost first, before it goes on.
#include "platform/nested_loops.h"

#include "platform/colour_chooser.h"
#include "platform/message_service.h"
#include "platform/qt_message_service.h"
#include "platform/scripted_message_service.h"
#include "ui/folder_chooser.h"
#include "ui/password_prompt.h"
#include "ui/scripted_services.h"
#include "ui/window_services.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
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

// The lines the program writes to its log while it lives.
class LogLines {
public:
    LogLines() { m_previous = qInstallMessageHandler(&LogLines::keep); }
    ~LogLines() {
        qInstallMessageHandler(m_previous);
        lines().clear();
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    static QStringList& lines() {
        static QStringList kept;
        return kept;
    }
    bool contains(const QString& text) const {
        return std::any_of(lines().cbegin(), lines().cend(),
                           [&text](const QString& line) { return line.contains(text); });
    }

private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text) {
        lines().push_back(text);
    }
    QtMessageHandler m_previous = nullptr;
};

// Watches for a modal window other than `allowed` (a box or a dialog a question opened): it is
// counted and rejected, so that a test that fails never waits for a person.
class QuestionWatch {
public:
    explicit QuestionWatch(const QWidget* allowed = nullptr) : m_allowed(allowed) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal != nullptr && modal != m_allowed) {
                ++m_asked;
                modal->done(QDialog::Rejected);
            }
        });
        m_timer.start();
    }
    int asked() const { return m_asked; }

private:
    const QWidget* m_allowed;
    QTimer m_timer;
    int m_asked = 0;
};

TEST(NestedLoops, OnceTheEndHasBegunNothingAsksAPersonAndWhatWouldHaveBeenAskedIsLogged) {
    ScriptedServices services;
    QWidget window;
    window.show();
    const LogLines log;
    const QuestionWatch watch;
    beginProgramEnd();

    // The runner: the dialog does not open, Rejected.
    bool opened = false;
    services.runDialog = [&opened](QDialog&) {
        opened = true;
        return int(QDialog::Accepted);
    };
    QDialog dialog(&window);
    dialog.setWindowTitle(QStringLiteral("Export choices"));
    EXPECT_EQ(services.services().run(dialog), int(QDialog::Rejected));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(log.contains(QStringLiteral("Export choices")));

    // The message service, scripted or real: nothing shown, and an answer no button gives, a lone
    // Ok box's included.
    for (const MessageButtons buttons :
         {MessageButtons::Ok, MessageButtons::OkCancel, MessageButtons::YesNo,
          MessageButtons::YesNoCancel, MessageButtons::RetryCancel,
          MessageButtons::AbortRetryIgnore}) {
        MessageRequest request;
        request.text = QStringLiteral("Do you still keep these settings ?");
        request.buttons = buttons;
        services.messages.queue(MessageAnswer::Yes);
        EXPECT_EQ(services.messages.show(request), MessageAnswer::NotAsked);
        QtMessageService real(nullptr, {});
        EXPECT_EQ(real.show(request), MessageAnswer::NotAsked);
        const std::vector<MessageAnswer> given = answersOf(buttons);
        EXPECT_EQ(std::find(given.begin(), given.end(), MessageAnswer::NotAsked), given.end());
    }
    EXPECT_TRUE(services.messages.requests().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("Do you still keep these settings ?")));

    // The password prompt, the colour chooser, the folder chooser and a popup menu.
    services.passwordPrompt.queue(QStringLiteral("secret"));
    EXPECT_FALSE(services.passwordPrompt.checkPassword(
        &window, Language::English, MakePasswordDigest(QStringLiteral("secret"))));
    EXPECT_EQ(services.passwordPrompt.asked(), 0);
    QtColourChooser colours;
    EXPECT_EQ(colours.chooseColour(&window, Qt::red), QColor(Qt::red));
    QTemporaryDir folder;
    EXPECT_TRUE(
        chooseFolder(services.services(), &window, QStringLiteral("Folder"), folder.path(), false)
            .isEmpty());
    QMenu menu(&window);
    menu.addAction(QStringLiteral("Copy"));
    EXPECT_EQ(runPopupMenu(menu, QPoint(10, 10)), nullptr);

    EXPECT_EQ(watch.asked(), 0);
    EXPECT_EQ(nestedLoopsRunning(), 0);
    forgetProgramEnd();
}

// A dialog whose Escape asks a question first, as the margins and printer pages do: through the
// message service, or through a dialog of its own; it goes only when the answer lets it.
class AskingDialog : public QDialog {
public:
    AskingDialog(const WindowServices& services, bool withDialog, QWidget* parent)
        : QDialog(parent), m_services(services), m_withDialog(withDialog) {}
    int asked = 0;
    void reject() override {
        ++asked;
        bool leave = false;
        if (m_withDialog) {
            QDialog question(this);
            question.setWindowTitle(QStringLiteral("Keep the margins?"));
            leave = m_services.run(question) == QDialog::Accepted;
        } else {
            MessageRequest request;
            request.text = QStringLiteral("One of the margins is equal to zero.");
            request.buttons = MessageButtons::OkCancel;
            leave = m_services.messages.show(request) == MessageAnswer::Ok;
        }
        if (leave) {
            QDialog::reject();
        }
    }

private:
    WindowServices m_services;
    bool m_withDialog;
};

TEST(NestedLoops, TheEndEndsADialogWhoseEscapeAsksAQuestionWithoutAskingIt) {
    for (const bool withDialog : {false, true}) {
        SCOPED_TRACE(withDialog ? "its Escape opens a dialog" : "its Escape opens a message");
        ScriptedServices services;
        QtMessageService messages(nullptr, {});
        const WindowServices real{
            messages,           services.help,           services.clock,
            services.clipboard, services.passwordPrompt, services.colourChooser,
            DialogRunner{}};
        QWidget window;
        window.show();
        const LogLines log;
        AskingDialog dialog(real, withDialog, &window);
        const QuestionWatch watch(&dialog);
        bool ended = false;
        bool stepAfterLoop = false;
        QTimer::singleShot(0, [&] {
            beginProgramEnd();
            endNestedLoops(&window, [&ended] { ended = true; });
        });
        real.run(dialog);
        // The step that waited on the loop sees the end and stops there.
        stepAfterLoop = !programEndBegun();
        EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended; }, 5000));
        EXPECT_GE(dialog.asked, 1);
        EXPECT_EQ(watch.asked(), 0) << "a question opened once the end had begun";
        EXPECT_FALSE(stepAfterLoop);
        EXPECT_TRUE(log.contains(withDialog ? QStringLiteral("Keep the margins?")
                                            : QStringLiteral("equal to zero")));
        forgetProgramEnd();
    }
}

TEST(NestedLoops, APopupMenuCountsAsALoopQtsOwnToo) {
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A menu run as Qt's own widgets run theirs (a scroll bar's context menu), not through the kit.
    QMenu menu(&window);
    menu.addAction(QStringLiteral("Scroll here"));
    std::vector<std::string> order;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [&] {
            EXPECT_GT(nestedLoopsRunning(), 0);
            afterNestedLoops(&window, [&order] { order.push_back("step"); });
            EXPECT_TRUE(order.empty());
            menu.close();
        });
    });
    menu.exec(window.mapToGlobal(QPoint(5, 5)));
    order.push_back("menu returned");
    ASSERT_TRUE(QTest::qWaitFor([&order] { return order.size() == 2; }, 5000));
    EXPECT_EQ(order, (std::vector<std::string>{"menu returned", "step"}));

    // Once the end has begun, such a menu closes as it opens.
    const LogLines log;
    beginProgramEnd();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool forced = false;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        forced = true;
        menu.close();
    });
    watchdog.start(5000);
    EXPECT_EQ(menu.exec(window.mapToGlobal(QPoint(5, 5))), nullptr);
    EXPECT_FALSE(forced) << "the menu waited for a person at the end";
    forgetProgramEnd();
}

TEST(NestedLoops, AWindowIsDeletedOnlyOnceTheDialogItRunsOnTheStackHasReturned) {
    ScriptedServices services;
    QPointer<QWidget> window = new QWidget;
    bool asked = false;
    {
        // On the stack, a child of the window, as the atlas viewer's zoom dialog is.
        QDialog zoom(window.data());
        QTimer::singleShot(0, [&] {
            deleteWhenLoopsEnd(window.data());
            asked = true;
            EXPECT_NE(window, nullptr);
            zoom.reject();
        });
        services.services().run(zoom);
        EXPECT_TRUE(asked);
        EXPECT_NE(window, nullptr) << "the window went while its dialog ran";
    }
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window == nullptr; }, 5000));
    // With no loop, at once.
    QPointer<QWidget> other = new QWidget;
    deleteWhenLoopsEnd(other.data());
    EXPECT_EQ(other, nullptr);
}

TEST(NestedLoops, ARunPostedByHandDoesNothingOnceTheEndHasBegun) {
    QObject context;
    int ran = 0;
    postUnlessEnding(&context, [&ran] { ++ran; });
    ASSERT_TRUE(QTest::qWaitFor([&ran] { return ran == 1; }, 5000));
    postUnlessEnding(&context, [&ran] { ++ran; });
    beginProgramEnd();
    bool turned = false;
    QTimer::singleShot(0, [&turned] { turned = true; });
    ASSERT_TRUE(QTest::qWaitFor([&turned] { return turned; }, 5000));
    EXPECT_EQ(ran, 1);
    forgetProgramEnd();
}

} // namespace
} // namespace nested_loops_test
} // namespace zephrune
