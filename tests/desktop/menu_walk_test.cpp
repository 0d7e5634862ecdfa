// Every command of every menu, chosen in the real menus of the program with the real services (the
// real password prompt, real message boxes and choosers, answered by the test), a password set,
// by day in English and at night in French: none may end the program. Each command's windows are
// closed after it, every question answered, each step bounded in time. The walk ends with Quit,
// which ends the program as it should.
//
// It runs on the X display of the environment when there is one (under its window manager, as a
// user has it), else on the offscreen platform.
#include "app/main_window_texts.h"
#include "desktop/real_program.h"
#include "ui/commands.h"
#include "ui/window_shell.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace zephrune {
namespace menu_walk_test {
namespace {

using testing::ModalAnswerer;
using testing::PromptAnswer;
using testing::RealProgram;

constexpr int kStepMs = 60000; // the most one command may take (the sanitizer build is slow)
constexpr int kMaxTriesToReach = 6;

// The commands in menu order: every entry that is no heading, each shown atlas item after its
// heading; Quit, the menu bar's own entry, is left for the end.
QStringList commandsInMenuOrder(MainWindow& window) {
    QStringList names;
    for (const MenuEntryText& text : menuEntryTexts()) {
        const QString name = QString::fromLatin1(text.name);
        QAction* entry = window.menuEntry(name);
        if (entry == nullptr || name == QStringLiteral("Fin")) {
            continue;
        }
        if (entry->menu() == nullptr) {
            names.append(name);
            continue;
        }
        for (QAction* item : entry->menu()->actions()) {
            if (item->menu() == nullptr && item->isVisible() &&
                item->objectName().contains(QLatin1Char('('))) {
                names.append(item->objectName());
            }
        }
    }
    return names;
}

void walkEveryCommand(Language language, bool night) {
    ModalAnswerer answerer;
    // The password is refused in turn in every way, until the guarded heading is opened: there it
    // is refused three times, then given. The commands refused on the way are chosen again at
    // the end.
    const std::vector<PromptAnswer> refusals = {PromptAnswer::Escape, PromptAnswer::Wrong,
                                                PromptAnswer::CloseBox};
    int refused = 0;
    bool towardsGuardedHeading = false;
    int headingAsked = 0;
    answerer.promptAnswerer = [&] {
        if (towardsGuardedHeading && ++headingAsked > 3) {
            return PromptAnswer::Right;
        }
        return refusals[static_cast<size_t>(refused++) % refusals.size()];
    };
    RealProgram program(language, night);
    ASSERT_TRUE(program.filled);
    ASSERT_TRUE(program.start());
    MainWindow& window = program.window();
    ASSERT_EQ(window.isVisible(), true);
    const QList<QWidget*> atStart = testing::visibleWindows();

    const QStringList commands = commandsInMenuOrder(window);
    EXPECT_GE(commands.size(), 45) << commands.join(' ').toStdString();
    QStringList walked;
    QStringList disabled;
    QStringList refusedCommands;
    const auto choose = [&](const QString& name) {
        SCOPED_TRACE(name.toStdString());
        QAction* entry = window.menuEntry(name);
        ASSERT_NE(entry, nullptr);
        if (!entry->isVisible()) {
            return; // an atlas item the last command removed
        }
        // An entry that the program's state disables (the print settings before a printer is
        // set up), or whose heading it disables, is not there to be chosen.
        const std::vector<QAction*> path = window.menuPathTo(entry);
        if (path.empty() || std::any_of(path.begin(), path.end(),
                                        [](QAction* step) { return !step->isEnabled(); })) {
            disabled.append(name);
            return;
        }
        towardsGuardedHeading = std::any_of(path.begin(), path.end() - 1, [](QAction* step) {
            const auto command = commandOfEntry(step->objectName());
            return command && commandInfo(command->id).guarded;
        });
        const int promptsBefore = answerer.promptsSeen;
        if (window.menuBar()->actions().contains(entry)) {
            // An entry of the menu bar itself.
            QTest::mouseClick(window.menuBar(), Qt::LeftButton, {},
                              window.menuBar()->actionGeometry(entry).center());
        } else {
            // A guarded heading on the way may be refused: the menus close, and are opened
            // again.
            QMenu* menu = nullptr;
            for (int attempt = 0; attempt < kMaxTriesToReach && menu == nullptr; ++attempt) {
                menu = testing::openMenusTo(window, entry);
                if (menu == nullptr) {
                    MainWindow::closeMenus();
                }
            }
            ASSERT_NE(menu, nullptr) << "the menus never showed the entry";
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        }
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, kStepMs))
            << "a window nobody could answer";
        ASSERT_TRUE(testing::settle());
        ASSERT_TRUE(window.isVisible());
        walked.append(name);
        if (answerer.promptsSeen > promptsBefore && !window.shellState().protectedAccessGranted) {
            refusedCommands.append(name);
        }

        // What the command left open is closed, as the user closes it (each close may ask).
        MainWindow::closeMenus();
        program.help().closeAll();
        for (int round = 0; round < 3; ++round) {
            for (QWidget* shown : testing::visibleWindows()) {
                if (!atStart.contains(shown)) {
                    testing::closeLikeTheCloseBox(shown);
                }
            }
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; },
                                        kStepMs));
            ASSERT_TRUE(testing::settle());
        }
    };
    for (const QString& name : commands) {
        choose(name);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    EXPECT_FALSE(refusedCommands.isEmpty());
    EXPECT_GE(headingAsked, 4);
    for (const QString& name : QStringList(refusedCommands)) {
        choose(name);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GE(answerer.promptsSeen, 4);
    EXPECT_TRUE(window.shellState().protectedAccessGranted);
    // Nearly every command was there to be chosen.
    EXPECT_LE(disabled.size(), 8) << disabled.join(' ').toStdString();
    EXPECT_GE(walked.size(), commands.size() - 8 + refusedCommands.size())
        << walked.join(' ').toStdString();
    std::cout << "walked " << walked.size()
              << " commands; disabled: " << disabled.join(' ').toStdString() << std::endl;

    // Quit, from the menu bar: the program ends as it should.
    QSignalSpy ended(&window.shell(), &WindowShell::programEnded);
    QAction* quit = window.menuEntry(QStringLiteral("Fin"));
    ASSERT_NE(quit, nullptr);
    QTest::mouseClick(window.menuBar(), Qt::LeftButton, {},
                      window.menuBar()->actionGeometry(quit).center());
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return ended.count() > 0; }, kStepMs));
}

TEST(MenuWalk, EveryCommandOfEveryMenuByDayInEnglishLeavesTheProgramRunning) {
    walkEveryCommand(Language::English, false);
}

TEST(MenuWalk, EveryCommandOfEveryMenuAtNightInFrenchLeavesTheProgramRunning) {
    walkEveryCommand(Language::French, true);
}

} // namespace
} // namespace menu_walk_test
} // namespace zephrune
