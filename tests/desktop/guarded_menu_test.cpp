// The guarded heading (Settings > Echo Sounder) and every guarded command, opened from the real
// menus of the program with the real password prompt, answered right, wrong, with Escape and with
// the close box: the program lives through every answer, the heading opens once the password is
// given, and a refused command opens nothing. The question is asked once the menu's own popup has
// closed, never inside it, where the program would die whatever the answer.
//
// They run on the X display of the environment under its window manager, and skip without one.
// By hand: Xvfb :99 & DISPLAY=:99 openbox & DISPLAY=:99 ctest -R GuardedMenus
#include "app/guard_commands.h"
#include "desktop/real_program.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace zephrune {
namespace guarded_menu_test {
namespace {

using testing::ModalAnswerer;
using testing::PromptAnswer;
using testing::RealProgram;

constexpr int kStepMs = 30000; // the most one step may take (the sanitizer build is slow)

enum class Way { Keyboard, Hover };

const char* wayName(Way way) {
    return way == Way::Keyboard ? "keyboard" : "pointer resting on the heading";
}

class GuardedMenus : public testing::DesktopTest {
protected:
    // A program started on its own data, with the answers given to its password prompts.
    std::unique_ptr<RealProgram> started(Language language, std::vector<PromptAnswer> answers) {
        answerer = std::make_unique<ModalAnswerer>();
        answerer->promptAnswers = std::move(answers);
        auto program = std::make_unique<RealProgram>(language, false);
        if (!program->filled || !program->start()) {
            return nullptr;
        }
        program->window().activateWindow();
        if (!QTest::qWaitForWindowActive(&program->window())) {
            return nullptr;
        }
        return program;
    }

    // Waits until `prompts` questions were answered and no modal window is left.
    bool answered(int prompts) {
        return QTest::qWaitFor(
                   [&] {
                       return answerer->promptsSeen >= prompts &&
                              QApplication::activeModalWidget() == nullptr;
                   },
                   kStepMs) &&
               testing::settle();
    }

    std::unique_ptr<ModalAnswerer> answerer;
};

// The heading opened by Alt+S then E (Alt+O then S in French) and by the pointer resting on it.
TEST_F(GuardedMenus, TheSounderHeadingAsksOutsideTheMenuAndOpensOnceTheAnswerIsRight) {
    struct Case {
        Language language;
        Way way;
        PromptAnswer answer;
    };
    std::vector<Case> cases;
    for (const Way way : {Way::Keyboard, Way::Hover}) {
        for (const PromptAnswer answer : {PromptAnswer::Right, PromptAnswer::Wrong,
                                          PromptAnswer::Escape, PromptAnswer::CloseBox}) {
            cases.push_back({Language::English, way, answer});
        }
    }
    cases.push_back({Language::French, Way::Keyboard, PromptAnswer::Right});
    cases.push_back({Language::French, Way::Keyboard, PromptAnswer::Escape});
    for (const Case& c : cases) {
        const bool english = c.language == Language::English;
        SCOPED_TRACE(std::string(english ? "English, " : "French, ") + wayName(c.way) + ", " +
                     testing::answerName(c.answer));
        const auto program = started(c.language, {c.answer});
        ASSERT_NE(program, nullptr);
        MainWindow& window = program->window();
        auto* settings = window.findChild<QMenu*>(QStringLiteral("Options"));
        auto* sounder = window.findChild<QMenu*>(QStringLiteral("SondierControle"));
        ASSERT_TRUE(settings != nullptr && sounder != nullptr);

        if (c.way == Way::Keyboard) {
            QTest::keyClick(&window, english ? Qt::Key_S : Qt::Key_O, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, kStepMs));
            QTest::keyClick(settings, english ? Qt::Key_E : Qt::Key_S);
        } else {
            // The pointer (a real move on the display) on the menu's title, where a click opens
            // the menu; then onto its first entry, and, once the menu has followed it there, onto
            // the heading, where it rests.
            QMenuBar* bar = window.menuBar();
            const QPoint title = bar->actionGeometry(settings->menuAction()).center();
            QTest::mouseMove(bar, title);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == bar->mapToGlobal(title); },
                                        kStepMs));
            QTest::mouseClick(bar, Qt::LeftButton, {}, title);
            ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, kStepMs));
            QAction* first = settings->actions().front();
            QTest::mouseMove(settings, settings->actionGeometry(first).center());
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return settings->activeAction() == first; }, kStepMs));
            QTest::mouseMove(settings, settings->actionGeometry(sounder->menuAction()).center());
        }
        ASSERT_TRUE(answered(1));
        EXPECT_EQ(answerer->promptsSeen, 1);
        if (c.answer == PromptAnswer::Right) {
            // The menus open again down to the heading, which shows its items.
            EXPECT_TRUE(QTest::qWaitFor([&] { return sounder->isVisible(); }, kStepMs));
            EXPECT_TRUE(settings->isVisible());
            EXPECT_TRUE(window.shellState().protectedAccessGranted);
        } else {
            EXPECT_FALSE(sounder->isVisible());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_FALSE(window.shellState().protectedAccessGranted);
        }
        MainWindow::closeMenus();
        ASSERT_TRUE(testing::settle());

        // Opened again: asked again while refused, no more once given.
        window.menuBar()->setActiveAction(settings->menuAction());
        ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, kStepMs));
        settings->setActiveAction(sounder->menuAction());
        if (c.answer == PromptAnswer::Right) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return sounder->isVisible(); }, kStepMs));
            EXPECT_EQ(answerer->promptsSeen, 1);
        } else {
            ASSERT_TRUE(answered(2)); // Escape, past the answers given
            EXPECT_FALSE(sounder->isVisible());
        }
        MainWindow::closeMenus();
        ASSERT_TRUE(testing::settle());
        EXPECT_TRUE(window.isVisible());
    }
}

