// The print set-up through the scripted services and printers: the paper and quality dialogs, the
// margins, the test window and the install call.
#include "print_setup/print_setup_fixture.h"

namespace zephrune {
namespace {

// ---- The list dialogs
// ----------------------------------------------------------------------------

TEST_F(PrintSetupTest, ThePaperMenuDialogWritesTheCodeAndPageAndPreselectsItAgain) {
    state.printSettings.printerConfigured = true;
    storeA4(QStringLiteral("PDF"), 1);
    // The record just written is loaded into the state, then its code is set to 1, so the dialog's
    // preselection comes from the state's code rather than from the file's code 9.
    state.printSettings = **ReadPrintSettings(PrintSettingsPaths::in(folder.path()));
    state.printSettings.paperSizeCode = 1;
    ASSERT_TRUE(printers.selectPrinter(QStringLiteral("PDF")));
    {
        PrinterChoiceDialog dialog(PrinterChoice::Paper, ChoiceVariant::Menu, context(), nullptr);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("ControleFormatPapier"));
        // Code 1 preselects row 0 and, further down, code 9 preselects row 8: the row is the
        // code's position in the paper table.
        EXPECT_EQ(dialog.pendingRow(), 0);
        // Selecting a row fills Label5, the selected-choice label of the menu variant, at once,
        // before anything is confirmed.
        dialog.findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(8);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label5"))->text(),
                  QStringLiteral("A4 (21 x 29,7 cm)"));
        // The braces destroy this dialog before the file is read again, so the stored values come
        // from the confirmed choice alone.
        dialog.confirm();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const PrintSettings stored = **ReadPrintSettings(PrintSettingsPaths::in(folder.path()));
    EXPECT_EQ(stored.paperSizeCode, 9);
    EXPECT_EQ(stored.pageWidthTwips, 11907);
    EXPECT_EQ(stored.pageHeightTwips, 16840);
    // A new dialog built from the same context, after the confirm, preselects row 8 and shows A4
    // in Label4, the current-choice label of the menu variant.
    PrinterChoiceDialog again(PrinterChoice::Paper, ChoiceVariant::Menu, context(), nullptr);
    EXPECT_EQ(again.pendingRow(), 8);
    EXPECT_EQ(again.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              QStringLiteral("A4 (21 x 29,7 cm)"));
}

// The paper names of both paper windows and of the test window are the list's own, shown as they
// stand in both languages, and stay so when the language changes with a window open: the list, the
// proposed (or current) choice and the selected one.
TEST_F(PrintSetupTest, EveryPaperNameIsShownAsItStandsInBothLanguages) {
    // These are the French names as written; the test checks that they stay the same in English
    // too, so the list is never re-translated.
    const char* const names[] = {
        "Lettre US (21,59 x 27,94 cm)",
        "Petite lettre US (21,59 x 27,94 cm)",
        "Tabloïd US (27,94 x 43,18 cm)",
        "Ledger US (43,18 x 27,94 cm)",
        "Légal US (21,59 x 35,56 cm)",
        "Statement US (13,97 x 21,59 cm)",
        "Executive US (19,05 x 25,04 cm)",
        "A3 (29,7 x 42 cm)",
        "A4 (21 x 29,7 cm)",
        "A5 (14,8 x 21 cm)",
        "B4 (25 x 35,3 cm)",
        "B5 (17,65 x 25 cm)",
        "Folio US (21,59 x 33,02 cm)",
        "Quarto US (21,5 x 27,5 cm)",
        "25,4 x 35,56 cm",
        "27,94 x 43,18 cm",
        "Note US (21,59 x 27,94 cm)",
        "Fanfold US (37,78 x 27,94 cm)",
        "Fanfold German (21,59 x 30,48 cm)",
    };
    // The lambda holds `names` by reference and indexes it unchecked, so each row it is given must
    // lie in 0 to 18.
    const auto nameOf = [&](int row) { return QString::fromUtf8(names[row]); };
    // This guards every loop below: each row index they use must exist in both the table and
    // `names`.
    ASSERT_EQ(paperSizeTable().size(), std::size(names));
    state.printSettings.printerConfigured = true;
    state.printSettings.printerName = QStringLiteral("PDF");
    ASSERT_TRUE(printers.selectPrinter(QStringLiteral("PDF")));
    struct Variant {
        ChoiceVariant variant;
        const char* proposed; // the label of the proposed (first start) or current (menu) choice
        const char* selected;
    };
    // The label roles shift with the variant: at first start Label3 proposes and Label4 shows the
    // selection; in the menu Label4 shows the current choice and Label5 the selection.
    for (const Variant v : {Variant{ChoiceVariant::FirstStart, "Label3", "Label4"},
                            Variant{ChoiceVariant::Menu, "Label4", "Label5"}}) {
        for (int row = 0; row < static_cast<int>(std::size(names)); ++row) {
            for (const Language first : {Language::French, Language::English}) {
                const Language then =
                    first == Language::French ? Language::English : Language::French;
                SCOPED_TRACE(::testing::Message()
                             << (v.variant == ChoiceVariant::Menu ? "menu" : "first start")
                             << ", row " << row
                             << (first == Language::French ? ", French" : ", English"));
                state.language = first;
                // The stored code and the printer's own code are both set to the row's code, so
                // whichever of the two a variant proposes, the proposed label should name this
                // row.
                state.printSettings.paperSizeCode = paperSizeTable()[row].code;
                printers.ownPaperCode = paperSizeTable()[row].code;
                PrinterChoiceDialog dialog(PrinterChoice::Paper, v.variant, context(), nullptr);
                auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
                auto* proposed = dialog.findChild<QLabel*>(QString::fromLatin1(v.proposed));
                auto* selected = dialog.findChild<QLabel*>(QString::fromLatin1(v.selected));
                ASSERT_EQ(list->count(), static_cast<int>(std::size(names)));
                EXPECT_EQ(proposed->text(), nameOf(row));
                // Another row chosen, then the language changed while the window is open.
                const int chosen = (row + 5) % list->count();
                // `(row + 5) % count` always picks another row and wraps at the end: row 16 of 19
                // gives 21 % 19 = 2.
                list->setCurrentRow(chosen);
                EXPECT_EQ(selected->text(), nameOf(chosen));
                for (int i = 0; i < list->count(); ++i) {
                    EXPECT_EQ(list->item(i)->text(), nameOf(i)) << i;
                }
                state.language = then;
                // retranslate is called by hand after the language switch; the list, the proposed
                // label and the selected label must all keep their texts, not be rebuilt in the
                // new language.
                dialog.retranslate();
                for (int i = 0; i < list->count(); ++i) {
                    EXPECT_EQ(list->item(i)->text(), nameOf(i)) << i;
                }
                EXPECT_EQ(proposed->text(), nameOf(row));
                EXPECT_EQ(selected->text(), nameOf(chosen));
            }
        }
    }
    // The test window's paper field, in either language, for every row.
    state.printSettings.printerConfigured = true;
    for (int row = 0; row < static_cast<int>(std::size(names)); ++row) {
        state.printSettings.paperSizeCode = paperSizeTable()[row].code;
        for (const Language language : {Language::French, Language::English}) {
            SCOPED_TRACE(::testing::Message() << "test window, row " << row);
            state.language = language;
            // Empty callbacks are enough here: only the FormatPage field is read, before and after
            // refresh flips the language.
            PrinterTestWindow window(context(), {}, {}, nullptr);
            EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("FormatPage"))->text(),
                      nameOf(row));
            state.language = language == Language::French ? Language::English : Language::French;
            window.refresh();
            EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("FormatPage"))->text(),
                      nameOf(row));
        }
    }
}

