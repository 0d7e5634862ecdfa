// A stored password is changed only by someone who gives it, however the first start ends: on the
// real main window with every area installed, the first start's windows (the language window, the
// splash, the printer question, the data notice, the offer to create a password and each box it
// shows) are each ended at the instant they wait by each end (SIGTERM, SIGINT, SIGHUP, Quit, a
// second signal), then the program starts again on the same data folder, where a person would
// type a new password into any offer. Once a password is stored (its box "now protected" showing
// as the end came) the next start offers nothing, the stored password opens the protected
// commands and no other does; a password given up leaves the commands open, with no offer; an end
// before anything is stored brings the offer back, and what it then stores holds.
#include "app/language_window.h"
#include "app/main_window.h"
#include "app/password_windows.h"
#include "app/splash_window.h"
#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/help_topics.h"
#include "platform/nested_loops.h"
#include "support/end_table.h"
#include "support/ending_program.h"
#include "support/first_start_password.h"
#include "support/system_requests.h"
#include "ui/commands.h"
#include "ui/window_shell.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <tuple>

namespace zephrune {
namespace first_start_end_test {
namespace {

using testing::kQuit;
using testing::kSecondSignal;

// Every modal window of the first start blocks the main window's close box.
constexpr int kEnds[] = {SIGTERM, SIGINT, SIGHUP, kQuit, kSecondSignal};

// The first password, and the one a person types into an offer that comes again.
const QString kFirst = QStringLiteral("Cale12");
const QString kSecond = QStringLiteral("Houat56");

// The instant of the first start at which the end comes.
enum class Instant {
    Language,     // the language window waits (no language stored yet)
    Splash,       // the splash runs
    PrinterOffer, // the question that offers to set up printing waits
    DataNotice,   // the notice on the data waits
    Offer,        // the offer to create a password waits, nothing typed
    Confirmation, // the password typed, its confirmation asked
    EmptyRefused, // Enter in the empty field: the box that refuses it waits
    ProtectedNow, // the password confirmed: its box "… are now protected …" waits
    GivenUp,      // the offer given up: its box waits
};

// What the data folder holds for the next start once the first has ended.
using Stored = testing::StoredPassword;

struct Row {
    const char* what;
    Instant instant;
    Stored stored;
};

const Row kRows[] = {
    {"language", Instant::Language, Stored::Nothing},
    {"splash", Instant::Splash, Stored::Nothing},
    {"printer offer", Instant::PrinterOffer, Stored::Nothing},
    {"data notice", Instant::DataNotice, Stored::Nothing},
    {"password offer", Instant::Offer, Stored::Nothing},
    {"confirmation", Instant::Confirmation, Stored::Nothing},
    {"empty refused", Instant::EmptyRefused, Stored::Nothing},
    {"protected now", Instant::ProtectedNow, Stored::Password},
    {"given up", Instant::GivenUp, Stored::NoPassword},
};

// The whole program on a data folder of the test's own, in English, its dialogs and boxes watched
// as EndingProgram watches them; nothing is answered for the start but what the test scripts.
class FirstStartProgram : public testing::ScriptedProgram {
public:
    explicit FirstStartProgram(const QString& data) {
        prepareShippedStart(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR), Language::English, data);
    }
    ~FirstStartProgram() override { destroyMainWindow(); }

    WindowServices windowServices() override {
        return scripted.servicesWith(messages, [this](QDialog& dialog) {
            if (programEndBegun()) {
                ++dialogsAfterEnd;
            }
            return scripted.runDialog ? scripted.runDialog(dialog) : dialog.exec();
        });
    }

