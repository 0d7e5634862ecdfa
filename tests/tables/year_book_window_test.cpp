#include "tables/year_book_window.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "engine/calendar.h"
#include "platform/pdf_printer_backend.h"
#include "platform/recording_printer_backend.h"
#include "support/poppler.h"
#include "support/test_ports.h"
#include "tables/annual_print_choice.h"
#include "tables/manual_duplex_window.h"
#include "tables/tables_command.h"
#include "ui/month_range.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// Answers every message box with OK (or the queued answers first) and notes how many print jobs
// had been begun when each box came, so the tests see where a message falls among the jobs.
class OrderedMessages : public MessageService {
public:
    explicit OrderedMessages(const RecordingPrinterBackend& printer) : m_printer(printer) {}

protected:
    MessageAnswer ask(const MessageRequest& request) override {
        requests.push_back(request);
        jobsBefore.push_back(m_printer.beginCount());
        if (!answers.empty()) {
            const MessageAnswer answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }
        return MessageAnswer::Ok;
    }

public:
    std::vector<MessageRequest> requests;
    std::vector<int> jobsBefore;
    std::vector<MessageAnswer> answers;

private:
    const RecordingPrinterBackend& m_printer;
};

// Sets `window` to `count` months from `month` of `year` in its lists, then prints the book.
void chooseAndPrint(YearBookWindow& window, int month, int year, int count) {
    window.activate();
    window.findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentIndex(month - 1);
    window.findChild<QComboBox*>(QStringLiteral("Combo1"))
        ->setCurrentIndex(kAnnualFirstListedYear - year);
    window.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(count);
    window.printBook();
}

class YearBookWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::useTestPort(state, testing::TestPortKind::M2Only, 0.0f);
        ApplyColourScheme(state.colours, 0.0f);
        setup.pageSize = QPageSize(QPageSize::A4);
        setup.marginsTwips = QMarginsF(567.0, 567.0, 567.0, 567.0);
    }

    WindowServices services() { return servicesWith(messages); }
    // The scripted services with `shown` for the messages.
    WindowServices servicesWith(MessageService& shown) {
        WindowServices s = scripted.services();
        return {shown,           s.help,     s.clock, s.clipboard, s.passwordPrompt,
                s.colourChooser, s.runDialog};
    }

    // The window, set to `count` months from `month` of `year`, printed, and left closed.
    void printBook(int month, int year, int count, PrinterBackend& target) {
        YearBookWindow window(
            state, run, services(), target, [this] { return setup; },
            MonthPagePrinter::Hooks{[this] { ++marginsShown; }, {}});
        window.activate();
        window.show();
        window.findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentIndex(month - 1);
        window.findChild<QComboBox*>(QStringLiteral("Combo1"))
            ->setCurrentIndex(kAnnualFirstListedYear - year);
        window.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(count);
        window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("Label5"))->isVisible());
    }

    // The sent jobs as their document names.
    QStringList sentNames() const {
        QStringList names;
        for (const RecordedJob* job : printer.sentJobs()) {
            names.append(job->settings.documentName);
        }
        return names;
    }

    AppState state;
    AnnualPrintState run;
    ScriptedServices scripted;
    RecordingPrinterBackend printer;
    OrderedMessages messages{printer};
    PagePrintSetup setup;
    int marginsShown = 0;
};

