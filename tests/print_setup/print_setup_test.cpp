// The print set-up through the scripted services and printers: the printer check at start and from
// the menu, the printer, paper and quality dialogs, the margins, the test window and the install
// call.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "platform/help_topics.h"
#include "platform/printer_setup.h"
#include "print_setup/margins_dialog.h"
#include "print_setup/print_setup_install.h"
#include "print_setup/printer_check.h"
#include "print_setup/printer_choice_dialog.h"
#include "print_setup/printer_test_window.h"
#include "print_setup/sheet_sketch.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <vector>

namespace zephrune {
namespace {

class PrintSetupTest : public ::testing::Test {
protected:
    PrintSetupTest() {
        state.paths = DataPaths::under(folder.path());
        QDir().mkpath(state.paths.portsFolder);
        state.preferences = defaultPreferences(state.paths);
        state.preferences.toolTipsOn = true;
        ApplyColourScheme(state.colours, 0.0f);
        printers.printers = {QStringLiteral("Laser"), QStringLiteral("PDF")};
        scripted.runDialog = [this](QDialog& dialog) {
            shown << dialog.objectName();
            const auto answer = answers.find(dialog.objectName());
            if (answer != answers.end()) {
                answer->second(dialog);
            } else {
                dialog.reject();
            }
            return dialog.result();
        };
    }

