#include "platform/message_lines.h"
#include "platform/nested_loops.h"
#include "platform/qt_message_service.h"
#include "platform/scripted_message_service.h"
#include "platform/title_bar.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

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

// Whether the code that holds a service of type `Service` can reach its box without `show`.
template <typename Service>
constexpr bool kAskReachable = requires(Service& service, const MessageRequest& request) {
    service.ask(request);
};
template <typename Service>
constexpr bool kShowReachable = requires(Service& service, const MessageRequest& request) {
    service.show(request);
};

// `show` is the one way to a box: no holder of a service, the base or a concrete one, calls its
// `ask`, so that none passes by the end's refusal.
TEST(MessageService, ShowIsTheOneWayToABox) {
    EXPECT_FALSE(kAskReachable<MessageService>);
    EXPECT_FALSE(kAskReachable<QtMessageService>);
    EXPECT_FALSE(kAskReachable<ScriptedMessageService>);
    EXPECT_TRUE(kShowReachable<MessageService>);
    EXPECT_TRUE(kShowReachable<QtMessageService>);
    EXPECT_TRUE(kShowReachable<ScriptedMessageService>);
}

// A test's own service that wraps the scripted one, and a box the program's end finds waiting
// (the end begins while the wrapper's `ask` runs, as at a system's request): the box, asked
// before the end, is recorded and answers NotAsked, over every set of buttons (the wrapper is
// given the box's Escape answer, as the end closes a real box), and the answer queued for it stays
// in the queue; a box the end does not meet gets its queued answer.
TEST(ScriptedMessageService, ABoxTheEndFindsWaitingAnswersNotAsked) {
    class Wrapper : public MessageService {
    public:
        explicit Wrapper(ScriptedMessageService& scripted) : m_scripted(scripted) {}
        bool endWhileWaiting = false;
        MessageAnswer given = MessageAnswer::NotAsked;

    protected:
        MessageAnswer ask(const MessageRequest& request) override {
            if (endWhileWaiting) {
                beginProgramEnd();
            }
            given = m_scripted.answerWaitingBox(request);
            return given;
        }

    private:
        ScriptedMessageService& m_scripted;
    };
    struct Case {
        MessageButtons buttons;
        MessageAnswer queued;
        MessageAnswer escape; // as a box closed with Escape answers
    };
    const Case cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Ok, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageAnswer::Yes, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageAnswer::No, MessageAnswer::Cancel},
        {MessageButtons::RetryCancel, MessageAnswer::Retry, MessageAnswer::Cancel},
        {MessageButtons::AbortRetryIgnore, MessageAnswer::Ignore, MessageAnswer::Abort},
    };
    for (const Case& c : cases) {
        for (const bool endWhileWaiting : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.buttons)) +
                         (endWhileWaiting ? ", the end comes" : ", no end"));
            forgetProgramEnd();
            ScriptedMessageService scripted;
            scripted.queue(c.queued);
            Wrapper messages(scripted);
            messages.endWhileWaiting = endWhileWaiting;
            MessageRequest request;
            request.buttons = c.buttons;
            request.text = QStringLiteral("Replace the file?");
            EXPECT_EQ(messages.show(request), endWhileWaiting ? MessageAnswer::NotAsked : c.queued);
            EXPECT_EQ(messages.given, endWhileWaiting ? c.escape : c.queued);
            ASSERT_EQ(scripted.requests().size(), 1u);
            EXPECT_EQ(scripted.requests()[0].text, request.text);
            EXPECT_EQ(scripted.pending(), endWhileWaiting ? 1u : 0u);
            EXPECT_EQ(scripted.unexpected(), 0);
        }
    }
    forgetProgramEnd();
}