TEST_F(YearBookWindowTest, ManualDuplexPrintsOddMonthsTurnsTheBundleThenEvenMonthsAndADot) {
    setup.manualDuplex = true;
    printBook(1, 2027, 5, printer);
    EXPECT_EQ(
        sentNames(),
        QStringList({QStringLiteral("Testport - Janvier 2027"),
                     QStringLiteral("Testport - Mars 2027"), QStringLiteral("Testport - Mai 2027"),
                     QStringLiteral("Testport - Février 2027"),
                     QStringLiteral("Testport - Avril 2027"), QStringLiteral(".")}));
    // One message, after the third job: it names May.
    ASSERT_EQ(messages.requests.size(), 1U);
    EXPECT_EQ(messages.jobsBefore[0], 3);
    EXPECT_EQ(messages.requests[0].text,
              QStringLiteral("Veuillez retourner la liasse de feuilles après l'édition du mois de "
                             "mai 2027 et cliquez sur Ok afin de lancer l'impression des pages "
                             "verso."));
    EXPECT_EQ(messages.requests[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(messages.requests[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(messages.requests[0].helpTopic, YearBookWindow::kHelpTopic);
    // The dot job: a single "." on one sheet.
    const RecordedJob& dot = *printer.sentJobs().back();
    ASSERT_EQ(dot.sheets.size(), 1U);
    ASSERT_EQ(dot.sheets[0].texts.size(), 1U);
    EXPECT_EQ(dot.sheets[0].texts[0].text, QStringLiteral("."));
    // Every page a job of one sheet.
    for (const RecordedJob* job : printer.sentJobs()) {
        EXPECT_EQ(job->sheets.size(), 1U);
    }
}

TEST_F(YearBookWindowTest, TheOrderFollowsTheCountAndTheDuplexChoice) {
    struct Case {
        int month, year, count;
        bool duplex;
        QStringList jobs;
        int messageAfter; // jobs begun before the turning message; -1 for none
        const char* monthPhrase;
    };
    const Case cases[] = {
        {6, 2027, 1, true, {QStringLiteral("Testport - Juin 2027")}, -1, ""},
        {12,
         2026,
         2,
         true,
         {QStringLiteral("Testport - Décembre 2026"), QStringLiteral("Testport - Janvier 2027")},
         1,
         "de décembre 2026"},
        {11,
         2026,
         3,
         false,
         {QStringLiteral("Testport - Novembre 2026"), QStringLiteral("Testport - Décembre 2026"),
          QStringLiteral("Testport - Janvier 2027")},
         -1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jobs.join(QStringLiteral(", ")).toStdString());
        RecordingPrinterBackend target;
        OrderedMessages seen(target);
        messages.requests.clear();
        messages.jobsBefore.clear();
        setup.manualDuplex = c.duplex;
        // A recording printer of its own for each case.
        YearBookWindow window(state, run, servicesWith(seen), target, [this] { return setup; }, {});
        chooseAndPrint(window, c.month, c.year, c.count);
        QStringList names;
        for (const RecordedJob* job : target.sentJobs()) {
            names.append(job->settings.documentName);
        }
        EXPECT_EQ(names, c.jobs);
        if (c.messageAfter < 0) {
            EXPECT_TRUE(seen.requests.empty());
        } else {
            ASSERT_EQ(seen.requests.size(), 1U);
            EXPECT_EQ(seen.jobsBefore[0], c.messageAfter);
            EXPECT_TRUE(seen.requests[0].text.contains(QString::fromUtf8(c.monthPhrase)));
        }
    }
}

// A printer that refuses job k of the book at its end (the queue takes no job any more, the printer
// is stopped, the spooler failed), for every k of a twelve-month book on one side and in manual
// duplex, in both languages: the refusal is told once, naming the printer, the printer test
// opens, no job is begun after it, and the bundle is never to be turned for sheets that were not
// printed (the message comes only when every odd month was sent before the refusal).
TEST_F(YearBookWindowTest, ARefusedJobIsToldAndStopsTheBookBeforeAnyTurn) {
    struct Refusal {
        PrintRefusal kind;
        const char* french;
        const char* english;
    };
    const Refusal refusals[] = {
        {PrintRefusal::NotAccepting, "n'accepte plus de travaux", "no longer accepts jobs"},
        {PrintRefusal::Stopped, "est arrêtée", "is stopped"},
        {PrintRefusal::CannotEnd, "n'a pas pu être envoyé", "could not be sent"},
    };
    int cases = 0;
    for (const Refusal& refusal : refusals) {
        for (const bool duplex : {false, true}) {
            for (int refused = 1; refused <= 12; ++refused) {
                const Language language = cases++ % 2 == 0 ? Language::French : Language::English;
                SCOPED_TRACE(::testing::Message()
                             << refusal.english << (duplex ? ", manual duplex" : "") << ", job "
                             << refused
                             << (language == Language::French ? ", French" : ", English"));
                state.language = language;
                RecordingPrinterBackend target;
                target.refuse(refusal.kind, refused);
                OrderedMessages seen(target);
                int printerTests = 0;
                setup.manualDuplex = duplex;
                YearBookWindow window(
                    state, run, servicesWith(seen), target, [this] { return setup; },
                    MonthPagePrinter::Hooks{{}, [&] { ++printerTests; }});
                chooseAndPrint(window, 1, 2027, 12);
                EXPECT_EQ(target.beginCount(), refused);
                EXPECT_EQ(static_cast<int>(target.sentJobs().size()), refused - 1);
                EXPECT_EQ(printerTests, 1);
                // In manual duplex the six odd months come first, then the message to turn.
                const bool turned = duplex && refused > 6;
                ASSERT_EQ(seen.requests.size(), turned ? 2U : 1U);
                if (turned) {
                    EXPECT_EQ(seen.jobsBefore[0], 6);
                    EXPECT_EQ(seen.requests[0].text,
                              YearBookWindow::turnMessage(11, 2027, language));
                }
                const MessageRequest& told = seen.requests.back();
                EXPECT_EQ(seen.jobsBefore.back(), refused);
                EXPECT_TRUE(told.text.contains(QString::fromUtf8(
                    language == Language::French ? refusal.french : refusal.english)))
                    << told.text.toStdString();
                EXPECT_TRUE(told.text.contains(QStringLiteral("Recording printer")));
                EXPECT_EQ(told.helpTopic, YearBookWindow::kHelpTopic);
                EXPECT_FALSE(window.isVisible());
            }
        }
    }
}

// A printer whose queue, once the odd months of a manual-duplex book were sent, is stopped, takes
// no more jobs, or did not print a page it took, for every book of 2 to 12 months and in both
// languages: the queue is looked at before the bundle is to be turned, the person is never asked
// to turn sheets that were not printed; the queue's state is told once, under a title of its own
// with the printer and the queue's words and without a word on the print settings; nothing more is
// sent, and the printer test opens.
TEST_F(YearBookWindowTest, AQueueThatStoppedAfterTheOddMonthsIsToldInsteadOfTheTurn) {
    struct Look {
        PrintRefusal refusal;
        const char* french;
        const char* english;
    };
    const Look looks[] = {
        {PrintRefusal::Stopped, "s'est arrêtée avant d'avoir imprimé les pages envoyées",
         "stopped before printing the pages sent to it"},
        {PrintRefusal::NotAccepting, "n'accepte plus de travaux", "no longer accepts jobs"},
        {PrintRefusal::NotPrinted, "n'a pas imprimé une page envoyée",
         "did not print a page sent to it"},
    };
    int cases = 0;
    for (const Look& look : looks) {
        for (int months = 2; months <= 12; ++months) {
            for (const bool withReason : {true, false}) {
                const Language language = cases++ % 2 == 0 ? Language::French : Language::English;
                SCOPED_TRACE(::testing::Message()
                             << look.english << ", " << months << " months"
                             << (withReason ? ", with a reason" : "")
                             << (language == Language::French ? ", French" : ", English"));
                state.language = language;
                RecordingPrinterBackend target;
                target.setPrinters({QStringLiteral("Bureau")}, QStringLiteral("Bureau"));
                const int odd = (months + 1) / 2;
                const QString reason =
                    withReason ? QStringLiteral("Bourrage papier, bac 2") : QString();
                target.setQueueLookAfter(odd, {look.refusal, false, reason});
                OrderedMessages seen(target);
                int printerTests = 0;
                setup.manualDuplex = true;
                YearBookWindow window(
                    state, run, servicesWith(seen), target, [this] { return setup; },
                    MonthPagePrinter::Hooks{{}, [&] { ++printerTests; }});
                chooseAndPrint(window, 1, 2027, months);
                EXPECT_GE(target.queueLooks(), 1);
                EXPECT_EQ(target.beginCount(), odd);
                EXPECT_EQ(static_cast<int>(target.sentJobs().size()), odd);
                ASSERT_EQ(seen.requests.size(), 1U);
                const MessageRequest& told = seen.requests.front();
                EXPECT_EQ(told.title, language == Language::French
                                          ? QStringLiteral("Imprimante indisponible")
                                          : QStringLiteral("Printer unavailable"));
                EXPECT_TRUE(told.text.contains(
                    QString::fromUtf8(language == Language::French ? look.french : look.english)))
                    << told.text.toStdString();
                EXPECT_TRUE(told.text.contains(language == Language::French
                                                   ? QStringLiteral("« Bureau »")
                                                   : QStringLiteral("\"Bureau\"")));
                EXPECT_EQ(told.text.contains(QStringLiteral("Bourrage papier, bac 2")), withReason);
                for (const char* settingsWords :
                     {"Votre système ne supporte pas", "Veuillez corriger", "Your system does not",
                      "Please adjust printer", "retourner la liasse", "return the bundle"}) {
                    EXPECT_FALSE(told.text.contains(QString::fromUtf8(settingsWords)))
                        << settingsWords;
                }
                EXPECT_EQ(told.helpTopic, YearBookWindow::kHelpTopic);
                EXPECT_EQ(printerTests, 1);
                EXPECT_FALSE(window.isVisible());
            }
        }
    }
}

TEST_F(YearBookWindowTest, TheTurningMessageInEnglish) {
    EXPECT_EQ(YearBookWindow::turnMessage(5, 2027, Language::English),
              QStringLiteral("Please return the bundle of sheets after printing of May 2027 tide "
                             "tables and click Ok to print verso pages."));
    EXPECT_EQ(YearBookWindow::turnMessage(8, 2027, Language::French),
              QStringLiteral("Veuillez retourner la liasse de feuilles après l'édition du mois "
                             "d'août 2027 et cliquez sur Ok afin de lancer l'impression des pages "
                             "verso."));
}

TEST_F(YearBookWindowTest, ACancelAtTheOverflowQuestionOfTheThirdPageEndsTheRun) {
    setup.manualDuplex = true;
    setup.marginsTwips = QMarginsF();
    // The printer cannot mark the last 2000 twips: every page asks.
    printer.setUnprintableMargins(QMarginsF(0.0, 0.0, 0.0, 2000.0));
    messages.answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Cancel};
    printBook(1, 2027, 5, printer);
    EXPECT_EQ(sentNames(), QStringList({QStringLiteral("Testport - Janvier 2027"),
                                        QStringLiteral("Testport - Mars 2027")}));
    // Three overflow questions and no turning message; the margins offered once.
    ASSERT_EQ(messages.requests.size(), 3U);
    for (const MessageRequest& request : messages.requests) {
        EXPECT_EQ(request.buttons, MessageButtons::OkCancel);
    }
    EXPECT_EQ(marginsShown, 1);
    EXPECT_EQ(printer.beginCount(), 3);
}

TEST_F(YearBookWindowTest, MarginsTooWideForThePageAreRefusedBeforeAnyJob) {
    setup.marginsTwips = QMarginsF(5400.0, 0.0, 5400.0, 0.0);
    printBook(1, 2027, 3, printer);
    EXPECT_EQ(printer.beginCount(), 0);
    ASSERT_EQ(messages.requests.size(), 1U);
    EXPECT_TRUE(messages.requests[0].text.contains(QStringLiteral("Veuillez réduire la valeur des "
                                                                  "marges.")));
    EXPECT_EQ(marginsShown, 1);
}

TEST_F(YearBookWindowTest, ThreeMonthsInManualDuplexToPdfReadInOrder) {
    ASSERT_TRUE(testing::popplerInstalled())
        << "poppler-utils is installed by scripts/install-deps";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PdfPrinterBackend pdf(folder.path());
    setup.manualDuplex = true;
    printBook(3, 2027, 3, pdf);
    ASSERT_EQ(pdf.writtenFiles().size(), 4U);
    const char* headings[] = {"TESTPORT; MARS 2027", "TESTPORT; MAI 2027", "TESTPORT; AVRIL 2027"};
    for (int i = 0; i < 3; ++i) {
        const QString text = testing::pdfText(pdf.writtenFiles()[i]);
        EXPECT_TRUE(text.contains(QString::fromUtf8(headings[i]))) << text.left(200).toStdString();
        EXPECT_EQ(testing::pdfPageCount(pdf.writtenFiles()[i]), 1);
    }
    EXPECT_EQ(testing::pdfText(pdf.writtenFiles()[3]).trimmed(), QStringLiteral("."));
}

TEST_F(YearBookWindowTest, TheListsAndTheCountShowTheSharedStart) {
    YearBookWindow window(state, run, services(), printer, [this] { return setup; }, {});
    // Loaded on the current month (the scripted clock's June 2026), one month.
    EXPECT_DOUBLE_EQ(run.startDay, firstDayOfMonth(2026, 6));
    EXPECT_EQ(run.monthCount, 1);
    // The start the picture window left.
    run.startDay = firstDayOfMonth(2031, 9);
    run.monthCount = 4;
    window.activate();
    EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("Combo2"))->currentIndex(), 8);
    EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(),
              QStringLiteral("    2031"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral(" 4 mois"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              QStringLiteral("Testport"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label6"))->text(),
              QStringLiteral(" U.T.C. + 00Heures 00Min"));
    // A change of the month list moves the shared start.
    window.findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(run.startDay, firstDayOfMonth(2031, 2));
    state.language = Language::English;
    window.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(1);
    window.activate();
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral(" 1 month"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" Printing of tide tables"));
}

TEST_F(YearBookWindowTest, TheDuplexWindowOpensOnTheCurrentChoiceAndEscapeKeepsIt) {
    struct Case {
        ManualDuplexWindow::Use use;
        bool current;
        const char* button; // clicked; empty: Escape
        std::optional<bool> choice;
        const char* objectName;
        int topic;
    };
    const Case cases[] = {
        {ManualDuplexWindow::Use::Menu, true, "Command1", false, "PageRectoVerso",
         kHelpTopicManualDuplex},
        {ManualDuplexWindow::Use::FirstSetUp, false, "Command2", true, "PageRectoVersoInitiale",
         kHelpTopicFirstDuplex},
        {ManualDuplexWindow::Use::Menu, true, "", std::nullopt, "PageRectoVerso",
         kHelpTopicManualDuplex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectName);
        ManualDuplexWindow window(state, services(), c.use, c.current);
        window.show();
        EXPECT_EQ(window.objectName(), QString::fromLatin1(c.objectName));
        EXPECT_EQ(window.helpTopic(), c.topic);
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                  c.current
                      ? QStringLiteral("Mode d'impression en cours : Impression recto verso.")
                      : QStringLiteral("Mode d'impression en cours : Impression simple page."));
        EXPECT_EQ(window.focusWidget(),
                  window.findChild<QPushButton*>(c.current ? QStringLiteral("Command2")
                                                           : QStringLiteral("Command1")));
        if (*c.button) {
            window.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        } else {
            window.reject();
        }
        EXPECT_EQ(window.choice(), c.choice);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(YearBookWindowTest, TheCommandIsInstalledAndItsWindowClosesWithTheOthers) {
    ScriptedShell shell(state);
    TablesCommand* command = installTables(shell, state, scripted.services(), printer);
    EXPECT_TRUE(shell.windows().hasCloser(WindowId::TideTablePrinting));
    shell.setPortActive(false);
    EXPECT_FALSE(shell.commandEnabled(CommandId::PrintTideTables));
    shell.setPortActive(true);
    ASSERT_TRUE(shell.commandEnabled(CommandId::PrintTideTables));
    scripted.runDialog = [](QDialog& dialog) {
        dialog.show();
        dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        return dialog.result();
    };
    ASSERT_TRUE(shell.runCommand(CommandId::PrintTideTables));
    ASSERT_NE(command->bookWindow(), nullptr);
    EXPECT_FALSE(command->bookWindow()->isVisible());
    EXPECT_TRUE(printer.jobs().empty());
    // Kept while the program runs (its choices stay); unloaded with the secondary windows.
    state.recovery.closeCalculationForms();
    EXPECT_NE(command->bookWindow(), nullptr);
    shell.windows().unloadAll();
    EXPECT_EQ(command->bookWindow(), nullptr);
    static_cast<void>(state.recovery.takePendingError());
}

// The zone changes while a tide-table window is open: the computer's zone at a change of summer
// time, which the main window's clock follows in the computer's zone mode and announces as a
// change of the zone kept for every port. The window's zone label shows at once the zone its
// pages are made in, as it shows it when it opens.
TEST_F(YearBookWindowTest, AnOpenTideTableWindowShowsANewZoneAtOnce) {
    ScriptedShell shell(state);
    TablesCommand* command = installTables(shell, state, scripted.services(), printer);
    shell.setPortActive(true);
    struct Case {
        const char* what;
        CommandId opener;
        const char* zoneLabel;
        float zone;
    };
    const Case cases[] = {
        {"year book, summer time", CommandId::PrintTideTables, "Label6", 2.0f},
        {"year book, winter time", CommandId::PrintTideTables, "Label6", 1.0f},
        {"year book, west of Greenwich", CommandId::PrintTideTables, "Label6", -3.5f},
        {"pictures, summer time", CommandId::PrintTideTablesToFile, "Label10", 2.0f},
        {"pictures, winter time", CommandId::PrintTideTablesToFile, "Label10", 1.0f},
        {"pictures, west of Greenwich", CommandId::PrintTideTablesToFile, "Label10", -3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.activePort.port.displayZone = 0.0f;
        QString before;
        QString after;
        scripted.runDialog = [&](QDialog& dialog) {
            dialog.show();
            auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(c.zoneLabel));
            before = label->text();
            state.activePort.port.displayZone = c.zone;
            state.preferences.keepDisplayZone = true;
            state.preferences.savedDisplayZone = c.zone;
            state.inputChanges.note(InputChange::Zone);
            emit shell.commonZoneChanged();
            after = label->text();
            dialog.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
            return dialog.result();
        };
        ASSERT_TRUE(shell.runCommand(c.opener));
        EXPECT_EQ(before, annualZoneLabel(0.0f, state.language));
        EXPECT_EQ(after, annualZoneLabel(c.zone, state.language));
    }
    EXPECT_TRUE(printer.jobs().empty());
    static_cast<void>(command);
}

// A month whose last day has no high or low water stops either run, and the run's failure reaches
// the recovery: the calculation windows close and the error waits for the main window.
TEST_F(YearBookWindowTest, AMonthWithoutTidesEndsEitherRunInTheRecovery) {
    // A main port whose only term is the annual one (Sa): no high or low water in a month.
    TenConstituentTable annual;
    annual.meanLevel = 200.0f;
    annual.amplitudes[0] = 100.0f;
    state.activePort.port.tenTable = annual;
    state.activePort.port.constituents = setFromTenTable(annual);
    QTemporaryDir root;
    const QString tables = QDir(root.path()).filePath(QStringLiteral("Tide Tables"));
    ASSERT_TRUE(QDir().mkpath(tables));
    state.preferences.tideTablesPath = tables.toStdString();
    struct Case {
        CommandId command;
        const char* name;
    };
    for (const Case c : {Case{CommandId::PrintTideTables, "year book"},
                         Case{CommandId::PrintTideTablesToFile, "picture files"}}) {
        SCOPED_TRACE(c.name);
        ScriptedShell shell(state);
        installTables(shell, state, services(), printer);
        shell.setPortActive(true);
        bool ran = false;
        scripted.runDialog = [&ran](QDialog& dialog) {
            if (ran) {
                return static_cast<int>(QDialog::Accepted); // the picture's conversion
            }
            ran = true;
            dialog.show();
            dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return dialog.result();
        };
        ASSERT_TRUE(shell.runCommand(c.command));
        EXPECT_TRUE(ran);
        EXPECT_TRUE(state.recovery.unexpectedErrorPending());
        EXPECT_TRUE(state.recovery.takePendingError());
        EXPECT_TRUE(printer.sentJobs().empty());
        EXPECT_TRUE(QDir(tables).entryList(QDir::Files).isEmpty());
    }
}

} // namespace
} // namespace zephrune