    PrintSetupContext context() {
        PrintSetupContext made{state, scripted.services(), printers,
                               PrintSettingsPaths::in(folder.path())};
        made.replace = replace;
        return made;
    }
    QByteArray fileBytes() {
        QFile file(PrintSettingsPaths::in(folder.path()).record);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void storeA4(const QString& printer, int index = 0) {
        PrintSettings settings;
        settings.pageHeightTwips = 16840;
        settings.pageWidthTwips = 11907;
        settings.paperSizeCode = 9;
        settings.printQuality = -4;
        settings.printerIndex = index;
        settings.printerName = printer;
        settings.margins = {567.0F, 567.0F, 567.0F, 567.0F};
        ASSERT_TRUE(WritePrintSettings(PrintSettingsPaths::in(folder.path()), settings).ok());
    }
    template <typename T> static T* child(QDialog& dialog, const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    // Selects `row` of the dialog's list and presses its first button.
    static std::function<void(QDialog&)> chooseRow(int row) {
        return [row](QDialog& dialog) {
            child<QListWidget>(dialog, "List1")->setCurrentRow(row);
            child<QPushButton>(dialog, "Command1")->click();
        };
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    ScriptedPrinterSetup printers;
    FileReplacer replace = atomicFileReplacer();
    QStringList shown;
    std::map<QString, std::function<void(QDialog&)>> answers;
};

// ---- The printer check
// ---------------------------------------------------------------------------

TEST_F(PrintSetupTest, AValidStoredRecordIsAppliedSilentlyAndFindsItsPrinterByName) {
    storeA4(QStringLiteral("PDF"), 0); // stored at position 0; the list has moved it to 1
    PrinterCheck check(context(), {}, {});
    check.run(nullptr, false);
    EXPECT_TRUE(state.printSettings.printerConfigured);
    EXPECT_EQ(state.printSettings.printerIndex, 1);
    EXPECT_EQ(printers.calls, (QStringList{"printer PDF", "paper 9", "portrait", "quality -4"}));
    EXPECT_TRUE(scripted.messages.requests().empty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(PrintSetupTest, AStoredSettingThePrinterRefusesEmptiesTheFileAndAsksAgain) {
    struct Case {
        const char* what;
        QString printer;
        int index;
        QList<int> refusedPaper;
    };
    const Case cases[] = {
        {"paper refused", QStringLiteral("PDF"), 1, {9}},
        {"paper refused, no name stored", QString(), 1, {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.messages.clear();
        state.printSettings = PrintSettings{};
        printers.refusedPaperCodes = c.refusedPaper;
        storeA4(c.printer, c.index);
        scripted.messages.queue(MessageAnswer::Cancel);
        PrinterCheck check(context(), {}, {});
        check.run(nullptr, false);
        EXPECT_FALSE(state.printSettings.printerConfigured);
        EXPECT_EQ(fileBytes().size(), 0); // present and empty
        ASSERT_EQ(scripted.messages.requests().size(), 1U);
        EXPECT_EQ(scripted.messages.requests()[0].title, QStringLiteral("AVERTISSEMENT IMPORTANT"));
        EXPECT_EQ(scripted.messages.requests()[0].helpTopic, 971);
        EXPECT_EQ(scripted.messages.requests()[0].buttons, MessageButtons::OkCancel);
    }
}

// A start without the stored printer (switched off, unplugged, its server stopped, or no printer
// at all) keeps the settings file as it is and hides printing; when the printer is back, the next
// start applies the same settings: margins, quality and recto-verso intact.
TEST_F(PrintSetupTest, AStartWithoutTheStoredPrinterKeepsItsSettingsForItsReturn) {
    struct Case {
        const char* what;
        QStringList printersAtStart;
        QString stored;
        int index;
    };
    const Case cases[] = {
        {"another printer only", {QStringLiteral("Laser")}, QStringLiteral("PDF"), 1},
        {"no printer at all", {}, QStringLiteral("PDF"), 1},
        {"no name stored, index beyond the list", {QStringLiteral("Laser")}, QString(), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scripted.messages.clear();
        printers.calls.clear();
        state.printSettings = PrintSettings{};
        storeA4(c.stored, c.index);
        {
            PrintSettings stored = **ReadPrintSettings(PrintSettingsPaths::in(folder.path()));
            stored.manualDuplex = true;
            stored.margins = {283.5F, 567.0F, 1134.0F, 850.5F};
            ASSERT_TRUE(WritePrintSettings(PrintSettingsPaths::in(folder.path()), stored).ok());
        }
        const QByteArray before = fileBytes();
        ScriptedShell shell(state);
        printers.printers = c.printersAtStart;
        installPrintSetup(shell, state, scripted.services(), printers);
        emit shell.printerCheckDue();
        EXPECT_FALSE(state.printSettings.printerConfigured); // the print menus are hidden
        EXPECT_TRUE(scripted.messages.requests().empty());   // nothing asked at start
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_EQ(fileBytes(), before);

        // The printer is back at the next start.
        printers.printers = {QStringLiteral("Laser"), QStringLiteral("PDF"),
                             QStringLiteral("Jet"),   QStringLiteral("Plotter"),
                             QStringLiteral("Label"), QStringLiteral("Photo")};
        state.printSettings = PrintSettings{};
        emit shell.printerCheckDue();
        EXPECT_TRUE(state.printSettings.printerConfigured);
        EXPECT_TRUE(state.printSettings.manualDuplex);
        EXPECT_EQ(state.printSettings.margins,
                  (std::array<float, 4>{283.5F, 567.0F, 1134.0F, 850.5F}));
        EXPECT_EQ(state.printSettings.printQuality, -4);
        EXPECT_EQ(state.printSettings.paperSizeCode, 9);
        EXPECT_EQ(fileBytes(), before);
        EXPECT_TRUE(scripted.messages.requests().empty());
    }
}

// From the menu, "Checking the printer" says that the stored printer is away and offers another
// one; declined, or given up in the set-up, the stored settings stay; completed, the new
// printer's settings replace them.
TEST_F(PrintSetupTest, FromTheMenuAnAwayPrinterCanBeReplacedByAnother) {
    storeA4(QStringLiteral("PDF"), 1);
    const QByteArray before = fileBytes();
    printers.printers = {QStringLiteral("Laser")};
    PrinterCheck check(context(), {}, [&](QWidget*) { shown << QStringLiteral("TestImprimante"); });

    scripted.messages.queue(MessageAnswer::No);
    check.run(nullptr, true);
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("« PDF »")));
    EXPECT_EQ(scripted.messages.requests()[0].buttons, MessageButtons::YesNo);
    EXPECT_FALSE(state.printSettings.printerConfigured);
    EXPECT_EQ(fileBytes(), before);

    // Yes, then Cancel in the printer window: given up, the stored file stays.
    answers[QStringLiteral("SelectionImprimante")] = [](QDialog& dialog) {
        child<QPushButton>(dialog, "Command2")->click();
    };
    scripted.messages.queue(MessageAnswer::Yes);
    check.run(nullptr, true);
    EXPECT_EQ(shown, QStringList{QStringLiteral("SelectionImprimante")});
    EXPECT_FALSE(state.printSettings.printerConfigured);
    EXPECT_EQ(state.printSettings.printerName, QStringLiteral("PDF"));
    EXPECT_EQ(fileBytes(), before);

    // Yes, and the set-up completed on "Laser": its settings replace those of "PDF".
    shown.clear();
    answers[QStringLiteral("SelectionImprimante")] = chooseRow(0);
    answers[QStringLiteral("FormatPapier")] = chooseRow(8);
    answers[QStringLiteral("QualiteImpression")] = chooseRow(3);
    answers[QStringLiteral("Marges")] = [](QDialog& dialog) {
        for (const char* field : {"Text1", "Text2", "Text3", "Text4"}) {
            child<QLineEdit>(dialog, field)->setText(QStringLiteral("5"));
        }
        child<QPushButton>(dialog, "Command1")->click();
    };
    scripted.messages.queue(MessageAnswer::Yes);
    check.run(nullptr, true);
    EXPECT_TRUE(state.printSettings.printerConfigured);
    EXPECT_EQ(shown.last(), QStringLiteral("TestImprimante"));
    const auto stored = ReadPrintSettings(PrintSettingsPaths::in(folder.path()));
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ((*stored)->printerName, QStringLiteral("Laser"));
    EXPECT_EQ((*stored)->printQuality, -1);

    // With no printer at all, the menu only says so.
    storeA4(QStringLiteral("PDF"), 1);
    printers.printers.clear();
    scripted.messages.clear();
    check.run(nullptr, true);
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_EQ(scripted.messages.requests()[0].buttons, MessageButtons::Ok);
    EXPECT_FALSE(state.printSettings.printerConfigured);
}

// "Checking the printer" once the stored printer is back applies its settings, has the print
// menus follow at once (the shell's `printSettingsChanged`, before anything is said) and says
// that printing is available again, in the language of the moment.
TEST_F(PrintSetupTest, FromTheMenuAPrinterBackIsToldAndTheMenusFollowAtOnce) {
    struct Case {
        Language language;
        const char* said;
    };
    const Case cases[] = {
        {Language::French, "L'imprimante « PDF » est de nouveau disponible"},
        {Language::English, "The printer \"PDF\" is available again"},
    };
    storeA4(QStringLiteral("PDF"), 1);
    ScriptedShell shell(state);
    installPrintSetup(shell, state, scripted.services(), printers);
    // The messages already shown each time the shell announces a change of the settings.
    std::vector<std::size_t> messagesAtAnnouncement;
    QObject::connect(&shell, &WindowShell::printSettingsChanged, [&] {
        messagesAtAnnouncement.push_back(scripted.messages.requests().size());
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        state.language = c.language;
        state.printSettings = PrintSettings{};
        printers.printers = {QStringLiteral("Laser")}; // away at start
        emit shell.printerCheckDue();
        ASSERT_FALSE(state.printSettings.printerConfigured);
        scripted.messages.clear();
        messagesAtAnnouncement.clear();

        printers.printers = {QStringLiteral("Laser"), QStringLiteral("PDF")};
        EXPECT_TRUE(shell.runCommand(CommandId::PrinterSetUp));
        EXPECT_TRUE(state.printSettings.printerConfigured);
        ASSERT_EQ(scripted.messages.requests().size(), 1U);
        const MessageRequest& told = scripted.messages.requests()[0];
        EXPECT_TRUE(told.text.startsWith(QString::fromUtf8(c.said))) << told.text.toStdString();
        EXPECT_EQ(told.icon, MessageIcon::Information);
        EXPECT_EQ(told.buttons, MessageButtons::Ok);
        EXPECT_EQ(told.helpTopic, kHelpTopicPrinterSetUp);
        ASSERT_FALSE(messagesAtAnnouncement.empty());
        EXPECT_EQ(messagesAtAnnouncement.front(), 0U); // the menus follow before it is said
        EXPECT_TRUE(shown.isEmpty());
    }
}

// Every printer dialog and the test window announce that the settings may have changed, so that
// whatever shows them (the print menus) follows at once.
TEST_F(PrintSetupTest, EveryPrinterDialogAnnouncesTheSettingsAfterwards) {
    ScriptedShell shell(state);
    installPrintSetup(shell, state, scripted.services(), printers);
    QSignalSpy announced(&shell, &WindowShell::printSettingsChanged);
    for (const CommandId command :
         {CommandId::PrinterSelection, CommandId::PaperSize, CommandId::PrintQuality,
          CommandId::PageMargins, CommandId::PrinterTest}) {
        announced.clear();
        state.printSettings.printerConfigured = true;
        EXPECT_TRUE(shell.runCommand(command));
        EXPECT_EQ(announced.size(), 1) << commandName(command).toStdString();
    }
}

TEST_F(PrintSetupTest, WithNoPrinterNothingIsAskedAtStartAndTheMenuSaysWhy) {
    printers.printers.clear();
    PrinterCheck check(context(), {}, {});
    check.run(nullptr, false);
    EXPECT_FALSE(state.printSettings.printerConfigured);
    EXPECT_TRUE(scripted.messages.requests().empty());
    check.run(nullptr, true);
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("Aucune imprimante")));
    EXPECT_FALSE(state.printSettings.printerConfigured);
}

TEST_F(PrintSetupTest, FromTheMenuTheQuestionNamesTheHelpKeyAsTheMenuDoes) {
    state.language = Language::English;
    scripted.messages.queue(MessageAnswer::Cancel);
    PrinterCheck check(context(), {}, {});
    check.run(nullptr, true);
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(
        QStringLiteral("     You can access the online help by pressing the key F1 .")));
    EXPECT_EQ(scripted.messages.requests()[0].title, QStringLiteral("IMPORTANT WARNING"));
}

// The whole first start: printer, paper, quality, margins (with 75 and 7 typed), duplex, the
// write, then the test window.
TEST_F(PrintSetupTest, TheFirstStartSequenceWritesEveryChoice) {
    printers.ownPaperCode = 1; // the printer's own Letter is proposed; A4 is chosen
    scripted.messages.queue(MessageAnswer::Ok);
    answers[QStringLiteral("SelectionImprimante")] = chooseRow(1);
    answers[QStringLiteral("FormatPapier")] = chooseRow(8);
    answers[QStringLiteral("QualiteImpression")] = chooseRow(1);
    answers[QStringLiteral("Marges")] = [](QDialog& dialog) {
        child<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("10"));
        child<QLineEdit>(dialog, "Text2")->setText(QStringLiteral("10"));
        child<QLineEdit>(dialog, "Text3")->setText(QStringLiteral("75"));
        child<QLineEdit>(dialog, "Text4")->setText(QStringLiteral("7"));
        child<QPushButton>(dialog, "Command1")->click();
    };
    bool duplexShown = false;
    PrinterCheck check(
        context(),
        [&](QWidget*, bool firstStart) {
            duplexShown = firstStart;
            state.printSettings.manualDuplex = true;
        },
        [&](QWidget*) { shown << QStringLiteral("TestImprimante"); });
    check.run(nullptr, false);

    EXPECT_EQ(shown, (QStringList{"SelectionImprimante", "FormatPapier", "QualiteImpression",
                                  "Marges", "TestImprimante"}));
    EXPECT_TRUE(duplexShown);
    EXPECT_TRUE(state.printSettings.printerConfigured);
    const auto stored = ReadPrintSettings(PrintSettingsPaths::in(folder.path()));
    ASSERT_TRUE(stored.ok() && stored->has_value());
    const PrintSettings& s = **stored;
    EXPECT_EQ(s.printerName, QStringLiteral("PDF"));
    EXPECT_EQ(s.printerIndex, 1);
    EXPECT_EQ(s.paperSizeCode, 9);
    EXPECT_EQ(s.pageWidthTwips, 11907);
    EXPECT_EQ(s.pageHeightTwips, 16840);
    EXPECT_EQ(s.printQuality, -3);
    EXPECT_TRUE(s.manualDuplex);
    EXPECT_EQ(s.margins, (std::array<float, 4>{567.0F, 567.0F, 2835.0F, 396.9F}));
    EXPECT_EQ(fileBytes()[0], '\xff'); // the flag is written as -1
}

TEST_F(PrintSetupTest, GivingUpInAnyDialogLeavesAnEmptyFileNeverAHalfRecord) {
    printers.refusedQualities = {-4}; // the stored quality: the set-up is offered again
    for (const char* giveUpIn : {"SelectionImprimante", "FormatPapier", "QualiteImpression"}) {
        SCOPED_TRACE(giveUpIn);
        storeA4(QStringLiteral("PDF"), 1);
        shown.clear();
        answers.clear();
        answers[QStringLiteral("SelectionImprimante")] = chooseRow(0);
        answers[QStringLiteral("FormatPapier")] = chooseRow(8);
        answers[QString::fromLatin1(giveUpIn)] = [](QDialog& dialog) {
            child<QPushButton>(dialog, "Command2")->click();
        };
        scripted.messages.queue(MessageAnswer::Ok);
        PrinterCheck check(context(), {}, {});
        check.run(nullptr, false);
        EXPECT_FALSE(state.printSettings.printerConfigured);
        EXPECT_EQ(fileBytes().size(), 0);
        EXPECT_EQ(shown.last(), QString::fromLatin1(giveUpIn));
    }
}

TEST_F(PrintSetupTest, ClosingTheQualityWindowByItsTitleBarGivesUp) {
    printers.refusedQualities = {-4}; // the stored quality: the set-up is offered again
    storeA4(QStringLiteral("PDF"), 1);
    answers[QStringLiteral("SelectionImprimante")] = chooseRow(0);
    answers[QStringLiteral("FormatPapier")] = chooseRow(8);
    answers[QStringLiteral("QualiteImpression")] = [](QDialog& dialog) { dialog.close(); };
    scripted.messages.queue(MessageAnswer::Ok);
    PrinterCheck check(context(), {}, {});
    check.run(nullptr, false);
    EXPECT_FALSE(state.printSettings.printerConfigured);
    EXPECT_EQ(fileBytes().size(), 0);
    EXPECT_EQ(shown.last(), QStringLiteral("QualiteImpression"));
}

// The mended fault: a refused record in a file that cannot be emptied is told once and printing
// stays off, instead of the same record being applied again.
TEST_F(PrintSetupTest, ARefusedRecordThatCannotBeEmptiedIsToldOnceAndPrintingStaysOff) {
    printers.refusedPaperCodes = {9};
    storeA4(QStringLiteral("PDF"), 1);
    const QByteArray before = fileBytes();
    replace = [](const QString& path, const QByteArray&) {
        return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
    };
    PrinterCheck check(context(), {}, {});
    check.run(nullptr, false);
    check.run(nullptr, true);
    EXPECT_FALSE(state.printSettings.printerConfigured);
    ASSERT_EQ(scripted.messages.requests().size(), 1U); // no question, no second message
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("vidé")));
    EXPECT_EQ(printers.calls.count(QStringLiteral("paper 9")), 2); // once a check, never in a loop
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(PrintSetupTest, AnUnreadableSettingsFileIsToldOnce) {
    QDir().mkpath(PrintSettingsPaths::in(folder.path()).record); // a folder in its place
    PrinterCheck check(context(), {}, {});
    check.run(nullptr, false);
    check.run(nullptr, false);
    EXPECT_FALSE(state.printSettings.printerConfigured);
    EXPECT_EQ(scripted.messages.requests().size(), 1U);
}

// A settings file of 1 GiB was read whole at every start (36 s, 3.4 GB of memory), and a FIFO
// there made the start wait for ever: neither is read now. The user is told why, with the file
// named; the file is left as it is and printing stays off.
TEST_F(PrintSetupTest, ASettingsFileThatIsNoPlainFileOrTooLargeIsNotReadButTold) {
    const QString record = PrintSettingsPaths::in(folder.path()).record;
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "1 GiB");
        scripted.messages.clear();
        QFile::remove(record);
        if (fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
        } else {
            QFile file(record);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.resize(qint64{1} << 30)); // sparse
        }
        PrinterCheck check(context(), {}, {});
        check.run(nullptr, false);
        EXPECT_FALSE(state.printSettings.printerConfigured);
        ASSERT_EQ(scripted.messages.requests().size(), 1U);
        const QString text = scripted.messages.requests()[0].text;
        EXPECT_TRUE(text.contains(record)) << text.toStdString();
        EXPECT_TRUE(text.contains(fifo ? QStringLiteral("n'est pas un fichier ordinaire")
                                       : QStringLiteral("plus grand")))
            << text.toStdString();
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_EQ(QFileInfo(record).size(), fifo ? 0 : qint64{1} << 30);
    }
}

// ---- The list dialogs
// ----------------------------------------------------------------------------

TEST_F(PrintSetupTest, ThePaperMenuDialogWritesTheCodeAndPageAndPreselectsItAgain) {
    state.printSettings.printerConfigured = true;
    storeA4(QStringLiteral("PDF"), 1);
    state.printSettings = **ReadPrintSettings(PrintSettingsPaths::in(folder.path()));
    state.printSettings.paperSizeCode = 1;
    ASSERT_TRUE(printers.selectPrinter(QStringLiteral("PDF")));
    {
        PrinterChoiceDialog dialog(PrinterChoice::Paper, ChoiceVariant::Menu, context(), nullptr);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("ControleFormatPapier"));
        EXPECT_EQ(dialog.pendingRow(), 0);
        dialog.findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(8);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label5"))->text(),
                  QStringLiteral("A4 (21 x 29,7 cm)"));
        dialog.confirm();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const PrintSettings stored = **ReadPrintSettings(PrintSettingsPaths::in(folder.path()));
    EXPECT_EQ(stored.paperSizeCode, 9);
    EXPECT_EQ(stored.pageWidthTwips, 11907);
    EXPECT_EQ(stored.pageHeightTwips, 16840);
    PrinterChoiceDialog again(PrinterChoice::Paper, ChoiceVariant::Menu, context(), nullptr);
    EXPECT_EQ(again.pendingRow(), 8);
    EXPECT_EQ(again.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              QStringLiteral("A4 (21 x 29,7 cm)"));
}

