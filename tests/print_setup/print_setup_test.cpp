// The print set-up through the scripted services and printers: the printer check at start and from
// the menu, and the settings file it reads and writes. The dialogs, the margins, the test window
// and the install call: print_setup_windows_test.cpp.
#include "print_setup/print_setup_fixture.h"

namespace zephrune {
namespace {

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

} // namespace
} // namespace zephrune
