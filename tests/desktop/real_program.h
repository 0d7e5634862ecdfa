#pragma once

// The program as its executable puts it together (`ComposedProgram`: the real outside services,
// the main window with every area installed, the system's requests to end it, Qt's own texts in
// its language), on a temporary copy of the shipped data, printing to PDF files. A password is set
// and the first start is over, so that every guarded command asks for it.
//
// `ModalAnswerer` answers the modal windows as a user would, from a zero-interval timer that runs
// in every event loop, nested ones included: each turn it looks at the active modal window and
// gives it to the test's policy, then to the default (the splash ends; the password prompt and
// every other window are sent Escape, then rejected, then closed, one step per turn after the
// window is exposed). An answer that opens another modal window is answered in that window's own
// event loop.
#include "app/main_window.h"
#include "app/password_windows.h"
#include "app/splash_window.h"
#include "app/system_end_wiring.h"
#include "data/data_folder.h"
#include "data/observation_file.h"
#include "data/password_digest.h"
#include "data/preferences.h"
#include "desktop/window_manager_check.h"
#include "platform/termination_signals.h"
#include "program/composed_program.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zephrune::testing {

inline const QString kProgramPassword = QStringLiteral("Kador7");

// How the test answers the password prompt.
enum class PromptAnswer {
    Right,    // types the password: the prompt closes by itself, access granted
    Wrong,    // types another text, then Escape
    Escape,   // Escape at once
    CloseBox, // the window's close box, as the window manager sends it
};

inline const char* answerName(PromptAnswer answer) {
    switch (answer) {
    case PromptAnswer::Right:
        return "right";
    case PromptAnswer::Wrong:
        return "wrong";
    case PromptAnswer::Escape:
        return "Escape";
    case PromptAnswer::CloseBox:
        return "close box";
    }
    return "?";
}

// Closes `window` as its close box does: the close request the platform hands on from the window
// manager.
inline void closeLikeTheCloseBox(QWidget* window) {
    if (window->windowHandle() != nullptr) {
        window->windowHandle()->close();
    } else {
        window->close();
    }
}

class ModalAnswerer {
public:
    // Gives true when it dealt with the modal window this turn.
    using Policy = std::function<bool(QWidget* modal)>;

    ModalAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { turn(); });
        m_timer.start(0);
    }

    // The test's own answers, asked first.
    Policy policy;
    // The password prompt's answers, one per question; past the end, Escape. `promptAnswerer`,
    // when set, gives them instead.
    std::vector<PromptAnswer> promptAnswers;
    std::function<PromptAnswer()> promptAnswerer;
    int promptsSeen = 0;
    // The object names of the modal windows met, in order (a window counted once).
    QStringList seen;

private:
    // A timer does not fire again while its own slot runs: the answer, which may open further
    // modal windows, is posted, and runs in the event loop of the window it answers.
    void turn() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || m_pending) {
            return;
        }
        // Answered once it is on the screen.
        if (modal->windowHandle() == nullptr || !modal->windowHandle()->isExposed()) {
            return;
        }
        auto& [window, steps] = m_steps[modal];
        if (window != modal) { // a new window, maybe where a closed one was
            window = modal;
            steps = 0;
        }
        const int step = steps++;
        if (step == 0) {
            seen.append(modal->objectName());
        }
        m_pending = true;
        QMetaObject::invokeMethod(
            &m_timer,
            [this, modal = QPointer<QWidget>(modal), step] {
                m_pending = false;
                if (modal && modal->isVisible() && !(policy && policy(modal))) {
                    answer(modal, step);
                }
            },
            Qt::QueuedConnection);
    }

    void answer(QWidget* modal, int step) {
        if (auto* splash = qobject_cast<SplashWindow*>(modal)) {
            splash->finish();
            return;
        }
        if (qobject_cast<ControlePasswordWindow*>(modal) != nullptr && step == 0) {
            const PromptAnswer given = promptAnswerer ? promptAnswerer()
                                       : promptsSeen < static_cast<int>(promptAnswers.size())
                                           ? promptAnswers[static_cast<size_t>(promptsSeen)]
                                           : PromptAnswer::Escape;
            ++promptsSeen;
            auto* field = modal->findChild<QLineEdit*>(QStringLiteral("Text1"));
            switch (given) {
            case PromptAnswer::Right:
                QTest::keyClicks(field, kProgramPassword);
                return;
            case PromptAnswer::Wrong:
                QTest::keyClicks(field, kProgramPassword.left(4) + QStringLiteral("x"));
                break; // then Escape, below
            case PromptAnswer::Escape:
                break;
            case PromptAnswer::CloseBox:
                closeLikeTheCloseBox(modal);
                return;
            }
        }
        // Escape where the focus is, then the dialog's reject, then its close box.
        if (step % 3 == 0) {
            QWidget* focus = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
            QTest::keyClick(focus, Qt::Key_Escape);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && step % 3 == 1) {
            dialog->reject();
        } else {
            closeLikeTheCloseBox(modal);
        }
    }

    QTimer m_timer;
    bool m_pending = false; // an answer is posted and has not run yet
    QHash<QWidget*, std::pair<QPointer<QWidget>, int>> m_steps;
};