TEST_F(PrintSetupTest, AStoredCodeWithoutARowSelectsNothing) {
    state.printSettings.paperSizeCode = 10;
    PrinterChoiceDialog dialog(PrinterChoice::Paper, ChoiceVariant::Menu, context(), nullptr);
    EXPECT_EQ(dialog.pendingRow(), -1);
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("Label4"))->text().isEmpty());
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("Label5"))->text().isEmpty());
}

TEST_F(PrintSetupTest, TheFirstStartQualityFollowsThePrintersResolution) {
    struct Case {
        int dpi;
        const char* proposed;
    };
    ASSERT_TRUE(printers.selectPrinter(QStringLiteral("PDF")));
    for (const Case c : {Case{600, "Haute résolution"}, Case{300, "Résolution moyenne"},
                         Case{72, "Résolution brouillon"}}) {
        printers.ownResolution = c.dpi;
        PrinterChoiceDialog dialog(PrinterChoice::Quality, ChoiceVariant::FirstStart, context(),
                                   nullptr);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                  QString::fromUtf8(c.proposed));
        EXPECT_FALSE(state.printSettings.printerConfigured); // until a choice is accepted
    }
}

TEST_F(PrintSetupTest, ARefusedQualityCancelledFromTheMenuKeepsTheFile) {
    storeA4(QStringLiteral("PDF"), 1);
    state.printSettings = **ReadPrintSettings(PrintSettingsPaths::in(folder.path()));
    ASSERT_TRUE(printers.selectPrinter(QStringLiteral("PDF")));
    printers.refusedQualities = {-1};
    const QByteArray before = fileBytes();
    scripted.messages.queue(MessageAnswer::Cancel);
    PrinterChoiceDialog dialog(PrinterChoice::Quality, ChoiceVariant::Menu, context(), nullptr);
    dialog.findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(3);
    dialog.confirm();
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_EQ(scripted.messages.requests()[0].title,
              QStringLiteral("Votre Système ne supporte pas cette qualité d'impression"));
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, 715);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(state.printSettings.printQuality, -4);
}

