// The program itself, started as a user starts it on an X display under its window manager, its
// echo sounder a serial line that sends nothing (switched off, its cable out), driven with the
// window system's own pointer and keys (xdotool, through the X server's test extension, as a
// person's mouse and keyboard reach it):
// - started as a person starts it, the start's data notice answered with a click on OK, with
//   Return or with Escape (or the splash closed by its close box before the notice shows), the
//   main window is one window of the window system (none of its child widgets has a window of its
//   own), by day and by night;
// - with no reading under way, a click on Quit in the main window's menu bar ends the program at
//   once, with status 0, its data folder's lock removed;
// - while a reading waits (the anchoring window's Read button, or the echo sounder's offset as it
//   opens from the Settings menu), the menu bar shows every heading but Quit disabled, as a person
//   sees it on the screen, and keys that would open another menu or press a button of the
//   anchoring window do nothing; Quit, clicked in the menu bar (or Alt and its letter), is taken:
//   the reading runs to its end, the box that tells there was no reading is shown and answered,
//   and the program then ends with status 0, its lock removed;
// in French and in English. The tests skip without a display.
// The program's readings are held open for the test (ZEPHRUNE_TEST_HOLD_READINGS: no time-out of
// their own) until it has looked at all it looks at, however slow the machine; it then lets the
// reading go by hanging up the sounder's line, as a cable pulled out ends a reading.
#include "app/main_window.h"
#include "app/splash_window.h"
#include "data/data_folder.h"
#include "data/preferences.h"
#include "data/sounder_settings.h"
#include "desktop/program_on_display.h"
#include "platform/qt_message_service.h"
#include "support/pictures_for_a_look.h"
#include "support/pseudo_terminal.h"
#include "support/sanitizer_sweep.h"
#include "support/scripted_program.h"
#include "support/started_program.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace quit_during_reading_test {

using testing::Folders;
using testing::kEndWaitMs;
using testing::kStartMs;
using testing::startedMainWindow;
using testing::whyNoDisplay;
using testing::XClient;

// The longest a step of the window system takes (a key handled, a window shown), on a machine
// however loaded, the program slow under the sanitizers: a bound on a wait, never a time asserted.
constexpr int kStepMs = testing::programTimeBoundMs(60000);
// The height of the port list's first rows, above the row of the port chosen at the start.
constexpr int kFirstRowsHeight = 40;

// Runs xdotool on the test's display with `arguments`; true when it did what it was asked.
bool xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool done = tool.waitForFinished(kStepMs) && tool.exitStatus() == QProcess::NormalExit &&
                      tool.exitCode() == 0;
    EXPECT_TRUE(done) << "xdotool " << arguments.join(QLatin1Char(' ')).toStdString() << ": "
                      << tool.readAllStandardError().toStdString();
    return done;
}

// The pointer out of every window of the program: the screen's last corner.
bool pointerAway() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint corner = screen.bottomRight();
    // Waited for till it is there (xdotool would wait for ever for a move to where it is).
    return QCursor::pos() == corner ||
           xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                    QString::number(corner.x()), QString::number(corner.y())});
}

// The pointer moved to `at` in `window` (its own coordinates), then clicked with its left button,
// both as the mouse does.
bool clickAt(xcb_window_t window, QPoint at) {
    return pointerAway() &&
           xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                    QStringLiteral("--window"), QString::number(window), QString::number(at.x()),
                    QString::number(at.y())}) &&
           xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// Keys pressed and released as the keyboard does, in the window that has the focus ("alt+q").
bool pressKeys(const QString& keys) {
    return xdotool({QStringLiteral("key"), keys});
}

// Where `window` (its client area) lies on the screen, as the window system has it.
std::optional<QRect> windowPlace(xcb_window_t window) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                           QStringLiteral("--shell"), QString::number(window)});
    if (!tool.waitForFinished(kStepMs) || tool.exitCode() != 0) {
        return std::nullopt;
    }
    std::map<QByteArray, int> values;
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0) {
            values[line.left(equals)] = line.mid(equals + 1).toInt();
        }
    }
    const QRect place(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
    return place.isEmpty() ? std::nullopt : std::optional<QRect>(place);
}

// Where the main window shows what the tests click, in `language`, the window `size` large: each
// heading of the menu bar by its object name, and the port list, as rectangles in the window.
// Told by the program's own main window made here (not shown), laid out as large as the
// program's: it lays its menu bar and its controls out as the program's does.
struct MainWindowPlaces {
    std::map<QString, QRect> headings;
    QRect portList;
};