// The scripted service tells which button a box had as default, as the real box would make it:
// the request's default answer when it is one of the box's buttons, the first button otherwise.
TEST(ScriptedMessageService, TellsTheDefaultButtonOfEachBox) {
    struct Case {
        MessageButtons buttons;
        MessageAnswer defaultAnswer;
        MessageAnswer enter;
    };
    const Case cases[] = {
        {MessageButtons::OkCancel, MessageAnswer::Cancel, MessageAnswer::Cancel},
        {MessageButtons::OkCancel, MessageAnswer::Ok, MessageAnswer::Ok},
        {MessageButtons::YesNo, MessageAnswer::No, MessageAnswer::No},
        {MessageButtons::YesNo, MessageAnswer::Ok, MessageAnswer::Yes}, // Ok is no button here
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel, MessageAnswer::Cancel},
        {MessageButtons::RetryCancel, MessageAnswer::Ok, MessageAnswer::Retry},
        {MessageButtons::AbortRetryIgnore, MessageAnswer::Ignore, MessageAnswer::Ignore},
        {MessageButtons::Ok, MessageAnswer::Cancel, MessageAnswer::Ok},
    };
    ScriptedMessageService messages;
    for (const Case& c : cases) {
        MessageRequest request;
        request.buttons = c.buttons;
        request.defaultAnswer = c.defaultAnswer;
        messages.show(request);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(messages.enterAnswer(i), cases[i].enter) << i;
    }
}

// A box that names no title of its own takes the program's name; the version texts are the
// name and the version as the about box and the window titles show them.
TEST(MessageRequest, TakesTheProgramsNameAsTitleByDefault) {
    EXPECT_EQ(MessageRequest().title, QStringLiteral("Zephrune"));
    EXPECT_EQ(QString(kProgramVersion), QStringLiteral("7.00"));
    EXPECT_EQ(QString(kProgramVersionTitle), QStringLiteral("Zephrune 7.00"));
    EXPECT_EQ(programVersionLine(), QStringLiteral("Zephrune ver 7.00"));
    EXPECT_EQ(programWindowTitle(QStringLiteral("Daily Tide Graph")),
              QStringLiteral(" Zephrune 7.00 : Daily Tide Graph"));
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

// F1 opens the box's help topic and leaves the box open, as its Help button does: the first-start
// question tells the user to strike F1.
TEST(QtMessageService, F1OpensTheHelpTopic) {
    std::vector<int> opened;
    QtMessageService service(nullptr, [&](int topic) { opened.push_back(topic); });
    MessageRequest request;
    request.title = "Zephrune";
    request.text = "To access the online help strike the key F1.";
    request.buttons = MessageButtons::OkCancel;
    request.helpTopic = 971;
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog)) {
            dialog->reject(); // the test fails on the answer, without waiting
            return;
        }
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                        Qt::Key_F1);
        stillOpen = dialog->isVisible();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(service.show(request), MessageAnswer::Ok);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(opened, std::vector<int>{971});
}

// The lines of the box as shown: the refusal's first line, set off by 32 blanks, shows whole on
// one line; the long paragraphs break at blanks.
TEST(QtMessageService, TheRefusalsFirstLineShowsWhole) {
    QtMessageService service;
    MessageRequest request;
    request.title = "Unknown printer";
    request.text = QString(32, QLatin1Char(' ')) + "THE PROGRAM DETECTED AN ERROR.\n \n \n" +
                   "      This indicates either that the selected printer is not recognized by "
                   "the software, or that it is not correctly connected.\n \n" +
                   "      Please check that the printer is correctly connected, or select another "
                   "printer in the list.";
    QStringList shown;
    bool wrapsItself = true;
    int room = 0;
    int widest = 0;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->text().contains("PROGRAM")) {
                    shown = label->text().split('\n');
                    wrapsItself = label->wordWrap();
                    room = label->contentsRect().width();
                    for (const QString& line : shown) {
                        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
                    }
                }
            }
            dialog->accept();
        }
    });
    service.show(request);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[0].trimmed(), "THE PROGRAM DETECTED AN ERROR.");
    EXPECT_GT(shown.size(), 6); // the long paragraphs took more than one line each
    // The lines shown are the box's own: the label breaks none of them again.
    EXPECT_FALSE(wrapsItself);
    EXPECT_LE(widest, room);
}