TEST_F(PrintSetupTest, ARefusedPrinterAnsweredOkKeepsTheWindowOpen) {
    printers.refuseSelection = true;
    scripted.messages.queue(MessageAnswer::Ok);
    PrinterChoiceDialog dialog(PrinterChoice::Printer, ChoiceVariant::FirstStart, context(),
                               nullptr);
    dialog.show();
    dialog.findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(1);
    dialog.confirm();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_EQ(scripted.messages.requests()[0].title, QStringLiteral("Imprimante inconnue"));
    EXPECT_TRUE(scripted.messages.requests()[0].text.startsWith(QStringLiteral(
        "                                LE PROGRAMME A DÉTECTÉ UNE ERREUR.\n \n \n")));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              dialog.findChild<QLabel*>(QStringLiteral("Label2"))->text());
    EXPECT_FALSE(state.printSettings.printerConfigured);
}

TEST_F(PrintSetupTest, WithNoPrinterThePrinterWindowOffersNothing) {
    printers.printers.clear();
    PrinterChoiceDialog dialog(PrinterChoice::Printer, ChoiceVariant::FirstStart, context(),
                               nullptr);
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("--------------"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              QStringLiteral("--------------"));
}

// ---- The margins
// ---------------------------------------------------------------------------------

TEST_F(PrintSetupTest, LeavingAMarginFieldChecksItAndMovesTheSketch) {
    state.printSettings.pageWidthTwips = 11907;
    state.printSettings.pageHeightTwips = 16840;
    state.printSettings.margins = {283.5F, 567.0F, 567.0F, 567.0F};
    MarginsDialog dialog(context(), true, nullptr);
    auto* text1 = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* text2 = dialog.findChild<QLineEdit*>(QStringLiteral("Text2"));
    EXPECT_EQ(text1->text(), QStringLiteral("05 mm")); // 283.5 / 56.7
    EXPECT_EQ(text2->text(), QStringLiteral("10 mm"));
    const double rightBefore = dialog.sketch()->printableAreaTwips().right();
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case c : {Case{"7", "07 mm"}, Case{"75", "50 mm"}, Case{"-3", "00 mm"}}) {
        text2->setText(QString::fromLatin1(c.typed));
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(text2, &out);
        EXPECT_EQ(text2->text(), QString::fromLatin1(c.shown));
    }
    text2->setText(QStringLiteral("7"));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(text2, &out);
    // 3 mm less of right margin: the area's right edge moves right by 3 x 56.7 x scale.
    const double scale = dialog.sketch()->geometryNow().scale;
    EXPECT_NEAR(dialog.sketch()->printableAreaTwips().right() - rightBefore, 3 * 56.7 * scale,
                1e-6);
    EXPECT_EQ(dialog.helpTopic(), 714);
}