MainWindowPlaces mainWindowPlaces(Language language, QSize size) {
    testing::ScriptedProgram measure;
    measure.prepareShippedStart(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR), language);
    measure.state.language = language;
    measure.window = std::make_unique<MainWindow>(measure.state, measure.windowServices());
    MainWindow& window = *measure.window;
    window.resize(size);
    window.layout()->activate();
    MainWindowPlaces places;
    QMenuBar* bar = window.menuBar();
    for (QAction* heading : bar->actions()) {
        if (heading->isVisible()) {
            places.headings[heading->objectName()] =
                bar->actionGeometry(heading).translated(bar->mapTo(&window, QPoint()));
        }
    }
    if (const auto* list = window.findChild<QWidget*>(QStringLiteral("List1"))) {
        places.portList = QRect(list->mapTo(&window, QPoint()), list->size());
    }
    return places;
}

// Whether process `pid` has `device` open (the sounder's line, while a reading waits).
bool hasOpen(pid_t pid, const QString& device) {
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    const QStringList entries = descriptors.entryList(QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString& entry) {
        return QFileInfo(descriptors.filePath(entry)).symLinkTarget() == device;
    });
}

// How far the grey of the text within `area` of `picture` lies from its background's (the area's
// corner): where a heading's caption shows, smaller once it shows disabled, by day (black on
// grey) as by night (dark red on black).
int contrast(const QImage& picture, const QRect& area) {
    int found = 0;
    const QRect inside = area.intersected(picture.rect());
    const int background = qGray(picture.pixel(inside.topLeft()));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            found = std::max(found, std::abs(qGray(picture.pixel(x, y)) - background));
        }
    }
    return found;
}

// A heading shown disabled: its text's contrast a third lower at least.
bool showsDisabled(const QImage& seen, const QImage& before, const QRect& area) {
    return contrast(seen, area) * 3 < contrast(before, area) * 2;
}

// How the reading is started, once the main window shows.
enum class Reading { None, Anchoring, Offset };

const char* readingName(Reading reading) {
    switch (reading) {
    case Reading::None:
        return "no reading";
    case Reading::Anchoring:
        return "the anchoring window's reading";
    case Reading::Offset:
        return "the offset's reading as it opens";
    }
    return "?";
}

// How the person chooses Quit.
enum class Way { Click, Letter };

// How the person answers the start's data notice: the splash closed by its close box before the
// notice shows, or the notice answered with a click on its OK button, with Return or with Escape.
enum class Answer { SplashClosed, OkClicked, Return, Escape };

const char* answerName(Answer answer) {
    switch (answer) {
    case Answer::SplashClosed:
        return "the splash closed";
    case Answer::OkClicked:
        return "the notice's OK clicked";
    case Answer::Return:
        return "the notice answered with Return";
    case Answer::Escape:
        return "the notice answered with Escape";
    }
    return "?";
}

struct Case {
    Language language;
    Reading reading;
    Way way;
    Answer answer;
    bool night;
};

std::string caseName(const Case& c) {
    return std::string(c.language == Language::French ? "French, " : "English, ") +
           (c.night ? "night, " : "day, ") + answerName(c.answer) + ", " + readingName(c.reading) +
           (c.way == Way::Click ? ", Quit clicked" : ", Alt+Q");
}

// Where the data notice's OK button lies from the box's bottom right corner (the box's size
// depends on its text; its buttons stand in its bottom right corner). Told by the program's own
// box, shown here on the display a moment with the notice's request, then closed.
std::optional<QPoint> noticeOkFromCorner(Language language) {
    QtMessageService messages;
    std::optional<QPoint> found;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        const auto* buttons = box != nullptr ? box->findChild<QDialogButtonBox*>() : nullptr;
        const QPushButton* ok =
            buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (ok == nullptr || !box->isVisible()) {
            return;
        }
        look.stop();
        found = QPoint(box->width(), box->height()) - ok->mapTo(box, ok->rect().center());
        box->close();
    });
    look.start();
    messages.show(SplashWindow::dataNotice(language));
    return found;
}

