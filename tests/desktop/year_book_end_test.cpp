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
#include "support/environment_for.h"
#include "support/own_cups.h"
#include "support/program_clock.h"
#include "support/qstring_print.h"
#include "support/session_manager.h"
#include "support/session_start.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// The data folder of testing::Folders with its printer, `printer` ("PDF": the printer the program's
// `--print-to-pdf` gives), set up, on one side of the sheets or in manual duplex.
bool setUpPrinting(const testing::Folders& folders, bool manualDuplex,
                   const QString& printer = QStringLiteral("PDF")) {
    PrintSettings printing = defaultPrintSettings();
    printing.printerName = printer;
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
    testing::ProgramClock clock;
    if (c.signalNumber != 0) {
        ASSERT_EQ(::kill(program.pid(), c.signalNumber), 0);
        clock.start(program);
        atEnd = printed(folders);
    } else {
        manager.clear();
        manager.send(c.logout);
        ASSERT_TRUE(manager.waitFor("die-sent", testing::kEndWaitMs));
        clock.start(program);
        atEnd = printed(folders);
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.errors();
            return program.ended().has_value();
        },
        testing::kEndWaitMs));
    const qint64 endMs = clock.programMs();
    EXPECT_EQ(program.ended(), std::optional<int>(0));
    EXPECT_LE(endMs, testing::kEndBoundMs) << clock.told();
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

// The scheduler's requests of operation `operation` ("Create-Job", "Send-Document") that ended
// with `status` ("successful-ok", "client-error-not-accepting-jobs").
int requestsOf(const testing::OwnCups& cups, const char* operation, const char* status) {
    int count = 0;
    for (const QString& request : cups.requests()) {
        count +=
            request.endsWith(QLatin1String(operation) + QLatin1Char(' ') + QLatin1String(status))
                ? 1
                : 0;
    }
    return count;
}