TEST_F(PrintSetupTest, AStoredCodeWithoutARowSelectsNothing) {
    // Code 10 has no row in the paper table, so pendingRow is -1 and both the current and the
    // selected labels stay empty instead of falling back to some row.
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
    // Each of the three resolutions maps to a different proposal; only these points are checked,
    // not the thresholds between them.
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
    // Row 3 of the quality list is quality -1, so the choice made below is the refused one.
    printers.refusedQualities = {-1};
    const QByteArray before = fileBytes();
    // Cancel answers the warning about the refused quality; the dialog then rejects instead of
    // staying open, and neither the file nor the state's -4 changes.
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
    // The dialog is shown so that isVisible can tell whether confirm closed it.
    dialog.show();
    dialog.findChild<QListWidget*>(QStringLiteral("List1"))->setCurrentRow(1);
    dialog.confirm();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_EQ(scripted.messages.requests()[0].title, QStringLiteral("Imprimante inconnue"));
    EXPECT_TRUE(scripted.messages.requests()[0].text.startsWith(QStringLiteral(
        "                                LE PROGRAMME A DÉTECTÉ UNE ERREUR.\n \n \n")));
    // After the refusal, the selection label is set back to the same text as Label2, so the
    // refused printer is not left on display as the choice.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              dialog.findChild<QLabel*>(QStringLiteral("Label2"))->text());
    EXPECT_FALSE(state.printSettings.printerConfigured);
}