// Answers the data notice `notice` as `answer` says; false, with a failure, when it cannot.
bool answerNotice(const XClient::Window& notice, Answer answer, QPoint okFromCorner) {
    switch (answer) {
    case Answer::OkClicked: {
        const std::optional<QRect> place = windowPlace(notice.id);
        EXPECT_TRUE(place.has_value());
        return place && clickAt(notice.id, QPoint(place->width(), place->height()) - okFromCorner);
    }
    case Answer::Return:
        return pressKeys(QStringLiteral("Return"));
    case Answer::Escape:
        return pressKeys(QStringLiteral("Escape"));
    case Answer::SplashClosed:
        break;
    }
    return false;
}

class QuitDuringReading : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString why = whyNoDisplay(x); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
    }

    void run(const Case& c);

    XClient x;
};

void QuitDuringReading::run(const Case& c) {
    const bool english = c.language == Language::English;
    // The sounder's line: a serial line that nothing sends on.
    testing::PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    Folders folders;
    ASSERT_TRUE(folders.ready);
    const DataPaths paths = DataPaths::under(folders.data);
    ASSERT_TRUE(SaveLanguage(paths, c.language).ok());
    Outcome<PreferencesState> preferences = LoadPreferences(paths);
    ASSERT_TRUE(preferences.ok());
    preferences->echoSounderOffset = 0.5f; // the anchoring window's Read button is enabled
    preferences->dayNightScheme = c.night ? 1.0f : 0.0f;
    ASSERT_TRUE(SavePreferences(paths, *preferences).ok());
    SounderSettingsFile sounder;
    sounder.current.device = line.device();
    ASSERT_TRUE(WriteSounderSettings(SounderSettingsPaths::in(folders.data), sounder).ok());

    std::optional<QPoint> okFromCorner;
    if (c.answer == Answer::OkClicked) {
        okFromCorner = noticeOkFromCorner(c.language);
        ASSERT_TRUE(okFromCorner.has_value());
    }

    testing::ProgramStart start = folders.start();
    start.environment = QStringList{QStringLiteral("ZEPHRUNE_TEST_HOLD_READINGS=1")};
    testing::StartedProgram program(start);
    const std::optional<XClient::Window> main =
        c.answer == Answer::SplashClosed
            ? startedMainWindow(x, program)
            : startedMainWindow(x, program, [&](const XClient::Window& notice) {
                  return answerNotice(notice, c.answer, okFromCorner.value_or(QPoint()));
              });
    ASSERT_TRUE(main.has_value()) << program.errors().toStdString();
    ASSERT_TRUE(QFileInfo::exists(folders.lock()));
    // One window of the window system: a click anywhere in it reaches the program through it.
    EXPECT_EQ(x.windowsWithin(main->id), 0) << "child widgets of the main window are windows";
    // The main window placed and sized as the window manager leaves it, once the program has read
    // a key sent after it took the focus (Shift, which nothing takes).
    ASSERT_TRUE(pointerAway());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.inputFocus() == main->id; }, kStepMs));
    const uint32_t focusRead = x.userTimeOf(program.pid());
    ASSERT_TRUE(pressKeys(QStringLiteral("shift")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.userTimeOf(program.pid()) != focusRead; }, kStepMs));
    const std::optional<QRect> place = windowPlace(main->id);
    ASSERT_TRUE(place.has_value());
    const MainWindowPlaces places = mainWindowPlaces(c.language, place->size());
    const std::map<QString, QRect>& headings = places.headings;
    ASSERT_FALSE(places.portList.isEmpty());
    ASSERT_EQ(headings.count(QStringLiteral("Fin")), 1U);
    const QRect quit = headings.at(QStringLiteral("Fin"));

    if (c.reading != Reading::None) {
        const QImage before = QGuiApplication::primaryScreen()->grabWindow(main->id).toImage();
        ASSERT_EQ(before.size(), place->size());
        std::optional<XClient::Window> anchoring;
        if (c.reading == Reading::Anchoring) {
            // Miscellaneous calculations > Anchoring, beaching (Calculs divers > Mouillage).
            for (const char* key : {english ? "alt+m" : "alt+d", english ? "a" : "m"}) {
                ASSERT_TRUE(pressKeys(QString::fromLatin1(key)));
            }
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    program.errors();
                    for (const XClient::Window& window : x.windowsOf(program.pid())) {
                        if (window.id != main->id && x.inputFocus() == window.id) {
                            anchoring = window;
                        }
                    }
                    return anchoring.has_value();
                },
                kStepMs))
                << "the anchoring window did not take the focus";
            // Off the main window's menu bar and port list, as a person moves it to see them.
            ASSERT_TRUE(xdotool({QStringLiteral("windowmove"), QString::number(anchoring->id),
                                 QString::number(place->x() + 40),
                                 QString::number(place->y() + places.portList.bottom() + 60)}));
            ASSERT_TRUE(pressKeys(english ? QStringLiteral("alt+r") : QStringLiteral("alt+l")));
        } else {
            // Settings > Echo Sounder > Echo-Sounder Offset (Options > Sondeur > Offset du
            // sondeur), from the keyboard.
            for (const char* key : {english ? "alt+s" : "alt+o", english ? "e" : "s", "o"}) {
                ASSERT_TRUE(pressKeys(QString::fromLatin1(key)));
                program.errors();
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasOpen(program.pid(), line.device()); }, kStepMs))
            << "the reading did not start";
        const std::size_t windowsAtReading = x.windowsOf(program.pid()).size();

        // What a person sees of the menu bar while the reading waits: every heading shows
        // disabled, but Quit as it was. Looked at once the menus that led to the reading have
        // closed and the bar has been drawn anew (until then the screen shows the bar before).
        const auto heldAsSeen = [&](const QImage& seen) {
            return std::all_of(headings.cbegin(), headings.cend(), [&](const auto& heading) {
                const auto& [name, area] = heading;
                return name == QStringLiteral("Fin") ? seen.copy(area) == before.copy(area)
                                                     : showsDisabled(seen, before, area);
            });
        };
        QImage during;
        [[maybe_unused]] const bool seen = QTest::qWaitFor(
            [&] {
                if (!x.shownWindowsOf(program.pid()).empty()) {
                    return false;
                }
                during = QGuiApplication::primaryScreen()->grabWindow(main->id).toImage();
                return heldAsSeen(during);
            },
            kStepMs);
        const QString look = QString::fromStdString(caseName(c)).replace(QLatin1Char(' '), '-');
        testing::keepForALook(before, look + QStringLiteral("-before.png"));
        testing::keepForALook(during, look + QStringLiteral("-during.png"));
        for (const auto& [name, area] : headings) {
            SCOPED_TRACE(name.toStdString());
            if (name == QStringLiteral("Fin")) {
                EXPECT_EQ(during.copy(area), before.copy(area));
            } else {
                EXPECT_TRUE(showsDisabled(during, before, area))
                    << contrast(during, area) << " against " << contrast(before, area) << " before";
            }
        }
        // Another menu's letter, and in the anchoring window its buttons' letters (Minimize the
        // window), are held: no menu opens, no window goes.
        ASSERT_TRUE(pressKeys(english ? QStringLiteral("alt+s") : QStringLiteral("alt+o")));
        if (anchoring) {
            ASSERT_TRUE(pressKeys(english ? QStringLiteral("alt+m") : QStringLiteral("alt+r")));
        }
        // A click on another heading opens nothing either. (Had any of these opened a menu, the
        // click on Quit below would only close it, and the program would not end.)
        const QRect other = headings.begin()->second;
        ASSERT_TRUE(clickAt(main->id, other.center()));
        // A click on another port of the port list (its first row; the port chosen shows
        // further down) does not choose it.
        ASSERT_TRUE(
            clickAt(main->id, places.portList.topLeft() + QPoint(40, kFirstRowsHeight / 4)));
        ASSERT_TRUE(hasOpen(program.pid(), line.device())) << "the reading has ended";

        // Quit, as the person chooses it.
        if (c.way == Way::Click) {
            ASSERT_TRUE(clickAt(main->id, quit.center()));
        } else {
            x.activate(main->id);
            ASSERT_TRUE(QTest::qWaitFor([&] { return x.inputFocus() == main->id; }, kStepMs));
            ASSERT_TRUE(pressKeys(QStringLiteral("alt+q")));
        }
        ASSERT_TRUE(pointerAway());
        // A key pressed after them (Shift, which nothing takes): once the program has read it, it
        // has handed the click or the keys on.
        const uint32_t readBefore = x.userTimeOf(program.pid());
        ASSERT_TRUE(pressKeys(QStringLiteral("shift")));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return x.userTimeOf(program.pid()) != readBefore; }, kStepMs))
            << "the program read no key";
        EXPECT_EQ(program.ended(), std::nullopt) << "the reading was not waited for";
        ASSERT_TRUE(hasOpen(program.pid(), line.device())) << "Quit ended the reading";

        // The reading let go: its line hangs up. Its box, answered with Return, as the person
        // does.
        line.hangUp();
        std::optional<XClient::Window> box;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                program.errors();
                for (const XClient::Window& window : x.windowsOf(program.pid())) {
                    if (window.id != main->id && (!anchoring || window.id != anchoring->id)) {
                        box = window;
                    }
                }
                return box.has_value() || program.ended().has_value();
            },
            kStepMs));
        // The box tells that the reading ended without a depth: Quit did not end it, nor did the
        // program's end begin before it (nothing is told then).
        ASSERT_TRUE(box.has_value()) << "no box told that no reading came";
        // Every click and key before it has been handled: the port list's first rows show as
        // before, where the box does not cover them (the row of the port chosen, lower down, takes
        // the colours of a window that is no longer active).
        {
            const std::optional<QRect> boxPlace = windowPlace(box->id);
            ASSERT_TRUE(boxPlace.has_value());
            const QImage after = QGuiApplication::primaryScreen()->grabWindow(main->id).toImage();
            testing::keepForALook(after, look + QStringLiteral("-after.png"));
            const QRect boxInMain = boxPlace->translated(-place->topLeft()).adjusted(-8, -40, 8, 8);
            int differing = 0;
            for (int y = places.portList.top(); y < places.portList.top() + kFirstRowsHeight; ++y) {
                for (int x = places.portList.left(); x <= places.portList.right(); ++x) {
                    if (!boxInMain.contains(x, y) && after.pixel(x, y) != during.pixel(x, y)) {
                        ++differing;
                    }
                }
            }
            EXPECT_EQ(differing, 0) << "the port list changed";
        }
        // Nothing the held keys and clicks asked for happened meanwhile.
        EXPECT_TRUE(x.shownWindowsOf(program.pid()).empty()) << "a menu opened";
        EXPECT_EQ(x.windowsOf(program.pid()).size(), windowsAtReading + 1);
        if (anchoring) {
            EXPECT_TRUE(x.viewable(anchoring->id)) << "the anchoring window went";
        }
        EXPECT_FALSE(hasOpen(program.pid(), line.device()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.inputFocus() == box->id; }, kStepMs));
        ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    } else {
        ASSERT_TRUE(clickAt(main->id, quit.center()));
    }

    // The program ends, with status 0, its lock removed: it waits for nothing more (a bound on
    // the wait, not a time asserted: the machine may be loaded).
    const std::optional<int> status = testing::waitForEnd(program, kEndWaitMs);
    EXPECT_EQ(status, std::optional<int>(0)) << program.errors().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folders.lock()));
}

