// The year book and the tide-table pictures are made for the port and in the zone their window
// shows when the run begins. A run of several months holds the event loop between its months (a
// month's conversion, a message of the run), and the main window's clock may meanwhile follow the
// computer's zone into summer time: every page of the run, its heading, its file or job name and
// its tides, stays in the zone the window's labels showed when the run began. The expected zone
// is read from the window's zone label, the pages' zones from their own texts.
#include "support/program_as_shown.h"
#include "tables/conversion_window.h"
#include "tables/table_picture_window.h"
#include "tables/year_book_window.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrune {
namespace {
namespace tide_tables_outputs_as_shown {

using namespace testing::as_shown;

// The summer-time change of the table (the first row when there is none, and a failure).
const Change& summerTime() {
    const Change* change = changeNamed("SummerTime");
    return change != nullptr ? *change : kChanges[0];
}

// The computer's clock crosses into summer time now (02:00 winter time becomes 03:00), and the
// main window's clock follows it.
void crossIntoSummerTime(Program& run) {
    ASSERT_NO_FATAL_FAILURE(summerTime().act(run));
}

// Runs `act` once, at the first showing or paint of the widget it filters once `armed` holds.
class AtFirstShowing : public QObject {
public:
    AtFirstShowing(std::function<bool()> armed, std::function<void()> act)
        : m_armed(std::move(armed)), m_act(std::move(act)) {}
    bool done = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool shows = event->type() == QEvent::Show || event->type() == QEvent::Paint;
        if (!done && shows && m_armed()) {
            done = true;
            m_act();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_armed;
    std::function<void()> m_act;
};

// What a run showed and gave.
struct RunOutcome {
    QString shownZone;     // the zone label when the run began
    QString shownPort;     // the port label when the run began
    QString zoneDuringRun; // the zone label just after the clock changed (empty: no change)
    std::vector<QStringList> pages; // each page's texts (a picture's pixels), in order
    QStringList names;              // each job's document name, or each picture's file name
    bool changed = false;
};

// The year book of three months from the month of the clock, printed; with `change`, the clock
// crosses into summer time once the first page is printed, while the window shows its progress.
RunOutcome printYearBook(Program& run, bool change) {
    RunOutcome outcome;
    run.scripted.runDialog = [&](QDialog& dialog) {
        auto* book = qobject_cast<YearBookWindow*>(&dialog);
        if (book == nullptr) {
            dialog.reject();
            return dialog.result();
        }
        dialog.show();
        auto* progress = book->findChild<QLabel*>(QStringLiteral("Label5"));
        auto* zoneLabel = book->findChild<QLabel*>(QStringLiteral("Label6"));
        AtFirstShowing changeAtFirstPage([progress] { return !progress->text().isEmpty(); },
                                         [&] {
                                             crossIntoSummerTime(run);
                                             outcome.changed = true;
                                             outcome.zoneDuringRun = zoneLabel->text();
                                         });
        if (change) {
            progress->installEventFilter(&changeAtFirstPage);
        }
        book->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(3);
        outcome.shownZone = zoneLabel->text();
        outcome.shownPort = book->findChild<QLabel*>(QStringLiteral("Label4"))->text();
        book->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        progress->removeEventFilter(&changeAtFirstPage);
        return dialog.result();
    };
    run.window->menuEntry(QStringLiteral("LaMareeATable"))->trigger();
    for (const RecordedJob* job : run.printer.sentJobs()) {
        outcome.names << job->settings.documentName;
        QStringList texts;
        for (const RecordedSheet& sheet : job->sheets) {
            for (const RecordedText& text : sheet.texts) {
                texts << text.text;
            }
        }
        outcome.pages.push_back(texts);
    }
    return outcome;
}

// The pictures of three months from the month of the clock, written into `tables`; the clock
// crosses into summer time once the picture of month `changeAfter` is converted (0: never).
RunOutcome writePictures(Program& run, const QString& tables, int changeAfter) {
    RunOutcome outcome;
    int conversions = 0;
    QLabel* zoneLabel = nullptr;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (auto* conversion = qobject_cast<ConversionWindow*>(&dialog)) {
            const int result = conversion->exec();
            if (++conversions == changeAfter) {
                crossIntoSummerTime(run);
                outcome.changed = true;
                outcome.zoneDuringRun = zoneLabel->text();
            }
            return result;
        }
        auto* pictures = qobject_cast<TablePictureWindow*>(&dialog);
        if (pictures == nullptr) {
            dialog.reject();
            return dialog.result();
        }
        dialog.show();
        EXPECT_TRUE(pictures->setFolder(tables));
        pictures->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(3);
        zoneLabel = pictures->findChild<QLabel*>(QStringLiteral("Label10"));
        outcome.shownZone = zoneLabel->text();
        outcome.shownPort = pictures->findChild<QLabel*>(QStringLiteral("Label9"))->text();
        pictures->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return dialog.result();
    };
    run.window->menuEntry(QStringLiteral("CreationFichier"))->trigger();
    EXPECT_EQ(conversions, 3);
    outcome.names = QDir(tables).entryList(QDir::Files, QDir::Name);
    for (const QString& name : outcome.names) {
        const QImage picture(QDir(tables).filePath(name));
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        // The picture's pixels, as one number.
        const std::size_t pixels =
            qHashBits(picture.constBits(), static_cast<std::size_t>(picture.sizeInBytes()));
        outcome.pages.push_back({QString::number(static_cast<qulonglong>(pixels))});
    }
    return outcome;
}

// The year book, three months in the computer's zone; the clock crosses into summer time once the
// first page is printed: the window's zone label keeps the zone of its pages, every page's heading
// names the zone the label showed at Print and every job the port its label showed, and every page
// is the page of a run during which nothing changed (its tides, weekdays and Moon included).
TEST(TideTablesOutputsAsShownTest, EveryPageOfTheYearBookIsInTheZoneItsWindowShowedAtPrint) {
    Program unchanged(summerTime());
    const RunOutcome reference = printYearBook(unchanged, false);
    ASSERT_EQ(reference.pages.size(), 3u);

    Program run(summerTime());
    const RunOutcome outcome = printYearBook(run, true);
    ASSERT_TRUE(outcome.changed) << "the clock did not change during the run";
    EXPECT_EQ(run.state.activePort.port.displayZone, 2.0f);
    const std::optional<int> expected = zoneMinutesOfText(outcome.shownZone);
    ASSERT_EQ(expected, 60) << outcome.shownZone.toStdString();
    EXPECT_EQ(outcome.zoneDuringRun, outcome.shownZone);
    EXPECT_EQ(outcome.shownPort, QStringLiteral("Brest"));

    ASSERT_EQ(outcome.pages.size(), 3u);
    for (std::size_t page = 0; page < outcome.pages.size(); ++page) {
        SCOPED_TRACE(outcome.names.value(qsizetype(page)).toStdString());
        EXPECT_TRUE(outcome.names.value(qsizetype(page))
                        .startsWith(outcome.shownPort + QStringLiteral(" - ")));
        std::vector<int> zones;
        for (const QString& text : outcome.pages[page]) {
            if (const std::optional<int> zone = zoneMinutesOfText(text)) {
                zones.push_back(*zone);
            }
        }
        EXPECT_EQ(zones, std::vector<int>{*expected});
        EXPECT_EQ(outcome.pages[page], reference.pages[page]);
    }
    EXPECT_EQ(outcome.names, reference.names);
}

// The tide-table pictures, three months in the computer's zone; the clock crosses into summer
// time while the first or the second month's picture is converted: the window's zone label keeps
// the zone of its pictures, every picture is named for the zone and the port its labels showed
// when the run began, and every picture is the picture of a run during which nothing changed.
TEST(TideTablesOutputsAsShownTest, EveryPictureOfARunIsInTheZoneItsWindowShowedAtItsStart) {
    Program unchanged(summerTime());
    QTemporaryDir referenceRoot;
    const QString referenceTables =
        QDir(referenceRoot.path()).filePath(QStringLiteral("Tide Tables"));
    ASSERT_TRUE(QDir().mkpath(referenceTables));
    const RunOutcome reference = writePictures(unchanged, referenceTables, 0);
    ASSERT_EQ(reference.names.size(), 3);

    for (const int changeAfter : {1, 2}) {
        SCOPED_TRACE("summer time after month " + std::to_string(changeAfter));
        Program run(summerTime());
        QTemporaryDir root;
        const QString tables = QDir(root.path()).filePath(QStringLiteral("Tide Tables"));
        ASSERT_TRUE(QDir().mkpath(tables));
        const RunOutcome outcome = writePictures(run, tables, changeAfter);
        ASSERT_TRUE(outcome.changed);
        EXPECT_EQ(run.state.activePort.port.displayZone, 2.0f);
        const std::optional<int> expected = zoneMinutesOfText(outcome.shownZone);
        ASSERT_EQ(expected, 60) << outcome.shownZone.toStdString();
        EXPECT_EQ(outcome.zoneDuringRun, outcome.shownZone);

        ASSERT_EQ(outcome.names.size(), 3) << outcome.names.join(QLatin1Char('|')).toStdString();
        for (const QString& name : outcome.names) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(zoneMinutesOfText(name), expected);
            EXPECT_TRUE(name.contains(QLatin1Char(' ') + outcome.shownPort.trimmed()))
                << outcome.shownPort.toStdString();
        }
        EXPECT_EQ(outcome.names, reference.names);
        EXPECT_EQ(outcome.pages, reference.pages);
    }
}

} // namespace tide_tables_outputs_as_shown
} // namespace
} // namespace zephrune
