// What the tide of a day gives is what it shows. The daily graph follows a change of the main
// window (the height unit, the active port, the display zone and its modes, a summer-time change
// of the computer's zone, the prediction method, night vision) at its next activation; until
// then its captions, its list, its sun and moon, the readout under the mouse and a text export
// whose dialog was open when the change came are those of the port, zone and unit it shows. The
// expected texts are those the window showed before the change; a report is read against the
// captions and list lines the window shows for each of its days.
#include "calculators/daily_export.h"
#include "calculators/daily_graph_window.h"
#include "calculators/daily_tide_list.h"
#include "calculators/export_options_dialogs.h"
#include "support/daily_graph_readout.h"
#include "support/export_choice.h"
#include "support/program_as_shown.h"
#include "support/sanitizer_sweep.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace zephrune {
namespace {
namespace daily_outputs_as_shown {

using namespace testing::as_shown;

// One day as the window shows it: the list's date line, the sun and moon rise and set captions,
// and the list's lines of its high and low waters.
struct ShownDay {
    QString dateLine;
    QString sunrise, sunset, moonrise, moonset;
    QStringList tides;
    friend bool operator==(const ShownDay&, const ShownDay&) = default;
};

std::ostream& operator<<(std::ostream& out, const ShownDay& day) {
    out << day.dateLine.toStdString() << " | " << day.sunrise.toStdString() << " "
        << day.sunset.toStdString() << " | " << day.moonrise.toStdString() << " "
        << day.moonset.toStdString() << " |";
    for (const QString& line : day.tides) {
        out << " " << line.toStdString() << ";";
    }
    return out;
}

// What the window shows that is not a control: its captions, its list, its sun and moon, the
// readout at 10:00.
struct Shown {
    QStringList captions;
    QStringList lines;
    QString readout;
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    out << shown.readout.toStdString() << " |";
    for (const QString& text : shown.captions + shown.lines) {
        out << " " << text.toStdString() << ";";
    }
    return out;
}

// A text report read back: its title lines and, for each day, its date, its sun and moon lines
// and its high and low waters.
struct ReadReport {
    QStringList title;
    struct Day {
        QString date;
        QString sunrise, sunset, moonrise, moonset;
        QStringList tides;
    };
    std::vector<Day> days;
};

// The report's lines: the title up to the first empty line, then each day's date line followed
// by its sun block ("Ephémérides du Soleil" and its rise and set line), its moon block and its
// event lines (" P.M. : ..." / " B.M. : ...").
ReadReport readReport(const QString& plain) {
    static const QRegularExpression kRiseSet(QStringLiteral(
        R"(^(?:Lever|Sunrise|Moonrise) : (.*?)\s+(?:Coucher|Sunset|Moonset) : (.*?)\s*$)"));
    ReadReport report;
    const QStringList lines = plain.split(QLatin1Char('\n'));
    int at = 0;
    for (; at < lines.size() && !lines[at].isEmpty(); ++at) {
        report.title << lines[at];
    }
    QString block;
    for (; at < lines.size(); ++at) {
        const QString& line = lines[at];
        if (line.isEmpty()) {
            continue;
        }
        if (line.startsWith(QLatin1String(" P.M. : ")) ||
            line.startsWith(QLatin1String(" B.M. : ")) ||
            line.startsWith(QLatin1String(" H.W. : ")) ||
            line.startsWith(QLatin1String(" L.W. : "))) {
            EXPECT_FALSE(report.days.empty()) << line.toStdString();
            if (!report.days.empty()) {
                report.days.back().tides << line;
            }
            continue;
        }
        if (line.startsWith(QLatin1String("Eph"))) {
            block = line;
            continue;
        }
        const QRegularExpressionMatch riseSet = kRiseSet.match(line);
        if (riseSet.hasMatch() && !report.days.empty()) {
            ReadReport::Day& day = report.days.back();
            const bool sun =
                block.contains(QLatin1String("Soleil")) || block.contains(QLatin1String("Sun"));
            // Trimmed, as the window's captions are read.
            (sun ? day.sunrise : day.moonrise) = riseSet.captured(1).trimmed();
            (sun ? day.sunset : day.moonset) = riseSet.captured(2).trimmed();
            continue;
        }
        report.days.push_back({line, {}, {}, {}, {}, {}});
        block.clear();
    }
    return report;
}

// The day of a report as the window would show it: the date line as the list writes it, the
// event lines with the list's markers.
ShownDay shownDayOf(const ReadReport::Day& day) {
    ShownDay shown;
    shown.dateLine = QStringLiteral("-") + day.date.toUpper();
    shown.sunrise = day.sunrise;
    shown.sunset = day.sunset;
    shown.moonrise = day.moonrise;
    shown.moonset = day.moonset;
    for (const QString& line : day.tides) {
        // " P.M. : 08 heures 06 : ..." is the list's "P.M. 08 heures 06 : ...".
        shown.tides << line.mid(1, 4) + QLatin1Char(' ') + line.mid(8);
    }
    return shown;
}

class DailyOutputsAsShownTest : public ::testing::Test {
protected:
    // The tide of a day opened from the main window on the day the calendar shows (today).
    static QPointer<DailyGraphWindow> openDaily(Program& run) {
        run.window->menuEntry(QStringLiteral("TheDay"))->trigger();
        QPointer<DailyGraphWindow> daily = run.window->findChild<DailyGraphWindow*>();
        EXPECT_NE(daily, nullptr);
        if (daily != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(daily));
        }
        return daily;
    }