TEST_F(PrintSetupTest, WithNoPrinterThePrinterWindowOffersNothing) {
    printers.printers.clear();
    PrinterChoiceDialog dialog(PrinterChoice::Printer, ChoiceVariant::FirstStart, context(),
                               nullptr);
    // With an empty printer list, Ok is disabled and both labels show dashes, so nothing can be
    // confirmed.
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
    // The printable area's right edge is taken before any edit, as the baseline for the move
    // measured at the end.
    const double rightBefore = dialog.sketch()->printableAreaTwips().right();
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Each typed value is normalised on focus-out to two digits and "mm", and clamped: 7 gives 07,
    // 75 gives 50, and -3 gives 00.
    for (const Case c : {Case{"7", "07 mm"}, Case{"75", "50 mm"}, Case{"-3", "00 mm"}}) {
        text2->setText(QString::fromLatin1(c.typed));
        // A FocusOut event sent straight to the field runs the check without showing the dialog.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(text2, &out);
        EXPECT_EQ(text2->text(), QString::fromLatin1(c.shown));
    }
    // The field ends at 7 mm, so the net change from the starting 10 mm is 3 mm; the clamped 50
    // and 0 typed in between leave no trace.
    text2->setText(QStringLiteral("7"));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(text2, &out);
    // 3 mm less of right margin: the area's right edge moves right by 3 x 56.7 x scale.
    const double scale = dialog.sketch()->geometryNow().scale;
    EXPECT_NEAR(dialog.sketch()->printableAreaTwips().right() - rightBefore, 3 * 56.7 * scale,
                1e-6);
    // The constructor's bool picks the help topic: true gives 714 here, false gives 975 in the
    // zero-margin test below.
    EXPECT_EQ(dialog.helpTopic(), 714);
}