TEST_F(PrintSetupTest, ZeroMarginsAreAskedAboutBeforeTheyAreStored) {
    state.printSettings.margins = {567.0F, 567.0F, 567.0F, 567.0F};
    MarginsDialog dialog(context(), false, nullptr);
    EXPECT_EQ(dialog.helpTopic(), 975);
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
        dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QStringLiteral("0"));
    }
    scripted.messages.queue(MessageAnswer::Cancel);
    dialog.apply();
    EXPECT_EQ(dialog.result(), 0); // still open
    EXPECT_EQ(fileBytes(), QByteArray("<missing>"));
    EXPECT_EQ(state.printSettings.margins[0], 567.0F);
    scripted.messages.queue(MessageAnswer::Ok);
    dialog.apply();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.printSettings.margins, (std::array<float, 4>{}));
    EXPECT_EQ(fileBytes().size(), 36);
    ASSERT_EQ(scripted.messages.requests().size(), 2U);
    EXPECT_EQ(scripted.messages.requests()[0].title, QStringLiteral("Une des marges est nulle."));
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, 975);
}

// Enter in the last field moves the focus to Ok, where Enter applies the margins; Enter on the
// focused Back button closes without storing.
TEST_F(PrintSetupTest, EnterOnTheFocusedButtonActs) {
    state.printSettings.margins = {567.0F, 567.0F, 567.0F, 567.0F};
    {
        MarginsDialog dialog(context(), true, nullptr);
        dialog.show();
        auto* text4 = dialog.findChild<QLineEdit*>(QStringLiteral("Text4"));
        text4->setFocus();
        text4->setText(QStringLiteral("20"));
        QTest::keyClick(text4, Qt::Key_Return);
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
        ASSERT_EQ(dialog.focusWidget(), ok);
        QTest::keyClick(ok, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(fileBytes().size(), 36);
    }
    const float stored = state.printSettings.margins[3];
    MarginsDialog again(context(), true, nullptr);
    again.show();
    again.findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(QStringLiteral("30"));
    auto* back = again.findChild<QPushButton*>(QStringLiteral("Command2"));
    back->setFocus();
    QTest::keyClick(back, Qt::Key_Return);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(state.printSettings.margins[3], stored);
}

TEST_F(PrintSetupTest, BackClosesWithoutStoring) {
    state.printSettings.margins = {567.0F, 567.0F, 567.0F, 567.0F};
    {
        MarginsDialog dialog(context(), true, nullptr);
        dialog.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("30"));
        dialog.back();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(state.printSettings.margins[0], 567.0F);
    EXPECT_EQ(fileBytes(), QByteArray("<missing>"));
    MarginsDialog again(context(), true, nullptr);
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
              QStringLiteral("10 mm"));
}

