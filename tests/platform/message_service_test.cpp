#include "platform/qt_message_service.h"
#include "platform/scripted_message_service.h"
#include "platform/title_bar.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST(ScriptedMessageService, AnswersFromItsQueueAndCountsUnscriptedBoxes) {
    ScriptedMessageService messages;
    messages.queue(MessageAnswer::Yes);
    MessageRequest request;
    request.buttons = MessageButtons::YesNo;
    request.text = "Delete?";
    EXPECT_EQ(messages.show(request), MessageAnswer::Yes);
    EXPECT_EQ(messages.show(request), MessageAnswer::No); // nothing queued: escape answer
    EXPECT_EQ(messages.unexpected(), 1);
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_EQ(messages.requests()[0].text, "Delete?");
}

// The Help button opens the topic and leaves the box open; the box then closes on OK.
TEST(QtMessageService, HelpButtonDoesNotCloseTheBox) {
    std::vector<int> opened;
    QtMessageService service(nullptr, [&](int topic) { opened.push_back(topic); });
    MessageRequest request;
    request.title = "Zephrune";
    request.text = "Field out of range";
    request.helpTopic = 42;

    // The callback records what it finds; the test asserts once the box is closed.
    bool dialogFound = false;
    int stillOpenAfterHelp = 0;
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        dialogFound = dialog != nullptr;
        if (dialog == nullptr) {
            return;
        }
        auto* box = dialog->findChild<QDialogButtonBox*>();
        box->button(QDialogButtonBox::Help)->click();
        stillOpenAfterHelp = dialog->isVisible() ? 1 : 0;
        box->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(service.show(request), MessageAnswer::Ok);
    ASSERT_TRUE(dialogFound);
    EXPECT_EQ(stillOpenAfterHelp, 1);
    EXPECT_EQ(opened, std::vector<int>{42});
}

// A box with a short text is still wide enough for its title: window managers cut a title that
// does not fit in its middle ("Zephr… e 7.00").
TEST(QtMessageService, TheTitleShowsWholeHoweverShortTheText) {
    const char* const titles[] = {"Zephrune", "Zephrune 7.00",
                                  " Zephrune 7.00 : Importation d'un annuaire de ports"};
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        QtMessageService service;
        MessageRequest request;
        request.title = QString::fromUtf8(title);
        request.text = QStringLiteral("Ok.");
        request.icon = MessageIcon::None;
        int width = 0;
        QTimer::singleShot(0, [&width] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                width = dialog->width();
                dialog->accept();
            }
        });
        service.show(request);
        EXPECT_GE(width, titleBarWidth(request.title));
    }
}

// A box asked for by a window stands over that window (the active one), not over the window
// that owns the box, so that the window manager keeps the asking window above the owner's while
// the box shows (tests/desktop checks the stacking where a display is at hand).
TEST(QtMessageService, ABoxStandsOverTheWindowThatAsksForIt) {
    QWidget owner;
    owner.show();
    QWidget calculator(&owner, Qt::Window);
    calculator.show();
    calculator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&calculator));
    QtMessageService service(&owner);
    MessageRequest request;
    request.title = QStringLiteral("Zephrune");
    request.text = QStringLiteral("The end date must follow the start date.");
    QWindow* over = nullptr;
    QTimer::singleShot(0, [&over] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            over = dialog->windowHandle()->transientParent();
            dialog->accept();
        }
    });
    service.show(request);
    EXPECT_EQ(over, calculator.windowHandle());
}

TEST(QtMessageService, EscapeGivesTheCancelAnswer) {
    QtMessageService service;
    MessageRequest request;
    request.buttons = MessageButtons::YesNoCancel;
    QTimer::singleShot(50, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    });
    EXPECT_EQ(service.show(request), MessageAnswer::Cancel);
}

// Enter answers with the box's default button, whatever the order of the buttons: a box that
// asks before deleting or replacing has Cancel (or No) as default, so that Enter deletes nothing.
TEST(QtMessageService, EnterGivesTheDefaultAnswer) {
    struct Case {
        MessageButtons buttons;
        MessageAnswer defaultAnswer;
    };
    const Case cases[] = {
        {MessageButtons::OkCancel, MessageAnswer::Cancel},
        {MessageButtons::OkCancel, MessageAnswer::Ok},
        {MessageButtons::YesNo, MessageAnswer::No},
        {MessageButtons::YesNo, MessageAnswer::Yes},
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.defaultAnswer));
        QtMessageService service(nullptr, [](int) {});
        MessageRequest request;
        request.title = QStringLiteral("Zephrune");
        request.text = QStringLiteral("Do you want to continue the operation?");
        request.buttons = c.buttons;
        request.defaultAnswer = c.defaultAnswer;
        request.helpTopic = 940;
        bool closedByEnter = false;
        QTimer::singleShot(0, [&closedByEnter] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !QTest::qWaitForWindowActive(dialog)) {
                return;
            }
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus != nullptr ? focus : dialog, Qt::Key_Return);
            closedByEnter = !dialog->isVisible();
            if (!closedByEnter) {
                dialog->reject();
            }
        });
        EXPECT_EQ(service.show(request), c.defaultAnswer);
        EXPECT_TRUE(closedByEnter);
    }
}

} // namespace
} // namespace zephrune