TEST_F(QuitDuringReading, QuitClickedInTheMenuBarEndsTheProgramAtOnceWhenNoReadingWaits) {
    for (const Language language : {Language::French, Language::English}) {
        const Case c{language, Reading::None, Way::Click,
                     language == Language::French ? Answer::SplashClosed : Answer::Return, false};
        SCOPED_TRACE(caseName(c));
        run(c);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// The readings each in a test of their own. Quit clicked after each way of answering the data
// notice, in both languages, by day and by night; Alt+Q after the splash closed and after the
// notice's OK.
std::vector<Case> casesOf(Reading reading) {
    std::vector<Case> cases;
    bool night = false;
    for (const Language language : {Language::French, Language::English}) {
        for (const Answer answer : {Answer::OkClicked, Answer::Return, Answer::Escape}) {
            cases.push_back({language, reading, Way::Click, answer, night});
            night = !night;
        }
        cases.push_back({language, reading, Way::Letter,
                         language == Language::French ? Answer::SplashClosed : Answer::OkClicked,
                         language == Language::English});
    }
    return cases;
}

TEST_F(QuitDuringReading, QuitChosenDuringTheAnchoringWindowsReadingEndsTheProgramOnceItReturns) {
    for (const Case& c : casesOf(Reading::Anchoring)) {
        SCOPED_TRACE(caseName(c));
        run(c);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST_F(QuitDuringReading, QuitChosenDuringTheOffsetsReadingEndsTheProgramOnceItReturns) {
    for (const Case& c : casesOf(Reading::Offset)) {
        SCOPED_TRACE(caseName(c));
        run(c);
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace quit_during_reading_test
} // namespace
} // namespace zephrune