    template <typename T> static T* child(QWidget* window, const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    static Shown shown(DailyGraphWindow& window) {
        Shown result;
        for (int number : {1, 2, 4, 6, 7, 9, 10, 15, 16, 17, 18, 19, 21}) {
            auto* label = window.findChild<QLabel*>(QStringLiteral("Label%1").arg(number));
            result.captions << label->objectName() + QLatin1Char('=') + label->text();
        }
        result.lines = window.listLines();
        // The readout at 10:00.
        result.readout = testing::readoutHeldAt(window, 600.0);
        return result;
    }

    // The day the window shows: its list's line of the day, its sky captions and the lines of the
    // day's high and low waters.
    static ShownDay shownDay(DailyGraphWindow& window) {
        const QStringList& lines = window.listLines();
        auto* list = child<QListWidget>(&window, "List1");
        const int dateLine =
            window.period() == DailyPeriod::Day ? 0 : dateLineAtOrAbove(lines, list->currentRow());
        const DailyGraphCaptions captions = window.captions();
        return {lines.value(dateLine), captions.sunrise, captions.sunset,
                captions.moonrise,     captions.moonset, shownDayTideLines(lines, dateLine)};
    }

    // Each day of the period as the window shows it, each day of a week or month chosen in turn
    // in its list; then the day the window showed first is chosen again.
    static std::vector<ShownDay> shownDays(DailyGraphWindow& window) {
        if (window.period() == DailyPeriod::Day) {
            return {shownDay(window)};
        }
        auto* list = child<QListWidget>(&window, "List1");
        const int first = list->currentRow();
        std::vector<ShownDay> days;
        const QStringList lines = window.listLines();
        for (int row = 0; row < lines.size(); ++row) {
            if (lines[row].startsWith(QLatin1Char('-'))) {
                list->setCurrentRow(row);
                days.push_back(shownDay(window));
            }
        }
        list->setCurrentRow(first);
        return days;
    }

    // The export of `command` (`Command6`, the text; `Command5`, the picture) with every part
    // asked for, to the clipboard emptied first; `whileOpen` runs while its dialog waits.
    static void runExport(Program& run, DailyGraphWindow& window, const char* command,
                          const std::function<void()>& whileOpen) {
        bool asked = false;
        run.scripted.clipboard.clear();
        testing::withExportChoice(run.scripted.runDialog,
                                  {testing::tickEveryBox,
                                   [&] {
                                       asked = true;
                                       whileOpen();
                                   }},
                                  [&] { child<QPushButton>(&window, command)->click(); });
        EXPECT_TRUE(asked);
    }

    // The text exported with the sun, the moon and the tide, as plain text.
    static QString exportText(
        Program& run, DailyGraphWindow& window, const std::function<void()>& whileOpen = [] {}) {
        runExport(run, window, "Command6", whileOpen);
        const ClipboardTexts* texts = run.scripted.clipboard.lastTexts();
        return texts != nullptr ? texts->plain : QString();
    }

    // The picture exported with every block.
    static QImage exportPicture(
        Program& run, DailyGraphWindow& window, const std::function<void()>& whileOpen = [] {}) {
        runExport(run, window, "Command5", whileOpen);
        const auto& published = run.scripted.clipboard.published();
        const QImage* picture =
            published.empty() ? nullptr : std::get_if<QImage>(&published.back());
        EXPECT_NE(picture, nullptr);
        return picture != nullptr ? *picture : QImage();
    }

    // The report holds the window's title captions and, day by day, what the window shows.
    static void expectReportOf(const QString& plain, const QString& portName, const QString& zone,
                               const std::vector<ShownDay>& days) {
        const ReadReport report = readReport(plain);
        ASSERT_FALSE(report.title.isEmpty()) << plain.toStdString();
        EXPECT_EQ(report.title[0], portName + QStringLiteral(" (") + zone + QStringLiteral(")"));
        std::vector<ShownDay> written;
        for (const ReadReport::Day& day : report.days) {
            written.push_back(shownDayOf(day));
        }
        EXPECT_EQ(written, days);
    }
};

// Computer's-zone mode at Brest: the computer's clock crosses into summer time (02:00 winter time
// becomes 03:00 on Sunday 28 March 2027), or out of it (03:00 summer time becomes 02:00 on Sunday
// 31 October 2027), while the text export's dialog is open. The report is of one zone, the zone
// the window shows: its title, dates, tides and the sun and moon of each day are those the window
// shows for each day of the period, in the day and the week.
TEST_F(DailyOutputsAsShownTest, ATextExportIsOfTheZoneTheWindowShowsWhenSummerTimeComesDuringIt) {
    struct Case {
        const char* what;
        QDate change;     // the Sunday the computer's clock changes, at 01:00 UTC
        int offsetBefore; // the computer's zone before and after, seconds east
        int offsetAfter;
        int nexts; // days after that Sunday
        DailyPeriod period;
    };
    const QDate march(2027, 3, 28);
    const QDate october(2027, 10, 31);
    const Case cases[] = {
        {"the day summer time begins", march, 3600, 7200, 0, DailyPeriod::Day},
        {"the day after", march, 3600, 7200, 1, DailyPeriod::Day},
        {"two days after", march, 3600, 7200, 2, DailyPeriod::Day},
        {"the week ending on the day summer time begins", march, 3600, 7200, 0, DailyPeriod::Week},
        {"the week after it", march, 3600, 7200, 1, DailyPeriod::Week},
        {"the day summer time ends", october, 7200, 3600, 0, DailyPeriod::Day},
        {"the week after summer time ends", october, 7200, 3600, 1, DailyPeriod::Week},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Program run(HeightUnit::Metres);
        // 00:30 UTC, the computer's zone followed.
        run.scripted.clock.setUtc(QDateTime(test.change, QTime(0, 30), Qt::UTC));
        run.scripted.clock.setOffsetSeconds(test.offsetBefore);
        run.window->clockTick();
        auto* computerZone = run.window->findChild<QCheckBox*>(QStringLiteral("Check2"));
        if (!computerZone->isChecked()) {
            computerZone->click();
        }
        run.window->clockTick();
        ASSERT_EQ(run.state.activePort.port.displayZone, test.offsetBefore / 3600.0f);

        QPointer<DailyGraphWindow> daily = openDaily(run);
        ASSERT_NE(daily, nullptr);
        for (int step = 0; step < test.nexts; ++step) {
            child<QPushButton>(daily, "Command4")->click();
        }
        if (test.period == DailyPeriod::Week) {
            child<QRadioButton>(daily, "Option2")->click();
        }
        ASSERT_EQ(daily->period(), test.period);
        const DailyGraphCaptions captions = daily->captions();
        const std::vector<ShownDay> days = shownDays(*daily);
        ASSERT_EQ(days.size(), test.period == DailyPeriod::Week ? 7u : 1u);

        const QString report = exportText(run, *daily, [&run, &test] {
            // 01:30 UTC: the clock has changed.
            run.scripted.clock.setUtc(QDateTime(test.change, QTime(1, 30), Qt::UTC));
            run.scripted.clock.setOffsetSeconds(test.offsetAfter);
            run.window->clockTick();
            EXPECT_EQ(run.state.activePort.port.displayZone, test.offsetAfter / 3600.0f);
        });
        expectReportOf(report, captions.portName, captions.zone, days);
        // The window still shows the zone it showed.
        EXPECT_EQ(daily->captions().zone, captions.zone);
    }
}

class DailyOutputsAfterAChangeTest : public DailyOutputsAsShownTest,
                                     public ::testing::WithParamInterface<Change> {};

// English chosen in the main window, and the text export's dialog opened before the switch comes
// (the switch comes on the main window's timers, once the help is closed): the switch, which
// closes the window, waits until the dialog is closed. The export is of what the window shows, in
// the language it shows it in; then the language changes and the window closes.
TEST_F(DailyOutputsAsShownTest, ALanguageChosenJustBeforeAnExportWaitsForItsDialog) {
    Program run(HeightUnit::Metres);
    QPointer<DailyGraphWindow> daily = openDaily(run);
    ASSERT_NE(daily, nullptr);
    const DailyGraphCaptions captions = daily->captions();
    const std::vector<ShownDay> days = shownDays(*daily);
    auto* switchTimer = run.window->findChild<QTimer*>(QStringLiteral("Timer8"));
    ASSERT_NE(switchTimer, nullptr);
    QSignalSpy switched(&run.window->shell(), &WindowShell::languageSwitched);
    bool switchWaited = false;
    const DialogRunner before = run.scripted.runDialog;
    run.scripted.runDialog = [&](QDialog& dialog) {
        auto* choice = dynamic_cast<ExportChoiceDialog*>(&dialog);
        if (choice == nullptr) {
            return before(dialog);
        }
        // The dialog runs modally, as in the program, and is answered once the switch was due.
        QObject::connect(switchTimer, &QTimer::timeout, choice, [&switched, &switchWaited, choice] {
            switchWaited = switched.isEmpty();
            testing::answerExportChoice(*choice, {testing::tickEveryBox});
        });
        return dialog.exec();
    };
    run.scripted.clipboard.clear();
    run.window->requestLanguage(Language::English);
    child<QPushButton>(daily, "Command6")->click();
    run.scripted.runDialog = before;
    EXPECT_TRUE(switchWaited);
    const ClipboardTexts* texts = run.scripted.clipboard.lastTexts();
    ASSERT_NE(texts, nullptr);
    expectReportOf(texts->plain, captions.portName, captions.zone, days);
    EXPECT_TRUE(switched.wait(5000));
    EXPECT_EQ(run.state.language, Language::English);
    EXPECT_TRUE(QTest::qWaitFor([&daily] { return daily == nullptr || daily->isHidden(); }));
}

// The tide of a day open on Brest's week, inactive, minimised and restored, or with its text or
// picture export's dialog open when the change comes: until it follows the change, its captions,
// list, sun and moon and the readout under the mouse are the texts it showed before the change;
// an export whose dialog was open when the change came is of the week it showed (its report holds
// the captions, list lines and sun and moon the window showed for each day; its picture is the
// one it gave just before the change); an export asked for later follows the change first and is
// of what the window then shows.
TEST_P(DailyOutputsAfterAChangeTest, TheOutputsReadWhatTheWindowShows) {
    const Change& change = GetParam();
    struct Waiting {
        const char* what;
        WindowState state;
        bool pictureDialog; // with a choice waiting: the picture's dialog, else the text's
    };
    const Waiting waitings[] = {
        {kStates[0].what, kStates[0].state, false},
        {kStates[1].what, kStates[1].state, false},
        {"the text export's dialog waiting", WindowState::ChoiceWaiting, false},
        {"the picture export's dialog waiting", WindowState::ChoiceWaiting, true},
    };
    static_assert(std::size(kStates) == 3);
    int covered = 0;
    for (const Waiting& windowState : waitings) {
        if (!testing::inSweep(covered++, 4, 2)) {
            continue;
        }
        SCOPED_TRACE(windowState.what);
        Program run(change);
        QPointer<DailyGraphWindow> daily = openDaily(run);
        ASSERT_NE(daily, nullptr);
        child<QRadioButton>(daily, "Option2")->click();
        ASSERT_EQ(daily->period(), DailyPeriod::Week);
        const Shown before = shown(*daily);
        const DailyGraphCaptions captions = daily->captions();
        const std::vector<ShownDay> days = shownDays(*daily);
        ASSERT_EQ(days.size(), 7u);
        ASSERT_EQ(shown(*daily), before);

        if (windowState.state == WindowState::ChoiceWaiting) {
            if (change.switchesLanguage) {
                // The switch waits for a modal dialog to close
                // (ALanguageChosenJustBeforeAnExportWaitsForItsDialog, with the dialog run
                // modally); the scripted dialog here is answered without a modal loop.
                continue;
            }
            if (windowState.pictureDialog) {
                const QImage picture = exportPicture(run, *daily);
                EXPECT_TRUE(exportPicture(run, *daily, [&] { change.act(run); }) == picture);
            } else {
                const QString report = exportText(run, *daily, [&] { change.act(run); });
                expectReportOf(report, captions.portName, captions.zone, days);
            }
            if (QTest::qWaitFor([&daily] { return daily == nullptr; }, 0)) {
                EXPECT_TRUE(change.closesCalculators);
                continue;
            }
            EXPECT_EQ(shown(*daily), before);
            continue;
        }
        if (windowState.state == WindowState::MinimisedAndRestored) {
            daily->showMinimized();
        }
        ASSERT_NO_FATAL_FAILURE(change.act(run));
        EXPECT_EQ(QTest::qWaitFor([&daily] { return daily == nullptr; }, 0),
                  change.closesCalculators);
        if (daily == nullptr) {
            continue;
        }
        if (windowState.state == WindowState::MinimisedAndRestored) {
            EXPECT_EQ(shown(*daily), before);
            daily->showNormal();
        }
        ASSERT_NO_FATAL_FAILURE(run.activateMainWindow(daily));
        // The window has not followed the change yet.
        ASSERT_TRUE(daily->changesWaiting());
        EXPECT_EQ(shown(*daily), before);

        // The export follows the change first, and is of what the window then shows.
        const QString report = exportText(run, *daily);
        EXPECT_EQ(daily->period(), DailyPeriod::Week);
        const DailyGraphCaptions followed = daily->captions();
        expectReportOf(report, followed.portName, followed.zone, shownDays(*daily));
    }
}

INSTANTIATE_TEST_SUITE_P(DailyOutputsAfterAChangeTest, DailyOutputsAfterAChangeTest,
                         ::testing::ValuesIn(kChanges), changeName);

} // namespace daily_outputs_as_shown
} // namespace
} // namespace zephrune