// Line breaking at any width: no line begins with a blank, no time "07 : 00" is split, no
// punctuation mark stands at the head of a line, and every word stays in order.
TEST(MessageLines, BreaksOnlyWhereABlankMayBreak) {
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    const QFontMetrics metrics(font);
    const QString texts[] = {
        "You have to specify the tidal currents map corresponding to HW+07 : 00 by clicking 'Add "
        "the map' before include it in the selection !",
        "Une carte de courant correspondant à PM+07 heures 00 est déjà enregistrée. Voulez-vous la "
        "remplacer ?",
        QString(32, QLatin1Char(' ')) + "THE PROGRAM DETECTED AN ERROR.",
        "Vous êtes sur le point de supprimer « Brest » : voulez-vous poursuivre ?",
    };
    for (const QString& text : texts) {
        for (int width = 40; width <= 700; width += 7) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
            const QStringList lines = messageLines(text, metrics, width);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                EXPECT_FALSE(lines[i].startsWith(' '));
            }
            if (lines.size() > 1 && metrics.horizontalAdvance(QString(32, ' ')) > width / 4) {
                EXPECT_FALSE(lines[0].startsWith(' '));
            }
            for (const QString& line : lines) {
                for (const char* head : {":", "!", "?", "\u00bb"}) {
                    EXPECT_FALSE(line.startsWith(QString::fromUtf8(head)));
                }
                EXPECT_FALSE(line.endsWith(QString::fromUtf8("\u00ab")));
                EXPECT_FALSE(line.endsWith("HW+07") || line.endsWith("HW+07 :"));
            }
            EXPECT_EQ(lines.join(' ').simplified(), text.simplified());
        }
    }
}

// The times of the atlas messages and of the calculations stay whole on one line at any width
// where they fit: the offsets from high water in both languages, and a time of day in hours and
// minutes.
TEST(MessageLines, TimesStayWhole) {
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    const char* const times[] = {
        "HW+07 : 00",       "HW- 07 : 30",      "HW - 07 : 30", "PM+ 7heures 00",
        "PM -  7heures 30", "PM- 07 heures 00", "15 heures 33", "13 h 33",
    };
    for (const char* time : times) {
        const QString whole = QString::fromUtf8(time).simplified();
        const QString text = QStringLiteral("Please perform this operation for the map "
                                            "corresponding to %1 before you go on.")
                                 .arg(QString::fromUtf8(time));
        for (int width = metrics.horizontalAdvance(QString::fromUtf8(time)); width <= 500;
             width += 3) {
            SCOPED_TRACE(std::string(time) + " at " + std::to_string(width));
            const QStringList lines = messageLines(text, metrics, width);
            bool shownWhole = false;
            for (const QString& line : lines) {
                shownWhole = shownWhole || line.simplified().contains(whole);
            }
            EXPECT_TRUE(shownWhole) << lines.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

// A line fits its width unless one unbreakable group is wider; blanks-only paragraphs are empty
// lines; CR, CR LF and LF all end a paragraph.
TEST(MessageLines, ParagraphsAndWidths) {
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString text = "Path/File access error !\r\rMake sure that the drive is not full or "
                         "write-protected.\r\n \nDone.";
    const int width = metrics.horizontalAdvance("Make sure that the drive is");
    const QStringList lines = messageLines(text, metrics, width);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "Path/File access error !");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Make sure that the drive is");
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    }
    EXPECT_EQ(lines.back(), "Done.");
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(
        messageTextWidth(text, metrics, 10000),
        metrics.horizontalAdvance("Make sure that the drive is not full or write-protected."));
    EXPECT_EQ(messageTextWidth(text, metrics, 100), 100);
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
        {MessageButtons::YesNo, MessageAnswer::Ok}, // no such button: the first one, Yes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons) * 10 + static_cast<int>(c.defaultAnswer));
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
        EXPECT_EQ(service.show(request), enterAnswerOf(request));
        EXPECT_TRUE(closedByEnter);
    }
}

} // namespace
} // namespace zephrune