    testing::WatchedMessages messages{scripted.messages};
    int dialogsAfterEnd = 0;
};

QLineEdit* field(QDialog& dialog, const char* name) {
    auto* found = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Creates `password` in the creation window `dialog`, as a person types it: the password, Enter,
// the confirmation, then the save button.
void create(QDialog& dialog, const QString& password) {
    QTest::keyClicks(field(dialog, "Text1"), password);
    QTest::keyClick(field(dialog, "Text1"), Qt::Key_Return);
    QTest::keyClicks(field(dialog, "Text2"), password);
    dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
}

// Whether `request` is the box of the instant `instant` (one of the boxes).
bool isBoxOf(Instant instant, const MessageRequest& request) {
    switch (instant) {
    case Instant::PrinterOffer:
        return request.helpTopic == kHelpTopicPrinterSetUp &&
               request.buttons == MessageButtons::OkCancel;
    case Instant::DataNotice:
        return request.text == SplashWindow::dataNoticeText(Language::English);
    case Instant::EmptyRefused:
        return request.text.startsWith(QStringLiteral("The password can not be an empty"));
    case Instant::ProtectedNow:
        return request.text.startsWith(
            QStringLiteral("    Access to databases of tidal stream maps"));
    case Instant::GivenUp:
        return request.text.startsWith(QStringLiteral("    You've given up to create a password"));
    default:
        return false;
    }
}

// What a guarded command does at the next start: whether it ran, and whether the password was
// asked for.
struct Access {
    bool ran = false;
    int asked = 0;
};

// A guarded command of `run` chosen with `typed` given to the password prompt, if it asks.
Access guardedCommandWith(FirstStartProgram& run, const QString& typed) {
    Access access;
    run.window->setCommand(CommandId::ExportPorts, [&access] { access.ran = true; });
    const int askedBefore = run.scripted.passwordPrompt.asked();
    run.scripted.passwordPrompt.queue(typed);
    run.window->menuEntry(QStringLiteral("ExporterPort"))->trigger();
    access.asked = run.scripted.passwordPrompt.asked() - askedBefore;
    return access;
}

using Case = std::tuple<int, std::size_t>;

class FirstStartEnd : public ::testing::TestWithParam<Case> {};

TEST_P(FirstStartEnd, NoStoredPasswordIsReplacedAtTheNextStart) {
    const auto [end, rowIndex] = GetParam();
    if (!testing::endCaseRuns(kEnds, end, rowIndex, std::size(kRows))) {
        GTEST_SKIP() << "outside the sanitizers' sweep";
    }
    const Row& row = kRows[rowIndex];
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());

    // The first start, ended at the instant of the row.
    {
        const testing::SystemRequestsRestored restored;
        testing::UnaskedLog log;
        FirstStartProgram run(data.path());
        if (row.instant == Instant::Language) {
            ASSERT_TRUE(QFile::remove(languagePath(run.state.paths)));
        }
        run.compose();
        const testing::WiredSystemEnd systemEnd(run);
        ASSERT_TRUE(systemEnd.installed());
        testing::EndWatch watch(run);
        bool asked = false;
        const auto askTheEnd = [&] {
            if (!asked) {
                asked = true;
                watch.ask(end);
            }
        };
        run.messages.onAsk = [&](const MessageRequest& request) {
            if (isBoxOf(row.instant, request)) {
                askTheEnd();
            }
        };
        run.scripted.runDialog = [&](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                if (qobject_cast<LanguageWindow*>(&dialog) != nullptr ||
                    qobject_cast<SplashWindow*>(&dialog) != nullptr) {
                    if (row.instant == Instant::Language || row.instant == Instant::Splash) {
                        askTheEnd();
                    } else if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
                        splash->finish();
                    }
                } else if (qobject_cast<CreationPasswordWindow*>(&dialog) != nullptr) {
                    switch (row.instant) {
                    case Instant::Offer:
                        askTheEnd();
                        break;
                    case Instant::Confirmation:
                        QTest::keyClicks(field(dialog, "Text1"), kFirst);
                        QTest::keyClick(field(dialog, "Text1"), Qt::Key_Return);
                        EXPECT_TRUE(field(dialog, "Text2")->isVisible());
                        askTheEnd();
                        break;
                    case Instant::EmptyRefused:
                        QTest::keyClick(field(dialog, "Text1"), Qt::Key_Return);
                        break;
                    case Instant::ProtectedNow:
                        create(dialog, kFirst);
                        break;
                    case Instant::GivenUp:
                        dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
                        break;
                    default:
                        dialog.reject();
                        break;
                    }
                } else {
                    dialog.reject();
                }
            });
            dialog.show();
            return dialog.exec();
        };
        run.window->runLoadStep();
        if (!programEndBegun()) {
            run.window->show();
            run.window->activate();
        }
        ASSERT_TRUE(asked) << "the instant never came";
        watch.waitForIt();
        ASSERT_NO_FATAL_FAILURE(watch.expectEndedInTime());
        EXPECT_EQ(run.messages.askedAfterEnd, 0);
        EXPECT_EQ(run.dialogsAfterEnd, 0);
        // Nothing was asked once the end had begun but, after the printer question, the data
        // notice that the splash shows next, which goes to the log.
        for (const QString& line : log.lines) {
            EXPECT_TRUE(row.instant == Instant::PrinterOffer &&
                        line.contains(
                            SplashWindow::dataNoticeText(Language::English).simplified().left(40)))
                << line.toStdString();
        }
    }

    // What the first start left on the disk.
    const DataPaths paths = DataPaths::under(data.path());
    ASSERT_NO_FATAL_FAILURE(testing::expectFirstStartStored(paths, row.stored, kFirst));
    if (row.stored != Stored::Nothing) {
        // The same write leaves the atlas viewer's zone unchosen.
        EXPECT_EQ(LoadPreferences(paths)->streamSavedDisplayZone, kNoStreamDisplayZone);
    }

    // The next start, where a person types the second password into any offer.
    FirstStartProgram next(data.path());
    int offers = 0;
    next.scripted.runDialog = [&](QDialog& dialog) {
        if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
            splash->show();
            splash->finish();
        } else if (qobject_cast<CreationPasswordWindow*>(&dialog) != nullptr) {
            ++offers;
            dialog.show();
            create(dialog, kSecond);
        } else {
            dialog.reject();
        }
        return dialog.result();
    };
    next.start();
    ASSERT_TRUE(next.window->started());
    EXPECT_EQ(offers, row.stored == Stored::Nothing ? 1 : 0);

    // What opens the protected commands.
    switch (row.stored) {
    case Stored::Password: {
        const Access second = guardedCommandWith(next, kSecond);
        EXPECT_EQ(second.asked, 1);
        EXPECT_FALSE(second.ran) << "the password of an offer opened the commands";
        const Access first = guardedCommandWith(next, kFirst);
        EXPECT_EQ(first.asked, 1);
        EXPECT_TRUE(first.ran) << "the stored password did not open the commands";
        break;
    }
    case Stored::NoPassword: {
        const Access open = guardedCommandWith(next, kFirst);
        EXPECT_EQ(open.asked, 0);
        EXPECT_TRUE(open.ran);
        break;
    }
    case Stored::Nothing: {
        // The offer came again and its password is the one stored now; the access it granted
        // for its run is taken back, as at a start.
        next.window->shellState().protectedAccessGranted = false;
        const Access first = guardedCommandWith(next, kFirst);
        EXPECT_FALSE(first.ran);
        const Access second = guardedCommandWith(next, kSecond);
        EXPECT_TRUE(second.ran);
        break;
    }
    }
    testing::expectStoredAfterTheNextStart(paths, row.stored, kFirst, kSecond);
}

INSTANTIATE_TEST_SUITE_P(FirstStartEnd, FirstStartEnd,
                         testing::endTableCases(kEnds, std::size(kRows)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return testing::endCaseName(std::get<0>(info.param),
                                                         {kRows[std::get<1>(info.param)].what});
                         });

} // namespace
} // namespace first_start_end_test
} // namespace zephrune
