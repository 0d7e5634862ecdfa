// A box that tells a step done is shown once the step is done: on the real main window with every
// area installed, in both languages, the password window from the menu (a password created, the
// creation given up, a password changed, the password deleted), with the program's end (SIGTERM,
// SIGINT, SIGHUP, Quit, a second signal) asked at the instant the box that tells it shows. The
// program ends within 2 s, asks nothing more, and what the box told is on the disk for the next
// start: the new password opens, the old one no more; a password given up or deleted leaves none.
#include "app/main_window.h"
#include "app/password_windows.h"
#include "app/system_end_wiring.h"
#include "data/app_state.h"
#include "data/password_digest.h"
#include "data/preferences.h"
#include "platform/nested_loops.h"
#include "platform/termination_signals.h"
#include "support/end_table.h"
#include "support/ending_program.h"
#include "support/program_clock.h"
#include "support/system_requests.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <iterator>
#include <string>
#include <tuple>

namespace zephrune {
namespace told_before_end_test {
namespace {

using testing::EndingProgram;

// A modal window blocks the main window's close box: these are the ends that can come while the
// box waits.
constexpr int kEnds[] = {SIGTERM, SIGINT, SIGHUP, testing::kQuit, testing::kSecondSignal};

const QString kOld = QStringLiteral("Cale12");
const QString kNew = QStringLiteral("Houat56");

// What the person does in the password window, and what the box that follows tells.
enum class Action { Create, GiveUp, Change, Delete };

struct Row {
    const char* what;
    Action action;
    // The opening words of the box that tells the step done, {fr, en}.
    const char* toldFr;
    const char* toldEn;
};

const Row kRows[] = {
    {"created", Action::Create, "    L'accès aux bases de données",
     "    Access to databases of tidal stream maps"},
    {"given up", Action::GiveUp, "    Vous avez renoncé à créer un mot de passe",
     "    You've given up to create a password"},
    {"changed", Action::Change, "    L'accès aux bases de données",
     "    Access to databases of tidal stream maps"},
    {"deleted", Action::Delete, "    Vous avez renoncé à créer un mot de passe",
     "    You've given up to create a password"},
};

bool setBefore(Action action) {
    return action == Action::Change || action == Action::Delete;
}

// Types `text` then Enter in the field `name` of `dialog`.
void typeIn(QDialog& dialog, const char* name, const QString& text, bool enter) {
    auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(field, nullptr) << name;
    QTest::keyClicks(field, text);
    if (enter) {
        QTest::keyClick(field, Qt::Key_Return);
    }
}

void click(QDialog& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
}

// Does `action` in the password window shown as `dialog`.
void act(QDialog& dialog, Action action) {
    dialog.show();
    switch (action) {
    case Action::Create:
        typeIn(dialog, "Text1", kNew, true);
        typeIn(dialog, "Text2", kNew, false);
        click(dialog, "Command1");
        break;
    case Action::GiveUp:
        click(dialog, "Command2");
        break;
    case Action::Change:
        typeIn(dialog, "Text1", kOld, false);
        typeIn(dialog, "Text2", kNew, true);
        typeIn(dialog, "Text3", kNew, false);
        click(dialog, "Command1");
        break;
    case Action::Delete:
        typeIn(dialog, "Text1", kOld, false);
        click(dialog, "Command2");
        break;
    }
}

using Case = std::tuple<int, std::size_t, Language>;

class ToldBeforeEnd : public ::testing::TestWithParam<Case> {};

TEST_P(ToldBeforeEnd, WhatTheBoxTellsIsStoredWhenItShows) {
    const auto [end, rowIndex, language] = GetParam();
    if (!testing::endCaseRuns(kEnds, end, rowIndex * 2 + (language == Language::French ? 0 : 1),
                              std::size(kRows) * 2)) {
        GTEST_SKIP() << "outside the sanitizers' sweep";
    }
    const Row& row = kRows[rowIndex];
    const bool french = language == Language::French;
    const testing::SystemRequestsRestored restored;
    testing::UnaskedLog log;
    EndingProgram run;
    if (!french) {
        QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);
        run.window->menuEntry(QStringLiteral("Anglais"))->trigger();
        ASSERT_TRUE(switched.wait(5000));
        ASSERT_EQ(run.state.language, Language::English);
    }
    if (setBefore(row.action)) {
        run.state.preferences.databasePassword = MakePasswordDigest(kOld);
        ASSERT_TRUE(storePreferences(run.state).ok());
    }
    TerminationSignals requests;
    ASSERT_TRUE(requests.installed());
    SystemEndWiring systemEnd(requests);
    systemEnd.handOver(*run.window);
    QSignalSpy ended(&run.window->shell(), &WindowShell::programEnded);

    // The end, at the instant the box that tells the step shows.
    const QString told = QString::fromUtf8(french ? row.toldFr : row.toldEn);
    testing::ProgramClock sinceEnd;
    run.messages.onAsk = [&](const MessageRequest& request) {
        if (!sinceEnd.isValid() && request.text.startsWith(told)) {
            sinceEnd.start();
            testing::askTheEnd(run, end);
        }
    };
    const DialogRunner answer = run.scripted.runDialog;
    bool shown = false;
    run.scripted.runDialog = [&](QDialog& dialog) {
        const bool creation = qobject_cast<CreationPasswordWindow*>(&dialog) != nullptr;
        const bool edition = qobject_cast<EditionPasswordWindow*>(&dialog) != nullptr;
        if (!creation && !edition) {
            return answer(dialog);
        }
        shown = true;
        EXPECT_EQ(edition, setBefore(row.action));
        act(dialog, row.action);
        return dialog.result();
    };
    run.window->menuEntry(QStringLiteral("MauxDpasse"))->trigger();
    run.scripted.runDialog = answer;
    ASSERT_TRUE(shown);
    ASSERT_TRUE(sinceEnd.isValid()) << "the box that tells the step never showed";
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return !ended.isEmpty(); }, testing::kEndBoundMs * 5));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_LE(sinceEnd.programMs(), testing::kEndBoundMs) << sinceEnd.told();
    EXPECT_EQ(nestedLoopsRunning(), 0);
    EXPECT_EQ(run.messages.askedAfterEnd, 0);
    EXPECT_EQ(run.dialogsAfterEnd, 0);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();

    // What the next start reads.
    const auto stored = LoadPreferences(run.state.paths);
    ASSERT_TRUE(stored.ok());
    const PasswordDigest& digest = stored->databasePassword;
    switch (row.action) {
    case Action::Create:
    case Action::Change:
        EXPECT_TRUE(PasswordMatches(digest, kNew));
        EXPECT_FALSE(PasswordMatches(digest, kOld));
        break;
    case Action::GiveUp:
    case Action::Delete:
        EXPECT_FALSE(digest.isSet());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(ToldBeforeEnd, ToldBeforeEnd,
                         ::testing::Combine(::testing::ValuesIn(kEnds),
                                            ::testing::Range(std::size_t{0}, std::size(kRows)),
                                            ::testing::Values(Language::French, Language::English)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return testing::endCaseName(
                                 std::get<0>(info.param),
                                 {kRows[std::get<1>(info.param)].what,
                                  std::get<2>(info.param) == Language::French ? "fr" : "en"});
                         });

} // namespace
} // namespace told_before_end_test
} // namespace zephrune
