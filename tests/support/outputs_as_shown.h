#pragma once

// The steps the whole-program tests of a window's outputs share: the text an export puts on the
// clipboard while a change of the main window arrives, a change that comes in one of the window
// states, what makes a window show its texts again without following a change, each window state
// on a run of its own, and the export made while a change arrives.
#include "support/export_choice.h"
#include "support/program_as_shown.h"
#include "support/qstring_print.h"

#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QTest>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zephrune::testing::as_shown {

// The texts a window shows that are not controls, by what they are ("captions", "lines", ...).
using ShownTexts = std::map<std::string, QStringList>;

// Each of the texts seen is the text shown before.
inline void expectSameTexts(const ShownTexts& seen, const ShownTexts& before) {
    EXPECT_EQ(seen.size(), before.size());
    for (const auto& [what, texts] : before) {
        SCOPED_TRACE(what);
        const auto found = seen.find(what);
        ASSERT_NE(found, seen.end());
        EXPECT_EQ(found->second, texts);
    }
}

// The text of a list's current line; empty when none is.
inline QString currentLine(const QListWidget& list) {
    return list.currentItem() != nullptr ? list.currentItem()->text() : QString();
}

// The plain text `exportNow` puts on the clipboard, the export's choice dialog asking for every
// option and running `whileChoosing` while it waits (the change that arrives then); any other
// dialog is answered as the run answers it. Empty (and a failure) when the export puts no text.
inline QString exportedText(Program& run, const std::function<void()>& exportNow,
                            std::function<void()> whileChoosing = {}) {
    run.scripted.clipboard.clear();
    withExportChoice(run.scripted.runDialog, {tickEveryBox, std::move(whileChoosing)}, exportNow);
    const ClipboardTexts* texts = run.scripted.clipboard.lastTexts();
    EXPECT_NE(texts, nullptr);
    return texts != nullptr ? texts->plain : QString();
}

// What makes a window show its texts again while it has not followed a change.
struct Cause {
    const char* what;
    std::function<void()> act;
};

// Nothing, a retranslation in the same language, the main window's tooltip switch (on and back),
// the colours drawn again.
inline std::vector<Cause> redrawCauses(Program& run, std::function<void()> retranslate,
                                       std::function<void()> applyColours) {
    return {
        {"nothing", [] {}},
        {"a retranslation", std::move(retranslate)},
        {"the tooltip switch",
         [&run] {
             for (int twice = 0; twice < 2; ++twice) {
                 run.window->menuEntry(QStringLiteral("Infobulles"))->trigger();
             }
         }},
        {"the colours drawn again", std::move(applyColours)},
    };
}

// A run of the program with a window open, for the tests below: `Run(change)` starts the program
// for `change`; `open()` opens the window (false and a failure when it cannot); `window()` is the
// window (null once it is gone); `exportNow(whileChoosing)` gives the text its export puts on the
// clipboard (exportedText); `waitWithAChoice()` leaves a choice of its own waiting for its
// calculation; `waitsToFollow()` tells that the main window marked a change the window has not
// followed; `run` is the program.
//
// `test` for each window state, on a run of its own with the window open. `readTexts()` gives the
// texts the window shows that are not controls, and `causes()` what makes it show them again.
template <typename Run>
void inEachState(const Change& change, const std::function<void(Run&, WindowState)>& test) {
    for (const StateCase& windowState : kStates) {
        SCOPED_TRACE(windowState.what);
        Run run(change);
        ASSERT_TRUE(run.open());
        test(run, windowState.state);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

// `change` comes while the window is in `state` (minimised for "minimised and restored", restored
// after it); then the main window is the active one. False when the change closed the window, as
// it must exactly when the change closes the calculators.
template <typename Run> bool changeComesIn(Run& run, const Change& change, WindowState state) {
    const QPointer<QWidget> window = run.window();
    const bool minimised = state == WindowState::MinimisedAndRestored;
    if (minimised) {
        window->showMinimized();
    }
    change.act(run.run);
    const bool closed =
        QTest::qWaitFor([&window] { return window == nullptr || window->isHidden(); }, 0);
    EXPECT_EQ(closed, change.closesCalculators);
    if (closed) {
        return false;
    }
    if (minimised) {
        window->showNormal();
    }
    run.run.activateMainWindow(window);
    return !::testing::Test::HasFatalFailure();
}

// The window in `state`, its texts read and checked by `checkBefore`, then `change`: before the
// window follows, each cause shows the texts it showed before the change.
template <typename Run>
void expectTheTextsAsBefore(Run& run, WindowState state, const Change& change,
                            const std::function<void(const ShownTexts&)>& checkBefore) {
    if (state == WindowState::ChoiceWaiting) {
        ASSERT_NO_FATAL_FAILURE(run.waitWithAChoice());
    }
    const ShownTexts before = run.readTexts();
    ASSERT_NO_FATAL_FAILURE(checkBefore(before));
    if (!changeComesIn(run, change, state)) {
        return;
    }
    // The window has not followed the change yet.
    ASSERT_TRUE(run.waitsToFollow());
    for (const Cause& cause : run.causes()) {
        SCOPED_TRACE(cause.what);
        cause.act();
        ASSERT_TRUE(run.waitsToFollow());
        expectSameTexts(run.readTexts(), before);
    }
}

// The window in `state`, then `change` arriving while its export's choice dialog is open: the
// export gives `before`, the text it gave before the change, and the window has not followed.
template <typename Run>
void expectTheExportAsBefore(Run& run, WindowState state, const Change& change,
                             const QString& before) {
    if (state == WindowState::ChoiceWaiting) {
        ASSERT_NO_FATAL_FAILURE(run.waitWithAChoice());
    }
    if (state == WindowState::MinimisedAndRestored) {
        run.window()->showMinimized();
        run.window()->showNormal();
    }
    bool waitedWhileOpen = false;
    const QString written = run.exportNow([&] {
        change.act(run.run);
        waitedWhileOpen = run.waitsToFollow();
    });
    EXPECT_TRUE(waitedWhileOpen);
    ASSERT_NE(run.window(), nullptr);
    EXPECT_TRUE(run.waitsToFollow());
    EXPECT_EQ(written.split(QLatin1Char('\n')), before.split(QLatin1Char('\n')));
}

// In each window state, every text as before `change` (expectTheTextsAsBefore).
template <typename Run>
void expectEveryTextAsBefore(const Change& change,
                             const std::function<void(const ShownTexts&)>& checkBefore) {
    inEachState<Run>(change, [&](Run& run, WindowState state) {
        expectTheTextsAsBefore(run, state, change, checkBefore);
    });
}

// In each window state, the export made while `change` arrives as the export before it, which
// `checkBefore` checks first (expectTheExportAsBefore). For a change that leaves the window open
// (the rows of changesWhere(leavesTheCalculatorsOpen)).
template <typename Run>
void expectEveryExportAsBefore(const Change& change,
                               const std::function<void(Run&, const QString&)>& checkBefore) {
    ASSERT_FALSE(change.closesCalculators) << change.what << " closes the window";
    inEachState<Run>(change, [&](Run& run, WindowState state) {
        const QString before = run.exportNow();
        ASSERT_NO_FATAL_FAILURE(checkBefore(run, before));
        expectTheExportAsBefore(run, state, change, before);
    });
}

} // namespace zephrune::testing::as_shown
