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

const Change& summerTime() {
    for (const Change& change : kChanges) {
        if (std::string(change.what) == "SummerTime") {
            return change;
        }
    }
    ADD_FAILURE() << "no summer-time change";
    return kChanges[0];
}

// The zone a text names, in minutes east of Greenwich: " U.T.C. +01Heures 00Min",
// "U.T.C.+ 01Heures 00", "U.T.C. + 01 : 00"; nothing when it names none.
std::optional<int> zoneMinutesOf(const QString& text) {
    static const QRegularExpression kZone(
        QStringLiteral(R"(U\.T\.C\.\s*([+-])\s*(\d+)\s*(?:Heures|H|:)\s*(\d+))"));
    const QRegularExpressionMatch match = kZone.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int minutes = match.captured(2).toInt() * 60 + match.captured(3).toInt();
    return match.captured(1) == QStringLiteral("-") ? -minutes : minutes;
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

// The year book, three months in the computer's zone; the clock crosses into summer time once the
// first page is printed (while the window shows its progress): every page's heading names the
// zone the window's label showed at Print, and every job the port its label showed.
TEST(TideTablesOutputsAsShownTest, EveryPageOfTheYearBookIsInTheZoneItsWindowShowedAtPrint) {
    Program run(summerTime());
    QString shownZone;
    QString shownPort;
    bool changed = false;
    run.scripted.runDialog = [&](QDialog& dialog) {
        auto* book = qobject_cast<YearBookWindow*>(&dialog);
        if (book == nullptr) {
            dialog.reject();
            return dialog.result();
        }
        dialog.show();
        auto* progress = book->findChild<QLabel*>(QStringLiteral("Label5"));
        AtFirstShowing change([progress] { return !progress->text().isEmpty(); },
                              [&] {
                                  crossIntoSummerTime(run);
                                  changed = true;
                              });
        progress->installEventFilter(&change);
        book->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(3);
        shownZone = book->findChild<QLabel*>(QStringLiteral("Label6"))->text();
        shownPort = book->findChild<QLabel*>(QStringLiteral("Label4"))->text();
        book->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        progress->removeEventFilter(&change);
        return dialog.result();
    };
    run.window->menuEntry(QStringLiteral("LaMareeATable"))->trigger();
    ASSERT_TRUE(changed) << "the clock did not change during the run";
    EXPECT_EQ(run.state.activePort.port.displayZone, 2.0f);
    const std::optional<int> expected = zoneMinutesOf(shownZone);
    ASSERT_EQ(expected, 60) << shownZone.toStdString();
    EXPECT_EQ(shownPort, QStringLiteral("Brest"));

    const std::vector<const RecordedJob*> jobs = run.printer.sentJobs();
    ASSERT_EQ(jobs.size(), 3u);
    for (const RecordedJob* job : jobs) {
        SCOPED_TRACE(job->settings.documentName.toStdString());
        EXPECT_TRUE(job->settings.documentName.startsWith(shownPort + QStringLiteral(" - ")));
        ASSERT_FALSE(job->sheets.empty());
        std::vector<int> zones;
        for (const RecordedText& text : job->sheets.front().texts) {
            if (const std::optional<int> zone = zoneMinutesOf(text.text)) {
                zones.push_back(*zone);
            }
        }
        EXPECT_EQ(zones, std::vector<int>{*expected});
    }
}

// The tide-table pictures, three months in the computer's zone; the clock crosses into summer
// time while the first month's picture is converted: every picture is named for the zone and the
// port the window's labels showed when the run began.
TEST(TideTablesOutputsAsShownTest, EveryPictureOfARunIsInTheZoneItsWindowShowedAtItsStart) {
    Program run(summerTime());
    QTemporaryDir root;
    const QString tables = QDir(root.path()).filePath(QStringLiteral("Tide Tables"));
    ASSERT_TRUE(QDir().mkpath(tables));
    QString shownZone;
    QString shownPort;
    int conversions = 0;
    run.scripted.runDialog = [&](QDialog& dialog) {
        if (auto* conversion = qobject_cast<ConversionWindow*>(&dialog)) {
            const int result = conversion->exec();
            if (++conversions == 1) {
                crossIntoSummerTime(run);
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
        shownZone = pictures->findChild<QLabel*>(QStringLiteral("Label10"))->text();
        shownPort = pictures->findChild<QLabel*>(QStringLiteral("Label9"))->text();
        pictures->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return dialog.result();
    };
    run.window->menuEntry(QStringLiteral("CreationFichier"))->trigger();
    ASSERT_EQ(conversions, 3);
    EXPECT_EQ(run.state.activePort.port.displayZone, 2.0f);
    const std::optional<int> expected = zoneMinutesOf(shownZone);
    ASSERT_EQ(expected, 60) << shownZone.toStdString();

    const QStringList written = QDir(tables).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 3) << written.join(QLatin1Char('|')).toStdString();
    for (const QString& name : written) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(zoneMinutesOf(name), expected);
        EXPECT_TRUE(name.contains(QLatin1Char(' ') + shownPort.trimmed()))
            << shownPort.toStdString();
    }
}

} // namespace tide_tables_outputs_as_shown
} // namespace
} // namespace zephrune