// ---- The test window
// -----------------------------------------------------------------------------

TEST_F(PrintSetupTest, TheTestWindowShowsTheSettingsAndFollowsItsDialogs) {
    state.printSettings.printerConfigured = true;
    state.printSettings.printerName = QStringLiteral("PDF");
    state.printSettings.paperSizeCode = 10; // no row
    state.printSettings.printQuality = -4;
    state.printSettings.manualDuplex = true;
    state.printSettings.margins = {567.0F, 283.5F, 0.0F, 2835.0F};
    PrinterTestWindow window(
        context(),
        [this](SettingDialog dialog, QWidget*) {
            if (dialog == SettingDialog::Quality) {
                state.printSettings.printQuality = -2;
            }
        },
        {}, nullptr);
    // No page printer given: nothing to print a test page with.
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
    auto field = [&](const char* name) {
        return window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(field("ControleNumeroImprimante"), QStringLiteral("PDF"));
    EXPECT_EQ(field("FormatPage"), QString());
    EXPECT_EQ(field("Qualite"), QStringLiteral("Haute résolution"));
    EXPECT_EQ(field("ControleRectoverso"), QStringLiteral("Impression recto verso"));
    EXPECT_EQ(field("Text1"), QStringLiteral("10 mm"));
    EXPECT_EQ(field("Text2"), QStringLiteral("05 mm"));
    EXPECT_EQ(field("Text3"), QStringLiteral("00 mm"));
    EXPECT_EQ(field("Text4"), QStringLiteral("50 mm"));
    window.openDialogOf(SettingDialog::Quality);
    EXPECT_EQ(field("Qualite"), QStringLiteral("Basse résolution"));
    state.language = Language::English;
    window.refresh();
    EXPECT_EQ(field("Qualite"), QStringLiteral("Low resolution"));
    EXPECT_EQ(field("ControleRectoverso"), QStringLiteral("Recto-verso printing"));
}

// The mended fault: with no active port and no "Lorient" in the list, the test page loads no
// port; the user is told.
// A click or a key in a field of the test window opens the field's dialog once the field's event
// is handled, never inside its filter; so do Enter or a double click in a printer list (a refusal
// is told) and Enter on the margins sketch (a zero margin is asked about).
TEST_F(PrintSetupTest, FieldsAndEnterRunTheirDialogsOnceTheEventIsHandled) {
    state.printSettings.printerConfigured = true;
    state.printSettings.printerName = QStringLiteral("PDF");
    bool delivering = false;
    std::vector<std::pair<SettingDialog, bool>> opened; // the dialog, opened inside the event
    PrinterTestWindow window(
        context(), [&](SettingDialog dialog, QWidget*) { opened.emplace_back(dialog, delivering); },
        {}, nullptr);
    struct Case {
        const char* field;
        bool click;
        SettingDialog dialog;
    };
    for (const Case c : {Case{"ControleNumeroImprimante", true, SettingDialog::Printer},
                         Case{"FormatPage", false, SettingDialog::Paper},
                         Case{"Qualite", true, SettingDialog::Quality},
                         Case{"ControleRectoverso", false, SettingDialog::Duplex},
                         Case{"Text3", true, SettingDialog::Margins}}) {
        SCOPED_TRACE(c.field);
        opened.clear();
        auto* field = window.findChild<QLineEdit*>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        delivering = true;
        if (c.click) {
            QTest::mouseClick(field, Qt::LeftButton);
        } else {
            QTest::keyClick(field, Qt::Key_A);
        }
        delivering = false;
        EXPECT_TRUE(opened.empty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.settingDialogPending(); }, 5000));
        ASSERT_EQ(opened.size(), 1U);
        EXPECT_EQ(opened[0].first, c.dialog);
        EXPECT_FALSE(opened[0].second);
    }

    // Enter in the printer list, or a double click on a printer, of a printer that refuses: the
    // refusal is told after the event.
    printers.refuseSelection = true;
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "a double click" : "Enter");
        scripted.messages.clear();
        scripted.messages.queue(MessageAnswer::Ok);
        PrinterChoiceDialog choice(PrinterChoice::Printer, ChoiceVariant::FirstStart, context(),
                                   nullptr);
        auto* list = choice.findChild<QListWidget*>(QStringLiteral("List1"));
        list->setCurrentRow(1);
        if (doubleClick) {
            choice.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&choice));
            // A press and a release, then the second press as the platform delivers it.
            const QPoint at = list->visualItemRect(list->item(1)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QMouseEvent second(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &second);
        } else {
            QTest::keyClick(list, Qt::Key_Return);
        }
        EXPECT_TRUE(scripted.messages.requests().empty());
        EXPECT_TRUE(choice.confirmPending());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !choice.confirmPending(); }, 5000));
        ASSERT_EQ(scripted.messages.requests().size(), 1U);
        EXPECT_EQ(scripted.messages.requests()[0].title, QStringLiteral("Imprimante inconnue"));
    }

    // Enter on the sketch with a zero margin: the question comes after the key.
    scripted.messages.clear();
    state.printSettings.margins = {567.0F, 567.0F, 567.0F, 567.0F};
    MarginsDialog margins(context(), true, nullptr);
    margins.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("0"));
    scripted.messages.queue(MessageAnswer::Cancel);
    QTest::keyClick(margins.sketch(), Qt::Key_Return);
    EXPECT_TRUE(scripted.messages.requests().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !margins.applyPending(); }, 5000));
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_EQ(scripted.messages.requests()[0].title, QStringLiteral("Une des marges est nulle."));
}