TEST_F(PrintSetupTest, ZeroMarginsAreAskedAboutBeforeTheyAreStored) {
    state.printSettings.margins = {567.0F, 567.0F, 567.0F, 567.0F};
    // With false, the dialog's help topic is 975, the same topic the zero-margin question carries.
    MarginsDialog dialog(context(), false, nullptr);
    EXPECT_EQ(dialog.helpTopic(), 975);
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
        dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QStringLiteral("0"));
    }
    scripted.messages.queue(MessageAnswer::Cancel);
    // First apply: the zero-margin question is cancelled, so nothing is written, the state keeps
    // 567, and the dialog stays open.
    dialog.apply();
    EXPECT_EQ(dialog.result(), 0); // still open
    EXPECT_EQ(fileBytes(), QByteArray("<missing>"));
    EXPECT_EQ(state.printSettings.margins[0], 567.0F);
    scripted.messages.queue(MessageAnswer::Ok);
    // Second apply: the question is answered Ok, so the four zero margins reach the state and the
    // whole record is written.
    dialog.apply();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.printSettings.margins, (std::array<float, 4>{}));
    EXPECT_EQ(fileBytes().size(), 36);
    // The question is asked on each apply, so two requests are left behind, the first one
    // cancelled.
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
        // Return in the last field only moves the focus to Command1; accepting takes a second
        // Return on that button.
        QTest::keyClick(text4, Qt::Key_Return);
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
        ASSERT_EQ(dialog.focusWidget(), ok);
        QTest::keyClick(ok, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(fileBytes().size(), 36);
    }
    // This reads whatever the first dialog left in the state, which the second dialog's Back must
    // not change.
    const float stored = state.printSettings.margins[3];
    MarginsDialog again(context(), true, nullptr);
    again.show();
    again.findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(QStringLiteral("30"));
    auto* back = again.findChild<QPushButton*>(QStringLiteral("Command2"));
    back->setFocus();
    // Return on the focused Back button rejects and hides the dialog, ignoring the 30 typed into
    // Text4.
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
        // back() rejects without taking the 30 typed into Text1, so neither the state nor the file
        // changes.
        dialog.back();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(state.printSettings.margins[0], 567.0F);
    EXPECT_EQ(fileBytes(), QByteArray("<missing>"));
    // A new dialog still shows 567 twips as "10 mm", which shows that Back wrote nothing.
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
    // At 56.7 twips to the millimetre these margins show as 10, 05, 00 and 50 mm in Text1 to
    // Text4.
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
    // openDialogOf runs the opener and then re-reads the state, so Qualite moves from -4's Haute
    // résolution to -2's Basse résolution.
    window.openDialogOf(SettingDialog::Quality);
    EXPECT_EQ(field("Qualite"), QStringLiteral("Basse résolution"));
    state.language = Language::English;
    // refresh re-renders every field in the current language; the duplex and quality texts change,
    // and the paper field stays empty.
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
    // `delivering` is true only while the synthetic event is being delivered, so each recorded
    // opening notes whether it happened inside the event.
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
        // Nothing opens during delivery: the event only queues the field's dialog.
        EXPECT_TRUE(opened.empty());
        // qWaitFor runs the event loop for up to 5 s until the queued opening has run, and fails
        // the test if it never does.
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
            // The double click event is built by hand and sent to the viewport, after the plain
            // click, at the centre of row 1.
            QMouseEvent second(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &second);
        } else {
            QTest::keyClick(list, Qt::Key_Return);
        }
        EXPECT_TRUE(scripted.messages.requests().empty());
        // Right after the event the confirm is only queued; no refusal has been told yet.
        EXPECT_TRUE(choice.confirmPending());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !choice.confirmPending(); }, 5000));
        ASSERT_EQ(scripted.messages.requests().size(), 1U);
        EXPECT_EQ(scripted.messages.requests()[0].title, QStringLiteral("Imprimante inconnue"));
    }

    // Enter on the sketch with a zero margin: the question comes after the key.
    scripted.messages.clear();
    // The four margins start at 10 mm, and only Text1 is set to 0, so the apply must ask the
    // zero-margin question.
    state.printSettings.margins = {567.0F, 567.0F, 567.0F, 567.0F};
    MarginsDialog margins(context(), true, nullptr);
    margins.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("0"));
    scripted.messages.queue(MessageAnswer::Cancel);
    // Return on the sketch queues the apply; the question appears only once the event loop runs
    // it.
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
    // With no active port and an empty port list, nothing is printed and the message names Brest.
    window.printTestPage();
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains(QStringLiteral("Brest")));
    // The active port index stays 0 after each refusal, so no port is loaded as a side effect.
    EXPECT_EQ(state.preferences.activePortIndex, 0);

    // "Brest" listed, but its record is not in the files: told, and still no active port.
    PortListEntry brest;
    brest.name = "Brest";
    brest.database = PortDatabaseId::BuiltIn;
    brest.listPosition = 1;
    // A list entry alone is not enough: the port's record must load, so printing is still refused
    // and the message says it could not be loaded.
    state.portList.entries = {brest};
    window.printTestPage();
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(scripted.messages.requests().size(), 2U);
    EXPECT_TRUE(scripted.messages.requests()[1].text.contains(QStringLiteral("chargé")));
    EXPECT_EQ(state.preferences.activePortIndex, 0);

    scripted.messages.clear();
    // Once a port is active, the print callback runs exactly once and no message is shown.
    testing::useTestPort(state, testing::TestPortKind::M2Only); // a port is active
    window.printTestPage();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(scripted.messages.requests().empty());
}

TEST_F(PrintSetupTest, TheTestWindowIsNeverShownWithoutAConfiguredPrinter) {
    ScriptedShell shell(state);
    installPrintSetup(shell, state, scripted.services(), printers);
    // With printerConfigured false, the command opens no dialog, so nothing reaches runDialog.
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
    // The fresh folder holds no record, so the check asks the set-up question; Cancel ends it.
    emit shell.printerCheckDue();
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, kHelpTopicPrinterSetUp);

    struct Case {
        CommandId command;
        const char* window;
    };
    state.printSettings.printerConfigured = true;
    // Menu commands open the Controle-prefixed variants of the list dialogs, while the margins
    // dialog keeps the name "Marges" used at first start.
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
    // The answer shows the test window and runs the recovery while still inside runDialog, so the
    // close is observed from within the dialog's run.
    answers[QStringLiteral("TestImprimante")] = [&](QDialog& dialog) {
        dialog.show();
        state.recovery.closeCalculationForms();
        closed = !dialog.isVisible();
    };
    shell.runCommand(CommandId::PrinterTest);
    EXPECT_TRUE(closed);
    // Once the recovery has closed it, the set-up no longer holds a test window.
    EXPECT_EQ(setup->testWindow(), nullptr);
}

} // namespace
} // namespace zephrune
