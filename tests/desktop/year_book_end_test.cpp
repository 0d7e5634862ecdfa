// The program itself on a display under its window manager, in a desktop session (a session
// manager of the tests' own), printing the 2027 year book of its active port (twelve months, each a
// job of its own, into PDF files), ended while the pages are sent. By SIGTERM, SIGINT or SIGHUP, no
// job is sent once the end is asked, the one under way included. By the session manager's logout
// (its save request then Die, or Die at once), whose messages the program reads between two jobs
// and before a job is sent, no job is begun once Die is read: at most the one being written when it
// came is sent. Either way the end does not wait for the book (status 0 within the end's bound, the
// book unfinished). In manual duplex the same holds while the message to turn the bundle waits
// (nothing after the odd months) and once it is answered, while the backs are sent. The year book
// is chosen and printed from the keyboard, as a person does.
#include "data/print_settings.h"
#include "desktop/program_on_display.h"
#include "support/qstring_print.h"
#include "support/session_manager.h"
#include "support/session_start.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace zephrune {
namespace {
namespace year_book_end_test {

using testing::XClient;

constexpr xcb_keysym_t kTab = 0xff09;
constexpr xcb_keysym_t kHome = 0xff50;
constexpr xcb_keysym_t kUp = 0xff52;
constexpr xcb_keysym_t kDown = 0xff54;
constexpr xcb_keysym_t kEnd = 0xff57;
constexpr xcb_keysym_t kReturn = 0xff0d;

// The data folder of testing::Folders with its printer, "PDF", set up (the printer the program's
// `--print-to-pdf` gives), on one side of the sheets or in manual duplex.
bool setUpPrinting(const testing::Folders& folders, bool manualDuplex) {
    PrintSettings printing = defaultPrintSettings();
    printing.printerName = QStringLiteral("PDF");
    printing.paperSizeCode = 9; // A4
    printing.printQuality = -3; // 300 dpi
    printing.printerConfigured = true;
    printing.manualDuplex = manualDuplex;
    return WritePrintSettings(PrintSettingsPaths::in(folders.data), printing).ok();
}

// The PDF files printed so far.
QStringList printed(const testing::Folders& folders) {
    return QDir(folders.pdf).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// The window of `program` titled `title` (its start), once it has the focus.
std::optional<XClient::Window> focusedWindow(XClient& x, testing::StartedProgram& program,
                                             const QString& title) {
    std::optional<XClient::Window> found;
    [[maybe_unused]] const bool focused = QTest::qWaitFor(
        [&] {
            program.errors();
            for (const XClient::Window& window : x.windowsOf(program.pid())) {
                if (window.title == title ||
                    (title.startsWith(QLatin1Char(' ')) && window.title.startsWith(title))) {
                    found = window;
                }
            }
            return (found && x.inputFocus() == found->id) || program.ended();
        },
        testing::kStartMs);
    return found && x.inputFocus() == found->id ? found : std::nullopt;
}

// Has the stored printer checked (the start leaves printing off until it is), opens the year book
// from the main window (Tide tables > Printing of tide tables), chooses
// January 2027 and twelve months, and prints: the month list is first (Home: January), the year
// list next (Up from the clock's year to 2027, as the years are listed from the last), the count
// then (End: 12), then Print (Alt+P).
bool printYearBook2027(XClient& x, testing::StartedProgram& program) {
    const std::optional<XClient::Window> main = testing::startedMainWindow(x, program);
    if (!main) {
        ADD_FAILURE() << "the main window did not show";
        return false;
    }
    // Settings > Checking the printer: the stored printer is there, and the box that says printing
    // is back is answered.
    if (!x.typeKey(main->id, 's', true) || !x.typeKey(main->id, 'c')) {
        ADD_FAILURE() << "no key for S or C on this keyboard";
        return false;
    }
    const std::optional<XClient::Window> back = focusedWindow(x, program, kProgramTitle);
    if (!back) {
        ADD_FAILURE() << "the printer check told nothing";
        return false;
    }
    x.typeKey(back->id, kReturn);
    if (!QTest::qWaitFor([&] { return x.inputFocus() == main->id || program.ended(); },
                         testing::kStartMs)) {
        ADD_FAILURE() << "the printer check's box stayed";
        return false;
    }
    if (!x.typeKey(main->id, 't', true) || !x.typeKey(main->id, 'p')) {
        ADD_FAILURE() << "no key for T or P on this keyboard";
        return false;
    }
    const std::optional<XClient::Window> book =
        focusedWindow(x, program, QStringLiteral(" Printing of tide tables"));
    if (!book) {
        QStringList titles;
        for (const XClient::Window& window : x.windowsOf(program.pid())) {
            titles << window.title;
        }
        ADD_FAILURE() << "the year book did not take the focus: "
                      << titles.join(QLatin1Char('|')).toStdString() << " "
                      << program.errors().toStdString();
        return false;
    }
    x.typeKey(book->id, kHome);
    x.typeKey(book->id, kTab);
    const int yearsOn = 2027 - QDate::currentDate().year();
    for (int n = 0; n < std::abs(yearsOn); ++n) {
        x.typeKey(book->id, yearsOn > 0 ? kUp : kDown);
    }
    x.typeKey(book->id, kTab);
    x.typeKey(book->id, kEnd);
    return x.typeKey(book->id, 'p', true);
}

struct EndCase {
    int signalNumber;   // 0: the session manager's logout
    const char* logout; // its request, with no signal
    // The end is asked once this many jobs are printed, or once the message to turn the bundle
    // shows (-1), or once the first back is printed after it was answered (-2).
    int afterJobs;
    bool manualDuplex;
};

std::string caseText(const EndCase& c) {
    const std::string signal = c.signalNumber == SIGTERM             ? "Term"
                               : c.signalNumber == SIGINT            ? "Int"
                               : c.signalNumber == SIGHUP            ? "Hup"
                               : std::string(c.logout) == "shutdown" ? "Logout"
                                                                     : "ImmediateLogout";
    const std::string when = c.afterJobs == -1   ? "AtTheTurnMessage"
                             : c.afterJobs == -2 ? "AfterTheFirstBack"
                                                 : "After" + std::to_string(c.afterJobs) + "Jobs";
    return signal + when + (c.manualDuplex ? "ManualDuplex" : "");
}

std::string caseName(const ::testing::TestParamInfo<EndCase>& info) {
    return caseText(info.param);
}

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << caseText(c);
}

class YearBookEnd : public ::testing::TestWithParam<EndCase> {};

// The book printed whole first: twelve jobs, January to December 2027 (or the odd months, the
// message, the even months); then the end asked at the case's instant: the files printed when the
// signal was sent are all there are once the program has ended, with status 0 within the end's
// bound.
TEST_P(YearBookEnd, NoJobIsSentOnceTheEndIsAsked) {
    const EndCase c = GetParam();
    XClient x;
    if (const QString why = testing::whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    QTemporaryDir session;
    ASSERT_TRUE(session.isValid());
    testing::SessionManager manager(session.path());
    ASSERT_FALSE(manager.address().isEmpty());
    testing::Folders folders;
    ASSERT_TRUE(folders.ready);
    ASSERT_TRUE(setUpPrinting(folders, c.manualDuplex));
    const std::unique_ptr<testing::StartedProgram> started =
        testing::startInSession(folders.start(), &manager);
    testing::StartedProgram& program = *started;
    ASSERT_TRUE(manager.waitFor("registered", testing::kStartMs));
    ASSERT_TRUE(printYearBook2027(x, program));

    bool answered = false;
    std::optional<XClient::Window> turnMessage;
    const bool reached = QTest::qWaitFor(
        [&] {
            program.errors();
            if (program.ended()) {
                return true;
            }
            if (c.manualDuplex && !turnMessage) {
                for (const XClient::Window& window : x.windowsOf(program.pid())) {
                    if (window.title == kProgramVersionTitle) {
                        turnMessage = window;
                    }
                }
            }
            if (c.afterJobs == -1) {
                return turnMessage.has_value();
            }
            if (c.afterJobs == -2) {
                if (turnMessage && !answered && x.inputFocus() == turnMessage->id) {
                    answered = x.typeKey(turnMessage->id, kReturn);
                    return false;
                }
                return answered && printed(folders).size() > 6;
            }
            return static_cast<int>(printed(folders).size()) >= c.afterJobs;
        },
        testing::kEndWaitMs);
    ASSERT_TRUE(reached);
    ASSERT_FALSE(program.ended()) << "the program ended before the end was asked";
    QStringList atEnd; // what was printed when the end was asked
    QElapsedTimer clock;
    if (c.signalNumber != 0) {
        ASSERT_EQ(::kill(program.pid(), c.signalNumber), 0);
        clock.start();
        atEnd = printed(folders);
    } else {
        manager.clear();
        manager.send(c.logout);
        ASSERT_TRUE(manager.waitFor("die-sent", testing::kEndWaitMs));
        clock.start();
        atEnd = printed(folders);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.errors();
            return program.ended().has_value();
        },
        testing::kEndWaitMs));
    const qint64 endMs = clock.elapsed();
    EXPECT_EQ(program.ended(), std::optional<int>(0));
    EXPECT_LE(endMs, testing::kEndBoundMs);
    const QStringList after = printed(folders);
    if (c.signalNumber != 0 || c.afterJobs == -1) {
        EXPECT_EQ(after, atEnd) << after.join(QLatin1Char('|')).toStdString();
    } else {
        // Die is read between two jobs or before a job is sent: the job being written as it came
        // may be sent, none after it.
        EXPECT_EQ(after.mid(0, atEnd.size()), atEnd);
        EXPECT_LE(after.size(), atEnd.size() + 1) << after.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_FALSE(manager.has("interaction-asked"));
    EXPECT_LT(after.size(), 12) << "the whole book was printed before the end was asked";
    if (c.afterJobs == -1) {
        EXPECT_EQ(after.size(), 6); // the odd months, then nothing
    }
    for (const QString& name : after) {
        EXPECT_TRUE(name.contains(QStringLiteral(" 2027"))) << name.toStdString();
    }
    // No scratch file of a job is left.
    EXPECT_EQ(QDir(folders.pdf).entryList(QDir::Files | QDir::Hidden).size(), after.size());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, YearBookEnd,
    ::testing::Values(EndCase{SIGTERM, "", 1, false}, EndCase{SIGINT, "", 4, false},
                      EndCase{SIGHUP, "", 8, false}, EndCase{SIGTERM, "", 10, false},
                      EndCase{0, "shutdown", 2, false}, EndCase{0, "immediate", 6, false},
                      EndCase{SIGTERM, "", -1, true}, EndCase{SIGHUP, "", -1, true},
                      EndCase{0, "shutdown", -1, true}, EndCase{SIGTERM, "", -2, true},
                      EndCase{SIGINT, "", -2, true}, EndCase{0, "immediate", -2, true}),
    caseName);

// Without an end the same keys print the whole book: January to December 2027, twelve jobs.
TEST(YearBookEndReference, TheKeysPrintTheWhole2027Book) {
    XClient x;
    if (const QString why = testing::whyNoDisplay(x); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    testing::Folders folders;
    ASSERT_TRUE(folders.ready);
    ASSERT_TRUE(setUpPrinting(folders, false));
    testing::StartedProgram program(folders.start());
    ASSERT_TRUE(printYearBook2027(x, program));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.errors();
            return printed(folders).size() >= 12 || program.ended();
        },
        testing::kEndWaitMs));
    const QStringList names = printed(folders);
    ASSERT_EQ(names.size(), 12);
    EXPECT_TRUE(names.front().contains(QStringLiteral("January 2027")))
        << names.front().toStdString();
    EXPECT_TRUE(names.back().contains(QStringLiteral("December 2027")))
        << names.back().toStdString();
    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.errors();
            return program.ended().has_value();
        },
        testing::kEndWaitMs));
    EXPECT_EQ(program.ended(), std::optional<int>(0));
}

} // namespace year_book_end_test
} // namespace
} // namespace zephrune