TEST_F(PrintSetupTest, TheTestPageLoadsNoPortThatIsNotThere) {
    state.printSettings.printerConfigured = true;
    int printed = 0;
    PrinterTestWindow window(
        context(), {}, [&](QWidget*) { ++printed; }, nullptr);
    window.printTestPage();
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("Brest")));
    EXPECT_EQ(state.preferences.activePortIndex, 0);

    // "Brest" listed, but its record is not in the files: told, and still no active port.
    PortListEntry brest;
    brest.name = "Brest";
    brest.database = PortDatabaseId::BuiltIn;
    brest.listPosition = 1;
    state.portList.entries = {brest};
    window.printTestPage();
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(scripted.messages.requests().size(), 2U);
    EXPECT_TRUE(scripted.messages.requests()[1].text.contains(QStringLiteral("chargé")));
    EXPECT_EQ(state.preferences.activePortIndex, 0);

    scripted.messages.clear();
    testing::useTestPort(state, testing::TestPortKind::M2Only); // a port is active
    window.printTestPage();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(scripted.messages.requests().empty());
}

TEST_F(PrintSetupTest, TheTestWindowIsNeverShownWithoutAConfiguredPrinter) {
    ScriptedShell shell(state);
    installPrintSetup(shell, state, scripted.services(), printers);
    shell.runCommand(CommandId::PrinterTest);
    EXPECT_TRUE(shown.isEmpty());
    state.printSettings.printerConfigured = true;
    shell.runCommand(CommandId::PrinterTest);
    EXPECT_EQ(shown, QStringList{QStringLiteral("TestImprimante")});
}