// Every guarded command chosen in the real menus: refused (wrong, Escape, close box), it opens
// nothing and asks again next time; given, its window opens. The items of the guarded heading are
// reached once the heading has let the user in, and ask nothing more.
TEST_F(GuardedMenus, EveryGuardedCommandAsksOutsideTheMenuAndRunsOnlyWhenGranted) {
    // The guarded entries the menus show (of each atlas array, its first item).
    const auto shownEntries = [](MainWindow& window) {
        QStringList names;
        for (const QString& name : GuardCommands::guardedCommands()) {
            const bool arrayItem = name.contains(QLatin1Char('('));
            if (arrayItem && !name.endsWith(QStringLiteral("(1)"))) {
                continue;
            }
            QAction* entry = window.menuEntry(name);
            if (entry != nullptr && entry->isVisible() && entry->isEnabled()) {
                names.append(name);
            }
        }
        return names;
    };
    const QStringList underTheHeading = {QStringLiteral("Neumeua"), QStringLiteral("Ofset")};

    for (const PromptAnswer answer :
         {PromptAnswer::Wrong, PromptAnswer::Escape, PromptAnswer::CloseBox}) {
        SCOPED_TRACE(testing::answerName(answer));
        const auto program = started(Language::English, std::vector<PromptAnswer>(40, answer));
        ASSERT_NE(program, nullptr);
        MainWindow& window = program->window();
        const QStringList names = shownEntries(window);
        EXPECT_GE(names.size(), 16) << names.join(' ').toStdString();
        int asked = 0;
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            const QList<QWidget*> before = testing::visibleWindows();
            const int modalsBefore = static_cast<int>(answerer->seen.size());
            QAction* entry = window.menuEntry(name);
            QMenu* menu = testing::openMenusTo(window, entry);
            ++asked;
            if (underTheHeading.contains(name)) {
                // The heading asks, refused: its items never show.
                EXPECT_EQ(menu, nullptr);
            } else {
                ASSERT_NE(menu, nullptr);
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
            }
            ASSERT_TRUE(answered(asked));
            EXPECT_EQ(answerer->promptsSeen, asked);
            // The prompt alone showed, and no window stays.
            EXPECT_EQ(answerer->seen.size(), modalsBefore + 1)
                << answerer->seen.join(' ').toStdString();
            EXPECT_EQ(testing::visibleWindows(), before);
            EXPECT_FALSE(window.shellState().protectedAccessGranted);
            MainWindow::closeMenus();
        }
    }

    // Given: one program a command, each asked once, its window then opens.
    QStringList names;
    {
        const auto program = started(Language::English, {});
        ASSERT_NE(program, nullptr);
        names = shownEntries(program->window());
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto program = started(Language::English, {PromptAnswer::Right});
        ASSERT_NE(program, nullptr);
        MainWindow& window = program->window();
        const QList<QWidget*> before = testing::visibleWindows();
        QAction* entry = window.menuEntry(name);
        QMenu* menu = testing::openMenusTo(window, entry);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kStepMs));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        ASSERT_TRUE(answered(1));
        EXPECT_EQ(answerer->promptsSeen, 1);
        EXPECT_TRUE(window.shellState().protectedAccessGranted);
        // The command's own window showed: a modal one, answered, or a window that stays.
        QList<QWidget*> opened = testing::visibleWindows();
        for (QWidget* kept : before) {
            opened.removeAll(kept);
        }
        EXPECT_TRUE(answerer->seen.size() >= 2 || !opened.isEmpty())
            << answerer->seen.join(' ').toStdString();
        for (QWidget* left : opened) {
            left->close();
        }
        ASSERT_TRUE(answered(1));
        EXPECT_TRUE(window.isVisible());
    }
}

} // namespace
} // namespace guarded_menu_test
} // namespace zephrune