// Lets the event loop run what is posted now and what that posts in turn, a few times over.
inline bool settle() {
    for (int turn = 0; turn < 3; ++turn) {
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        if (!QTest::qWaitFor([&ran] { return ran; }, 10000)) {
            return false;
        }
    }
    return true;
}

// The top-level windows on the screen.
inline QList<QWidget*> visibleWindows() {
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMenu*>(widget) == nullptr &&
            !widget->windowFlags().testFlag(Qt::ToolTip)) {
            shown.append(widget);
        }
    }
    return shown;
}

// Opens the menus that hold `entry`, from the menu bar down: the menu bar's menu, then in each
// menu the heading on the way by its underlined letter, as the keyboard does (Return where that
// letter is not the heading's alone); gives the menu that holds `entry` once it shows, or nullptr.
inline QMenu* openMenusTo(MainWindow& window, QAction* entry) {
    const std::vector<QAction*> path = window.menuPathTo(entry);
    if (path.size() < 2) {
        return nullptr;
    }
    window.menuBar()->setActiveAction(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        // What the menu posted as it opened (a guarded heading's question) is done first.
        QMenu* menu = path[i - 1]->menu();
        if (menu == nullptr || !settle() || !menu->isVisible()) {
            return nullptr;
        }
        if (i + 1 < path.size()) {
            const QKeySequence letter = QKeySequence::mnemonic(path[i]->text());
            if (!letter.isEmpty()) {
                QTest::keyClick(menu, letter[0].key());
            }
            if (menu->activeAction() == path[i] && !path[i]->menu()->isVisible()) {
                QTest::keyClick(menu, Qt::Key_Return);
            }
        }
    }
    return path[path.size() - 2]->menu();
}

struct RealProgram {
    RealProgram(Language language, bool night) {
        data = top.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        QDir().mkpath(top.filePath(QStringLiteral("pdf")));
        fill = fillDataFolder(data, QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR));
        filled = fill.error.isEmpty();
        const DataPaths paths = DataPaths::under(data);
        PreferencesState preferences = defaultPreferences(paths);
        preferences.firstRunPending = false;
        preferences.activePortIndex = 1; // a port is active: its commands are enabled
        preferences.databasePassword = MakePasswordDigest(kProgramPassword);
        preferences.dayNightScheme = night ? 1.0f : 0.0f;
        filled = filled && SavePreferences(paths, preferences).ok() &&
                 SaveLanguage(paths, language).ok();
        // An observation folder with one station, so that every tide-gauge command shows.
        const QString stations = top.filePath(QStringLiteral("stations"));
        QDir().mkpath(stations);
        QFile station(stations + QStringLiteral("/Houat.txt"));
        const auto header = ObservationHeaderBytes(StationHeader{QStringLiteral("Houat")});
        filled = filled && header.ok() && station.open(QIODevice::WriteOnly) &&
                 station.write(*header + "\n### 05 : 03 : 2007 : 08h : 00m : 00s : +001.00m") > 0;
        station.close();
        filled = filled && SaveTideGaugeFolder(paths, {"/", stations.toStdString(), "Houat"}).ok();
    }

    // The program put together and started as its executable starts it: the load step, the
    // start's notices, then the first activation (the answerer ends the splash and answers the
    // start's messages).
    bool start() {
        program = std::make_unique<ComposedProgram>(
            ProgramChoices{data, true, top.filePath(QStringLiteral("pdf")), unlockedReason},
            systemEnd);
        return program->start(fill) && QTest::qWaitForWindowExposed(&window()) &&
               QTest::qWaitFor([this] { return window().started(); }, 30000);
    }

    MainWindow& window() { return program->window(); }
    AppState& state() { return program->state(); }
    QtHelpService& help() { return program->help(); }

    QTemporaryDir top;
    QString data;
    FillReport fill;
    bool filled = false;
    // The system's error number for which the data folder's lock could not be made, as the
    // executable hands it on (ProgramChoices::unlockedReason); 0: locked.
    int unlockedReason = 0;
    // The system's requests to end the program, as the executable listens to them.
    TerminationSignals systemRequests;
    SystemEndWiring systemEnd{systemRequests};
    std::unique_ptr<ComposedProgram> program;
};

} // namespace zephrune::testing