// A test of the program printing on the queue of a CUPS scheduler of the test's own.
template <class Case> class QueueBook : public ::testing::TestWithParam<Case> {
protected:
    // The scheduler's queue prints, or its printer stops at each job from the job numbered
    // `stopFrom` on (testing::OwnCups::Queue).
    explicit QueueBook(testing::OwnCups::Queue queue = testing::OwnCups::Queue::Prints,
                       int stopFrom = 1)
        : cups(testing::kStartMs, queue, stopFrom) {}

    // Starts the program on the scheduler's printers (no `--print-to-pdf`), its stored printer
    // the scheduler's queue, on one side of the sheets or in manual duplex, with its temporary
    // files in the folders' top; skips without a display or CUPS. With `traced`, strace is to
    // follow it to its end (testing::traced).
    void startOnTheQueue(bool manualDuplex, bool traced = false) {
        if (const QString why = testing::whyNoDisplay(x); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
        if (!cups.why().empty()) {
            GTEST_SKIP() << cups.why();
        }
        ASSERT_TRUE(folders.ready);
        ASSERT_TRUE(setUpPrinting(folders, manualDuplex, testing::OwnCups::queue()));
        testing::ProgramStart start = traced ? testing::traced(folders.start()) : folders.start();
        start.arguments.clear();
        const testing::EnvironmentFor environment({{"CUPS_SERVER", cups.server()}});
        started = std::make_unique<testing::StartedProgram>(start);
    }

    XClient x;
    testing::OwnCups cups;
    testing::Folders folders;
    std::unique_ptr<testing::StartedProgram> started;
};

// The windows of `program` titled `title`.
std::optional<XClient::Window> windowTitled(XClient& x, testing::StartedProgram& program,
                                            const QString& title) {
    for (const XClient::Window& window : x.windowsOf(program.pid())) {
        if (window.title == title) {
            return window;
        }
    }
    return std::nullopt;
}

// The window of `program` whose title holds `part`, once it shows (nothing if the program ends
// first or it does not show within the end's wait).
std::optional<XClient::Window> shownWindowHolding(XClient& x, testing::StartedProgram& program,
                                                  const QString& part) {
    std::optional<XClient::Window> shown;
    [[maybe_unused]] const bool met = QTest::qWaitFor(
        [&] {
            program.errors();
            for (const XClient::Window& window : x.windowsOf(program.pid())) {
                if (window.title.contains(part)) {
                    shown = window;
                }
            }
            return shown.has_value() || program.ended();
        },
        testing::kEndWaitMs);
    return shown;
}

struct QueueCase {
    const char* how; // what stops the queue
    bool (testing::OwnCups::*stop)();
    const char* stopRequest; // the scheduler's name of that request
    bool (testing::OwnCups::*restart)();
    // The queue stops once this many jobs were handed over to it.
    int afterJobs;
    bool manualDuplex;
};

void PrintTo(const QueueCase& c, std::ostream* out) {
    *out << c.how << " after " << c.afterJobs << " jobs" << (c.manualDuplex ? ", duplex" : "");
}

// The scheduler's answers to the program's jobs (Create-Job) before and after its request
// `stop` (the first one), by status.
struct JobAnswers {
    int takenBefore = 0;
    int takenAfter = 0;
    int refusedAfter = 0;
    bool stopped = false; // the stop request is in the log
};

JobAnswers jobAnswers(const testing::OwnCups& cups, const char* stop) {
    JobAnswers answers;
    for (const QString& request : cups.requests()) {
        if (!answers.stopped &&
            request.endsWith(QLatin1String(stop) + QStringLiteral(" successful-ok"))) {
            answers.stopped = true;
        } else if (request.endsWith(QStringLiteral("Create-Job successful-ok"))) {
            ++(answers.stopped ? answers.takenAfter : answers.takenBefore);
        } else if (request.contains(QStringLiteral(" Create-Job "))) {
            answers.refusedAfter += answers.stopped ? 1 : 0;
        }
    }
    return answers;
}

class YearBookQueue : public QueueBook<QueueCase> {};

// The 2027 book printed through a CUPS queue of the test's own, which stops taking jobs
// (`cupsreject`) or stops printing (`cupsdisable`) after a number of jobs: the next job is told
// refused, in a box of the program's own titled as the printer's ("Printer unavailable", never as
// print settings the system does not support), and nothing is sent after it; in manual duplex the
// message to turn the bundle comes only when every odd month was taken before the queue stopped.
// Every job the queue took prints once it starts again, and no document of a job is left behind.
TEST_P(YearBookQueue, ARefusedJobIsToldAndNothingIsSentAfterIt) {
    const QueueCase c = GetParam();
    startOnTheQueue(c.manualDuplex);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    testing::StartedProgram& program = *started;
    ASSERT_TRUE(printYearBook2027(x, program));
    const auto handedOver = [&] { return requestsOf(cups, "Send-Document", "successful-ok"); };
    // The message to turn the bundle answered as it comes, once; whether every odd month (six)
    // was taken before the queue stopped, when it came.
    std::optional<bool> turnedWhole;
    const auto answerTurn = [&] {
        if (const auto turn = windowTitled(x, program, kProgramVersionTitle);
            turn && !turnedWhole && x.inputFocus() == turn->id) {
            const JobAnswers answers = jobAnswers(cups, c.stopRequest);
            turnedWhole = answers.takenBefore + answers.takenAfter >= 6;
            x.typeKey(turn->id, kReturn);
        }
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.errors();
            answerTurn();
            return handedOver() >= c.afterJobs || program.ended();
        },
        testing::kEndWaitMs));
    ASSERT_FALSE(program.ended());
    ASSERT_TRUE((cups.*c.stop)());
    // The refusal told, or the book gone on to its end without a word.
    std::optional<XClient::Window> told;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.errors();
            answerTurn();
            told = windowTitled(x, program, QStringLiteral("Printer unavailable"));
            EXPECT_FALSE(windowTitled(x, program, QStringLiteral("Incorrect printer settings")));
            return told || !windowTitled(x, program, QStringLiteral(" Printing of tide tables")) ||
                   program.ended();
        },
        testing::kEndWaitMs));
    const JobAnswers answers = jobAnswers(cups, c.stopRequest);
    ASSERT_TRUE(answers.stopped);
    if (!told && answers.takenBefore == 12) {
        // The whole book was taken before the queue stopped: nothing to tell.
        std::cout << "the whole book was taken before the queue stopped\n";
        EXPECT_EQ(answers.takenAfter + answers.refusedAfter, 0);
        EXPECT_TRUE(testing::endAsAsked(program, testing::kEndWaitMs));
        return;
    }
    ASSERT_TRUE(told.has_value()) << "the refused job was not told";
    // Once the queue rejects jobs, the first one refused is the last, or, in manual duplex with
    // every odd month taken, the queue seen rejecting before the bundle is to be turned is told
    // and no job is offered to it; once it is stopped, a job that found it printing may still be
    // taken, none after.
    if (c.stop == &testing::OwnCups::reject) {
        EXPECT_EQ(answers.takenAfter, 0);
        if (answers.refusedAfter == 0) {
            EXPECT_TRUE(c.manualDuplex);
            EXPECT_EQ(answers.takenBefore, 6);
            EXPECT_FALSE(turnedWhole.has_value()) << "the bundle was to be turned";
        } else {
            EXPECT_EQ(answers.refusedAfter, 1);
        }
    } else {
        EXPECT_LE(answers.takenAfter, 1);
        EXPECT_EQ(answers.refusedAfter, 0);
    }
    if (turnedWhole) {
        EXPECT_TRUE(*turnedWhole) << "the bundle was to be turned with odd months missing";
    }
    const int taken = answers.takenBefore + answers.takenAfter;
    EXPECT_EQ(handedOver(), taken);
    // The box answered, the printer test opens; closed, the program waits on its main window.
    x.typeKey(told->id, kReturn);
    const std::optional<XClient::Window> test =
        shownWindowHolding(x, program, QStringLiteral("Printing Test"));
    ASSERT_TRUE(test.has_value()) << "the printer test did not open";
    x.sendCloseRequest(test->id);
    ASSERT_TRUE((cups.*c.restart)());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.errors();
            return cups.printed().size() >= taken && cups.waiting().isEmpty();
        },
        testing::kEndWaitMs));
    EXPECT_EQ(cups.printed().size(), taken);
    const JobAnswers atLast = jobAnswers(cups, c.stopRequest);
    EXPECT_EQ(atLast.takenBefore + atLast.takenAfter, taken);
    EXPECT_EQ(atLast.refusedAfter, answers.refusedAfter);
    EXPECT_TRUE(QDir(folders.top.path())
                    .entryList({QStringLiteral("zephrune-job-*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    EXPECT_TRUE(testing::endAsAsked(program, testing::kEndWaitMs));
}

std::vector<QueueCase> queueCases() {
    std::vector<QueueCase> cases;
    for (const bool duplex : {false, true}) {
        for (const int afterJobs : {1, 3, 5, 7, 9}) {
            cases.push_back({"Rejecting", &testing::OwnCups::reject, "CUPS-Reject-Jobs",
                             &testing::OwnCups::accept, afterJobs, duplex});
            cases.push_back({"Stopped", &testing::OwnCups::disable, "Pause-Printer",
                             &testing::OwnCups::enable, afterJobs, duplex});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Queues, YearBookQueue, ::testing::ValuesIn(queueCases()),
                         [](const ::testing::TestParamInfo<QueueCase>& info) {
                             return std::string(info.param.how) + "After" +
                                    std::to_string(info.param.afterJobs) +
                                    (info.param.manualDuplex ? "ManualDuplex" : "");
                         });

class YearBookStoppingPrinter : public QueueBook<int> {
protected:
    YearBookStoppingPrinter() : QueueBook<int>(testing::OwnCups::Queue::StopsAtAJob, GetParam()) {}
};

// The 2027 book in manual duplex through a CUPS queue whose printer stops (jammed) at the job the
// scheduler numbers n and at every one after, keeping it unprinted, as a printer stopped after
// taking a job does: the person is asked to turn the bundle only once the six odd months were
// printed; else the printer's stop is told before any turn, in a box titled as the printer's, and
// nothing is printed after it. Either way the stop is told once, and the program ends as asked.
TEST_P(YearBookStoppingPrinter, TheBundleIsTurnedOnlyOnceTheOddMonthsWerePrinted) {
    const int stopFrom = GetParam();
    startOnTheQueue(true);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    testing::StartedProgram& program = *started;
    ASSERT_TRUE(printYearBook2027(x, program));
    std::optional<XClient::Window> told;
    int turns = 0;
    qsizetype printedAtTurn = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.errors();
            if (const auto turn = windowTitled(x, program, kProgramVersionTitle);
                turn && x.inputFocus() == turn->id && turns == 0) {
                ++turns;
                printedAtTurn = cups.printed().size();
                x.typeKey(turn->id, kReturn);
            }
            told = windowTitled(x, program, QStringLiteral("Printer unavailable"));
            return told.has_value() || program.ended();
        },
        testing::kEndWaitMs));
    ASSERT_TRUE(told.has_value()) << "the printer's stop was not told";
    EXPECT_FALSE(windowTitled(x, program, QStringLiteral("Incorrect printer settings")));
    const qsizetype printedWhenTold = cups.printed().size();
    std::cout << "the printer stops at job " << stopFrom << ": " << turns << " turn(s), "
              << printedWhenTold << " page(s) printed when told, "
              << requestsOf(cups, "Send-Document", "successful-ok") << " job(s) handed over\n";
    EXPECT_EQ(printedWhenTold, stopFrom - 1);
    if (stopFrom <= 6) {
        EXPECT_EQ(turns, 0) << "the bundle was to be turned with odd months not printed";
    } else {
        EXPECT_EQ(turns, 1);
        EXPECT_EQ(printedAtTurn, 6);
    }
    // The box answered, the printer test opens; closed, nothing more is sent.
    const int handedOver = requestsOf(cups, "Send-Document", "successful-ok");
    x.typeKey(told->id, kReturn);
    const std::optional<XClient::Window> test =
        shownWindowHolding(x, program, QStringLiteral("Printing Test"));
    ASSERT_TRUE(test.has_value()) << "the printer test did not open";
    x.sendCloseRequest(test->id);
    EXPECT_EQ(requestsOf(cups, "Send-Document", "successful-ok"), handedOver);
    EXPECT_FALSE(windowTitled(x, program, kProgramVersionTitle).has_value());
    EXPECT_TRUE(QDir(folders.top.path())
                    .entryList({QStringLiteral("zephrune-job-*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    EXPECT_TRUE(testing::endAsAsked(program, testing::kEndWaitMs));
}

INSTANTIATE_TEST_SUITE_P(StoppingPrinter, YearBookStoppingPrinter, ::testing::Values(1, 3, 6, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "StopsAtJob" + std::to_string(info.param);
                         });

// The system calls of a running program as strace traces them (every thread, each line timed and
// in order): the writes of the program's requests to the scheduler and the termination signals
// it receives. Empty `why()` once tracing.
class Trace {
public:
    explicit Trace(pid_t pid) {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty()) {
            m_why = "no strace here";
            return;
        }
        m_strace.start(strace,
                       {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                        QStringLiteral("trace=write,writev,sendto,sendmsg"), QStringLiteral("-e"),
                        QStringLiteral("signal=SIGTERM,SIGINT,SIGHUP"), QStringLiteral("-s"),
                        QStringLiteral("400"), QStringLiteral("-p"), QString::number(pid)});
        // Attached once a line comes (the program writes to its X server all the time).
        if (!QTest::qWaitFor(
                [&] { return !lines().isEmpty() || m_strace.state() == QProcess::NotRunning; },
                testing::kStartMs) ||
            m_strace.state() == QProcess::NotRunning) {
            m_why = "strace could not trace the program: " + m_text.toStdString();
        }
    }
    ~Trace() {
        if (m_strace.state() != QProcess::NotRunning) {
            m_strace.terminate();
            m_strace.waitForFinished(testing::kStartMs);
        }
    }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    const std::string& why() const { return m_why; }
    // The lines traced so far.
    QStringList lines() {
        m_text += QString::fromLocal8Bit(m_strace.readAllStandardError());
        return m_text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The jobs the program began handing over to the scheduler (each job's first request,
    // Create-Job: an IPP request whose operation is 0x0005) in `lines`.
    static int jobsBegun(const QStringList& lines) {
        static const QRegularExpression createJob(QStringLiteral(
            R"((write|sendto|sendmsg|writev)\(.*"(\\r\\n\\r\\n)?\\[12]\\[01]\\0\\5)"));
        int count = 0;
        for (const QString& line : lines) {
            count += createJob.match(line).hasMatch() ? 1 : 0;
        }
        return count;
    }
    // The index of the first line telling a termination signal's arrival, -1 when none.
    static qsizetype signalLine(const QStringList& lines) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(QStringLiteral("--- SIG"))) {
                return i;
            }
        }
        return -1;
    }

private:
    QProcess m_strace;
    QString m_text;
    std::string m_why;
};

struct SignalCase {
    int signalNumber;
    // The signal is sent once this many jobs were taken by the scheduler (their document received
    // whole), or, when `atTheRequest`, once the program's request beginning job `jobs` is traced.
    int jobs;
    bool atTheRequest;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << strsignal(c.signalNumber)
         << (c.atTheRequest ? " at the request of job " : " after job ") << c.jobs;
}

class YearBookQueueEnd : public QueueBook<SignalCase> {};

// The 2027 book printed through a CUPS queue of the test's own, the program ended by SIGTERM,
// SIGINT or SIGHUP at an instant around a job's boundary (right after the scheduler took a job,
// or as the program's request beginning a job is written): the jobs the scheduler takes are
// exactly those the program began handing over before the signal arrived (as the program's
// trace orders them), each whole; none is begun after it. The program ends with status 0.
TEST_P(YearBookQueueEnd, NoJobIsHandedOverOnceTheSignalArrived) {
    const SignalCase c = GetParam();
    startOnTheQueue(false, true);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    testing::StartedProgram& program = *started;
    ASSERT_TRUE(testing::startedMainWindow(x, program).has_value());
    Trace trace(program.pid());
    if (!trace.why().empty()) {
        GTEST_SKIP() << trace.why();
    }
    ASSERT_TRUE(printYearBook2027(x, program));
    const auto taken = [&] { return requestsOf(cups, "Send-Document", "successful-ok"); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.errors();
            return (c.atTheRequest ? Trace::jobsBegun(trace.lines()) : taken()) >= c.jobs ||
                   program.ended();
        },
        testing::kEndWaitMs));
    ASSERT_FALSE(program.ended());
    ASSERT_EQ(::kill(program.pid(), c.signalNumber), 0);
    EXPECT_EQ(testing::waitForEnd(program, testing::kEndWaitMs), std::optional<int>(0));
    // What the scheduler took once every request it received is answered.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return requestsOf(cups, "Create-Job", "successful-ok") == taken() &&
                   cups.printed().size() >= taken() && cups.waiting().isEmpty();
        },
        testing::kEndWaitMs));
    const QStringList lines = trace.lines();
    const qsizetype arrival = Trace::signalLine(lines);
    ASSERT_GE(arrival, 0) << "the signal's arrival was not traced";
    const int begunBefore = Trace::jobsBegun(lines.mid(0, arrival));
    const int begunAfter = Trace::jobsBegun(lines.mid(arrival));
    std::cout << "jobs begun before the signal " << begunBefore << ", after it " << begunAfter
              << ", taken by the scheduler " << taken() << "\n";
    EXPECT_EQ(begunAfter, 0) << "jobs begun after the signal";
    EXPECT_EQ(taken(), begunBefore);
    EXPECT_EQ(cups.printed().size(), begunBefore);
    EXPECT_TRUE(QDir(folders.top.path())
                    .entryList({QStringLiteral("zephrune-job-*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

std::vector<SignalCase> signalCases() {
    std::vector<SignalCase> cases;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        for (const int jobs : {1, 4, 7, 10}) {
            cases.push_back({signalNumber, jobs, false});
            cases.push_back({signalNumber, jobs, true});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, YearBookQueueEnd, ::testing::ValuesIn(signalCases()),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             const SignalCase& c = info.param;
                             const std::string name = c.signalNumber == SIGTERM  ? "Term"
                                                      : c.signalNumber == SIGINT ? "Int"
                                                                                 : "Hup";
                             return name + (c.atTheRequest ? "AtTheRequestOfJob" : "AfterJob") +
                                    std::to_string(c.jobs);
                         });

} // namespace year_book_end_test
} // namespace
} // namespace zephrune