// ---- The install call
// ----------------------------------------------------------------------------

TEST_F(PrintSetupTest, TheInstallCallWiresTheCheckTheCommandsAndTheRecovery) {
    ScriptedShell shell(state);
    PrintSetup* setup = installPrintSetup(shell, state, scripted.services(), printers);
    ASSERT_NE(setup, nullptr);
    // The check at the end of the splash: no settings, so the question.
    scripted.messages.queue(MessageAnswer::Cancel);
    emit shell.printerCheckDue();
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, kHelpTopicPrinterSetUp);

    struct Case {
        CommandId command;
        const char* window;
    };
    state.printSettings.printerConfigured = true;
    for (const Case c : {Case{CommandId::PrinterSelection, "ControleSelectionImprimante"},
                         Case{CommandId::PaperSize, "ControleFormatPapier"},
                         Case{CommandId::PrintQuality, "ControleQualiteImpression"},
                         Case{CommandId::PageMargins, "Marges"}}) {
        shown.clear();
        EXPECT_TRUE(shell.runCommand(c.command));
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.window)});
    }
    // The recovery closes the test window.
    bool closed = false;
    answers[QStringLiteral("TestImprimante")] = [&](QDialog& dialog) {
        dialog.show();
        state.recovery.closeCalculationForms();
        closed = !dialog.isVisible();
    };
    shell.runCommand(CommandId::PrinterTest);
    EXPECT_TRUE(closed);
    EXPECT_EQ(setup->testWindow(), nullptr);
}

} // namespace
} // namespace zephrune
