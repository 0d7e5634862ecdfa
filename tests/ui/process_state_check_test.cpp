// The check the test programs make after each test: each part of the process and of the
// application that a test leaves changed fails it, named, and is given back where it can be.
#include "data/colour_scheme.h"
#include "files/end_gate.h"
#include "platform/nested_loops.h"
#include "platform/qt_translations.h"
#include "support/application_state.h"
#include "support/process_look.h"
#include "support/process_state.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QSemaphore>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zephrune {
namespace {

using testing::applicationParts;
using testing::endApplicationNight;
using testing::ProcessStateCheck;

// The messages of the failures `check` adds at a test's end, kept from the test that runs it.
std::vector<std::string> failuresAtTheEnd(ProcessStateCheck& check) {
    ::testing::TestPartResultArray failures;
    {
        // While the reporter is in scope, the failures OnTestEnd reports on this thread go into
        // `failures` instead of failing this test. The scope closes before they are read.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // The check is driven by hand here: each case pairs an OnTestStart with one or more
        // OnTestEnd calls on the running test's own info.
        check.OnTestEnd(*::testing::UnitTest::GetInstance()->current_test_info());
    }
    std::vector<std::string> messages;
    for (int i = 0; i < failures.size(); ++i) {
        messages.emplace_back(failures.GetTestPartResult(i).message());
    }
    return messages;
}

// What a test left behind that ends when it goes (a translator, a loop, a scope); none when the
// check gives the part back itself.
using Leftover = std::shared_ptr<void>;

struct Case {
    const char* part; // as the failure names it
    // Makes the change and returns what must stay alive to keep it. An empty Leftover means
    // nothing holds the change, so only the check can undo it.
    std::function<Leftover()> change;
    // The parts named besides: a task of Qt's pool runs in a thread of the pool, which holds the
    // descriptor of its event loop's wake-up.
    std::vector<const char*> alsoNamed = {};
    // Whether the part is held by what the test left, named only (the check cannot set it back).
    bool namedOnly = false;
};

// A thread that runs until its leftover goes, which ends and joins it.
Leftover threadRunning() {
    // State shared by the thread and its leftover. The flags change only under the mutex.
    struct Running {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
        bool stop = false;
        std::thread thread;
        // stop is set under the lock and waiters are woken before the join. Otherwise the thread
        // would wait forever and the join would block.
        ~Running() {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            changed.notify_all();
            thread.join();
        }
    };
    auto running = std::make_shared<Running>();
    // The thread takes a raw pointer, not the shared_ptr. If the thread held a reference, Running
    // could not be destroyed while the thread lives, and the thread ends only once the destructor
    // sets stop.
    running->thread = std::thread([r = running.get()] {
        std::unique_lock<std::mutex> lock(r->mutex);
        r->started = true;
        r->changed.notify_all();
        r->changed.wait(lock, [r] { return r->stop; });
    });
    std::unique_lock<std::mutex> lock(running->mutex);
    // The wait returns only once the thread runs, so the thread exists when the change returns.
    // The predicate covers a notify that comes before the wait.
    running->changed.wait(lock, [&running] { return running->started; });
    return running;
}

// A task of Qt's thread pool that runs until its leftover goes, which ends it and waits for the
// pool.
Leftover poolTaskRunning() {
    // Both semaphores are shared with the task, so they outlive whichever side finishes first.
    auto release = std::make_shared<QSemaphore>();
    auto started = std::make_shared<QSemaphore>();
    QThreadPool::globalInstance()->start([release, started] {
        started->release();
        release->acquire();
    });
    // Blocks until the task really runs in a pool thread.
    started->acquire();
    // A shared_ptr built from nullptr with a deleter still calls the deleter when the last copy
    // goes. Here it lets the task finish, then waits for the pool to be idle.
    return Leftover(nullptr, [release](void*) {
        release->release();
        QThreadPool::globalInstance()->waitForDone();
    });
}

// Installed for SIGUSR1, so its handling differs from the default.
void ignored(int) {}
// Drops every message. As a message handler it differs from the one in place.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

TEST(ProcessStateCheck, EachPartLeftChangedFailsTheTestNamedAndIsGivenBack) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ColourTable night{};
    ASSERT_TRUE(ApplyColourScheme(night, 1.0f));
    // The skip in the loop goes by the part's name, so without this file both cases named "the
    // translators" are left out.
    const bool frenchCatalogue = QFileInfo::exists(
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm"));
    const Case cases[] = {
        {"the environment",
         [] {
             ::setenv("ZEPHRUNE_A_TEST_LEFT_THIS", "1", 1);
             return Leftover();
         }},
        {"the environment",
         [] {
             ::unsetenv("QT_QPA_PLATFORM");
             return Leftover();
         }},
        {"the current folder",
         [&folder] {
             EXPECT_EQ(::chdir(QFile::encodeName(folder.path()).constData()), 0);
             return Leftover();
         }},
        {"the C library's locale",
         [] {
             // The name is copied to a std::string before the next setlocale call changes the
             // locale. The new LC_NUMERIC always differs: "C" goes to "C.UTF-8", and anything else
             // goes to "C".
             const std::string now = std::setlocale(LC_ALL, nullptr);
             EXPECT_NE(std::setlocale(LC_NUMERIC, now == "C" ? "C.UTF-8" : "C"), nullptr);
             return Leftover();
         }},
        {"the handling of signals",
         [] {
             ::signal(SIGUSR1, ignored);
             return Leftover();
         }},
        {"the resource limits",
         [] {
             rlimit limit{};
             ::getrlimit(RLIMIT_NOFILE, &limit);
             // Lowers only the soft limit on open descriptors, by one.
             limit.rlim_cur -= 1;
             ::setrlimit(RLIMIT_NOFILE, &limit);
             return Leftover();
         }},
        {"the file mode creation mask",
         [] {
             // umask returns the old mask. The new one always differs from it: 077 goes to 022,
             // and any other mask goes to 077.
             const mode_t mask = ::umask(0);
             ::umask(mask == 077 ? 022 : 077);
             return Leftover();
         }},
        {"the look of the application",
         [&night] {
             // Given back through endApplicationNight, the way of ending a night handed to the
             // check at its construction.
             paintApplication(night, true); // the night switch
             return Leftover();
         }},
        {"the look of the application",
         [] {
             QFont font = QApplication::font();
             font.setPointSizeF(font.pointSizeF() + 3);
             QApplication::setFont(font);
             return Leftover();
         }},
        {"the look of the application",
         [] {
             qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
             return Leftover();
         }},
        {"the default locale",
         [] {
             QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
             return Leftover();
         }},
        {"the application's attributes",
         [] {
             // Flipping the attribute changes it whatever its start value. The same holds for the
             // test mode and the quit flag below.
             QCoreApplication::setAttribute(
                 Qt::AA_DontShowIconsInMenus,
                 !QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
             return Leftover();
         }},
        {"the application's names",
         [] {
             QCoreApplication::setOrganizationName(QStringLiteral("Another"));
             return Leftover();
         }},
        {"the application's names",
         [] {
             // The case expects this flip to be named among the application's names.
             QStandardPaths::setTestModeEnabled(!QStandardPaths::isTestModeEnabled());
             return Leftover();
         }},
        {"whether the application quits with its last window",
         [] {
             QGuiApplication::setQuitOnLastWindowClosed(!QGuiApplication::quitOnLastWindowClosed());
             return Leftover();
         }},
        {"the message handler",
         [] {
             qInstallMessageHandler(quiet);
             return Leftover();
         }},
        {"a cursor over every window",
         [] {
             QGuiApplication::setOverrideCursor(Qt::WaitCursor);
             return Leftover();
         }},
        {"the signals the main thread blocks",
         [] {
             sigset_t set;
             sigemptyset(&set);
             sigaddset(&set, SIGUSR2);
             ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
             return Leftover();
         }},
        {"the file descriptors",
         [] {
             // The test holds the descriptor and the leftover closes it. The case is named only,
             // since the check does not close it.
             const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
             EXPECT_GE(fd, 0);
             return Leftover(nullptr, [fd](void*) { ::close(fd); });
         },
         {},
         true},
        {"the threads", threadRunning, {}, true},
        {"the tasks of Qt's thread pool",
         poolTaskRunning,
         {"the threads", "the file descriptors"},
         true},
        {"the application's event filters",
         [] {
             auto filter = std::make_shared<QObject>();
             qApp->installEventFilter(filter.get());
             // The leftover owns the filter object. The case is not named only, so the check
             // itself takes the filter out.
             return Leftover(filter);
         }},
        {"the palettes and fonts of a class of widgets",
         [] {
             QPalette palette = QApplication::palette();
             palette.setColor(QPalette::Window, Qt::darkRed);
             QApplication::setPalette(palette, "QMenuBar");
             return Leftover();
         }},
        {"the palettes and fonts of a class of widgets",
         [] {
             QFont font = QApplication::font();
             font.setPointSizeF(font.pointSizeF() + 5);
             QApplication::setFont(font, "QLabel");
             return Leftover();
         }},
        {"the style hints",
         [] {
             QStyleHints* hints = QGuiApplication::styleHints();
             hints->setWheelScrollLines(hints->wheelScrollLines() + 2);
             return Leftover();
         }},
        {"the translators",
         [] {
             auto translator = std::make_shared<QTranslator>();
             translator->setObjectName(QStringLiteral("another catalogue"));
             QCoreApplication::installTranslator(translator.get());
             return Leftover(translator);
         }},
        {"a timer running",
         [] {
             auto timer = std::make_shared<QTimer>();
             // At 60 s, neither timer can fire during the test. The check must stop both, and the
             // single shot would report a failure if it fired.
             timer->start(60000);
             return Leftover(timer);
         }},
        {"a timer running",
         [] {
             QTimer::singleShot(60000, qApp, [] { ADD_FAILURE() << "a shot left fired"; });
             return Leftover();
         }},
        {"the nested loops running",
         [] { return Leftover(std::make_shared<NestedLoop>()); },
         {},
         true},
        {"the end's own work open",
         [] { return Leftover(std::make_shared<EndOwnWork>()); },
         {},
         true},
        {"the translators",
         [] {
             auto translations = std::make_shared<QtTranslations>();
             EXPECT_TRUE(translations->setLanguage(Language::French));
             return Leftover(translations);
         }},
    };
    // The check is built on the application's parts, with endApplicationNight as its way of ending
    // a night it gives back.
    ProcessStateCheck check(applicationParts(endApplicationNight));
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    // The day palettes are taken before any case, for the checks after the loop.
    const QPalette dayPalette = QApplication::palette();
    const QPalette dayToolTips = QToolTip::palette();
    for (const Case& c : cases) {
        if (std::string(c.part) == "the translators" && !frenchCatalogue) {
            continue; // Qt's French catalogue is not installed here: no translator to leave
        }
        SCOPED_TRACE(c.part);
        // Each case starts from a fresh start, so the previous case's state is the baseline.
        check.OnTestStart(test);
        EXPECT_EQ(failuresAtTheEnd(check).size(), 0u) << "nothing changed yet";
        Leftover leftover = c.change();
        const std::vector<std::string> failures = failuresAtTheEnd(check);
        std::string told;
        for (const std::string& failure : failures) {
            told += failure + "\n";
        }
        // One failure names the part, plus one per other name. The pool task's case gives three:
        // the tasks, the threads and the file descriptors.
        ASSERT_EQ(failures.size(), 1 + c.alsoNamed.size()) << told;
        std::vector<const char*> named = c.alsoNamed;
        named.insert(named.begin(), c.part);
        for (const char* part : named) {
            // Each expected part must appear after "the test leaves " in some failure, whatever
            // the order of the failures.
            EXPECT_TRUE(std::any_of(failures.begin(), failures.end(),
                                    [part](const std::string& failure) {
                                        return failure.find(std::string("the test leaves ") +
                                                            part) != std::string::npos;
                                    }))
                << part;
        }
        // Given back by the check, or named again while what holds it lives, and so said.
        const std::vector<std::string> again = failuresAtTheEnd(check);
        // While the leftover lives, a second end names the same parts again, and the first failure
        // says that the part is named only.
        if (c.namedOnly) {
            EXPECT_EQ(again.size(), failures.size());
            EXPECT_NE(failures[0].find("(named only"), std::string::npos) << failures[0];
        } else {
            // The check has set the part back at the first end, so a second end finds nothing.
            EXPECT_EQ(again.size(), 0u) << again[0];
        }
        // What the test left alive ends with it.
        leftover.reset();
        // With the leftover gone, the named-only parts are back too.
        EXPECT_EQ(failuresAtTheEnd(check).size(), 0u);
    }
    // The night given back is ended as the day switch ends it: the next night and day go from
    // and back to the day's palettes.
    EXPECT_TRUE(QApplication::palette() == dayPalette);
    paintApplication(night, true);
    // A new night must still change the palette after the night given back in the loop.
    EXPECT_FALSE(QApplication::palette() == dayPalette);
    endApplicationNight();
    EXPECT_TRUE(QApplication::palette() == dayPalette);
    // Tooltips get their day palette back as well.
    EXPECT_TRUE(QToolTip::palette() == dayToolTips);
}

} // namespace
} // namespace zephrune
