/*
 * Tests the export choice dialogs and the clipboard format window against a real preferences file
 * written into a temporary folder. The fixture points an AppState at that folder and writes
 * default preferences there. Its helpers then read the file's raw bytes back, so a test can see
 * whether a choice reached its byte offset and when. Widgets are found by object name (Check<n>,
 * Command1, Combo<n>, Option<n>, RichTextBox1), so renaming one in a dialog breaks these lookups.
 * The format window tests drive the modal window from a zero-delay timer that fires inside exec().
 */
#include "calculators/clipboard_format_window.h"
#include "calculators/export_options_dialogs.h"
#include "ui/captions.h"

#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/scripted_help_service.h"
#include "ui/window_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace zephrune {
namespace {

class ExportDialogsTest : public ::testing::Test {
protected:
    // The preferences file must exist before any dialog is built, because the dialogs are checked
    // against its first-start contents. If writing fails, the EXPECT records it and
    // state.preferences keeps its default value. The colour scheme is applied at 0.0f; the colour
    // test switches to 1.0f for night colours.
    ExportDialogsTest() {
        state.paths = DataPaths::under(folder.path());
        auto written = WriteDefaultPreferences(state.paths);
        EXPECT_TRUE(written.ok());
        if (written.ok()) {
            state.preferences = written.value();
        }
        ApplyColourScheme(state.colours, 0.0f);
    }

    // The file is reopened on every call, so each check sees what is on disk at that moment rather
    // than the in-memory preferences.
    QByteArray fileBytes() const {
        QFile file(preferencesPath(state.paths));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Little-endian 16-bit integers of the preferences file from `offset`.
    std::vector<int> integersAt(int offset, int count) const {
        const QByteArray bytes = fileBytes();
        std::vector<int> values;
        for (int i = 0; i < count; ++i) {
            std::int16_t value = 0;
            std::memcpy(&value, bytes.constData() + offset + 2 * i, 2);
            // Values are read as signed 16-bit, so a stored -1 comes back as -1; that is how set
            // flags appear in the expected vectors below.
            values.push_back(value);
        }
        return values;
    }

    // The number is streamed into the failure message, so a missing box names which Check<n> was
    // not found.
    static QCheckBox* box(QWidget& dialog, int number) {
        auto* found = dialog.findChild<QCheckBox*>(QStringLiteral("Check%1").arg(number));
        EXPECT_NE(found, nullptr) << number;
        return found;
    }
    // Command1 is the Export or OK button; click() emits clicked() as a mouse press would.
    static void clickExport(QWidget& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    }

    // Members are destroyed in reverse order, so the temporary folder is removed only after state
    // no longer uses it.
    QTemporaryDir folder;
    AppState state;
    // Records the last help topic requested; the F1 test reads it through lastTopic().
    ScriptedHelpService help;
};

TEST_F(ExportDialogsTest, DailyTextChoicesReachTheirOffsetsOnlyOnExport) {
    ExportChoiceDialog dialog(ExportChoiceKind::DailyText, state, help);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("SelectionExportAnnuaire"));
    // First start: only the tide table.
    EXPECT_FALSE(box(dialog, 1)->isChecked());
    EXPECT_FALSE(box(dialog, 2)->isChecked());
    EXPECT_TRUE(box(dialog, 3)->isChecked());
    // On first start the file holds {0, 0, -1} at offset 120, so only the third option is set.
    EXPECT_EQ(integersAt(120, 3), (std::vector<int>{0, 0, -1}));

    box(dialog, 1)->setChecked(true);
    box(dialog, 3)->setChecked(false);
    // Changing the boxes alters neither the in-memory options nor the file; both change only on
    // Export.
    EXPECT_EQ(state.preferences.dailyTextExportOptions, (std::array<bool, 3>{false, false, true}));
    clickExport(dialog);
    EXPECT_TRUE(dialog.confirmed());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // After Export the file holds the new choices: box 1 is set and box 3 is cleared, giving {-1,
    // 0, 0}.
    EXPECT_EQ(integersAt(120, 3), (std::vector<int>{-1, 0, 0}));
    // Offset 160 holds the daily graph options, which a text export must leave alone.
    EXPECT_EQ(integersAt(160, 4), (std::vector<int>{-1, -1, -1, -1})); // untouched

    // A cancelled dialog writes nothing.
    ExportChoiceDialog again(ExportChoiceKind::DailyText, state, help);
    // The second dialog reads back the choices saved by the first export.
    EXPECT_TRUE(box(again, 1)->isChecked());
    box(again, 2)->setChecked(true);
    // Escape on any box rejects the dialog, which counts as a cancel.
    QTest::keyClick(box(again, 2), Qt::Key_Escape);
    EXPECT_FALSE(again.confirmed());
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(integersAt(120, 3), (std::vector<int>{-1, 0, 0}));
    // Memory also keeps the saved value, so the box 2 change made before Escape is dropped.
    EXPECT_FALSE(state.preferences.dailyTextExportOptions[1]);
}

TEST_F(ExportDialogsTest, DailyGraphChoicesAndBackground) {
    ExportChoiceDialog dialog(ExportChoiceKind::DailyGraph, state, help);
    // On first start the graph dialog offers the light background and all three contents.
    EXPECT_TRUE(dialog.lightBackgroundOption()->isChecked());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(box(dialog, i)->isChecked());
    }
    dialog.normalBackgroundOption()->click();
    box(dialog, 2)->setChecked(false);
    clickExport(dialog);
    // The fourth value is the background choice: it was -1 with the light background (offset 160
    // read {-1, -1, -1, -1} before) and becomes 0 once the normal background is chosen.
    EXPECT_EQ(integersAt(160, 4), (std::vector<int>{-1, 0, -1, 0}));
    EXPECT_EQ(state.preferences.dailyGraphExportOptions,
              (std::array<std::int16_t, 4>{-1, 0, -1, 0}));

    // A new dialog reads the exported choices back, background included.
    ExportChoiceDialog reopened(ExportChoiceKind::DailyGraph, state, help);
    EXPECT_TRUE(reopened.normalBackgroundOption()->isChecked());
    EXPECT_FALSE(box(reopened, 2)->isChecked());
}

// Cancelling the anchoring dialog puts back its own options only: a setting another window has
// changed and not yet saved survives (reloading the whole record would have lost it).
TEST_F(ExportDialogsTest, AnchoringCancelRestoresOnlyItsOwnOptions) {
    const auto firstStart = state.preferences.anchoringExportOptions;
    // Unlike the daily dialogs, anchoring options are stored as 0 and 1, not 0 and -1.
    EXPECT_EQ(firstStart, (std::array<std::int16_t, 12>{0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}));
    {
        ExportChoiceDialog dialog(ExportChoiceKind::Anchoring, state, help);
        dialog.show();
        // Layout order: Check1, Check10, Check11, Check12, then Check2 .. Check9.
        EXPECT_FALSE(box(dialog, 1)->isChecked());
        EXPECT_TRUE(box(dialog, 10)->isChecked());
        EXPECT_FALSE(box(dialog, 2)->isChecked());
        EXPECT_TRUE(box(dialog, 6)->isChecked());
        EXPECT_TRUE(box(dialog, 9)->isChecked());

        box(dialog, 1)->setChecked(true);
        box(dialog, 12)->setChecked(false);
        // Written at once.
        EXPECT_EQ(state.preferences.anchoringExportOptions[0], 1);
        EXPECT_EQ(state.preferences.anchoringExportOptions[3], 0);
        // Meanwhile the anchoring window holds a draft not yet saved.
        state.preferences.draft = 3.5f;
        // Closing through the close box counts as a cancel, just like Escape.
        dialog.close(); // the close box
        EXPECT_FALSE(dialog.confirmed());
    }
    EXPECT_EQ(state.preferences.anchoringExportOptions, firstStart);
    EXPECT_EQ(state.preferences.draft, 3.5f);

    ExportChoiceDialog dialog(ExportChoiceKind::Anchoring, state, help);
    box(dialog, 2)->setChecked(true);   // option 4
    box(dialog, 11)->setChecked(false); // option 2
    clickExport(dialog);
    EXPECT_TRUE(dialog.confirmed());
    // Starting from the first-start values, option 4 becomes 1 and option 2 becomes 0, giving {0,
    // 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1}.
    EXPECT_EQ(integersAt(136, 12), (std::vector<int>{0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1}));
}

TEST_F(ExportDialogsTest, EnterTogglesABoxExceptInTheAnchoringDialog) {
    ExportChoiceDialog text(ExportChoiceKind::DailyText, state, help);
    // In the daily text dialog Return and Enter toggle the focused box and never confirm the
    // dialog.
    QTest::keyClick(box(text, 1), Qt::Key_Return);
    EXPECT_TRUE(box(text, 1)->isChecked());
    EXPECT_FALSE(text.confirmed());
    QTest::keyClick(box(text, 1), Qt::Key_Enter);
    EXPECT_FALSE(box(text, 1)->isChecked());

    ExportChoiceDialog anchoring(ExportChoiceKind::Anchoring, state, help);
    QTest::keyClick(box(anchoring, 1), Qt::Key_Return);
    // In the anchoring dialog Return leaves the box as it was, and it does not confirm the dialog
    // either.
    EXPECT_FALSE(box(anchoring, 1)->isChecked());
    EXPECT_FALSE(anchoring.confirmed());
}

// Enter on the focused Export button exports, as Space does and as on every other focused
// button, in each of the dialogs.
TEST_F(ExportDialogsTest, EnterOnTheFocusedExportButtonExports) {
    // Covers every pairing of the five dialog kinds with the three keys, fifteen dialogs in all.
    for (const ExportChoiceKind kind :
         {ExportChoiceKind::DailyText, ExportChoiceKind::DailyGraph, ExportChoiceKind::Anchoring,
          ExportChoiceKind::Sill, ExportChoiceKind::Heights}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            // Packs the kind and the key into one number, so a failure message shows which pairing
            // failed.
            SCOPED_TRACE(static_cast<int>(kind) * 1000 + key);
            ExportChoiceDialog dialog(kind, state, help);
            dialog.show();
            // The window must be exposed before focus and key events reach the button.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            auto* exportButton = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
            exportButton->setFocus();
            QTest::keyClick(exportButton, key);
            EXPECT_TRUE(dialog.confirmed());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
}

TEST_F(ExportDialogsTest, SillAndHeightDialogs) {
    state.language = Language::French;
    ExportChoiceDialog sill(ExportChoiceKind::Sill, state, help);
    // The sill style chooses between two captions for box 2; the test checks both in French.
    sill.setSillStyle(true);
    EXPECT_EQ(box(sill, 2)->text(), QStringLiteral("&Heures de couverture du seuil"));
    sill.setSillStyle(false);
    EXPECT_EQ(box(sill, 2)->text(), QStringLiteral("&Heures d'ouverture de la porte"));
    EXPECT_FALSE(box(sill, 1)->isChecked());
    EXPECT_TRUE(box(sill, 2)->isChecked());
    box(sill, 1)->setChecked(true);
    clickExport(sill);
    // Box 2 was already checked and box 1 has just been set, so both values at offset 132 become
    // -1.
    EXPECT_EQ(integersAt(132, 2), (std::vector<int>{-1, -1}));

    // The height table: the water heights are always there; the tides are a choice kept as the
    // sign of the packed settings at offset 38.
    state.preferences.heightExportWithExtremes = true;
    ExportChoiceDialog heights(ExportChoiceKind::Heights, state, help);
    EXPECT_TRUE(box(heights, 2)->isChecked());
    // The water heights box is always checked and cannot be unchecked.
    EXPECT_FALSE(box(heights, 2)->isEnabled());
    box(heights, 1)->setChecked(false);
    clickExport(heights);
    const QByteArray bytes = fileBytes();
    std::int32_t packed = 0;
    // Reads the whole 32-bit packed field at offset 38, not just its sign.
    std::memcpy(&packed, bytes.constData() + 38, 4);
    // The expected value covers every setting packed into the field, so changing any of them
    // changes this number too.
    EXPECT_EQ(packed, -240015);
}

TEST_F(ExportDialogsTest, DialogsTakeTheWindowColourOfTheTableWhateverTheirOwner) {
    // Night colours, and an owner of another look: the dialog's own background is
    // WindowBackground.
    ApplyColourScheme(state.colours, 1.0f);
    const QColor expected = toQColor(state.colours[ColourEntry::WindowBackground]);
    QWidget owner;
    // A black owner style sheet; if the dialogs inherited it, the corner pixel would be black
    // instead of the table's colour.
    owner.setStyleSheet(QStringLiteral("QWidget { background-color: #000000; color: #000000; }"));
    ExportChoiceDialog choices(ExportChoiceKind::DailyText, state, help, &owner);
    ClipboardFormatWindow format(state, help, &owner);
    // Both the choice dialog and the format window are checked with the same owner.
    for (QDialog* dialog : {static_cast<QDialog*>(&choices), static_cast<QDialog*>(&format)}) {
        dialog->show();
        // grab() renders the dialog into a pixmap, so its painted background can be sampled.
        const QImage picture = dialog->grab().toImage();
        // A corner outside the dialog's frames.
        EXPECT_EQ(picture.pixelColor(2, 2), expected) << dialog->objectName().toStdString();
        dialog->hide();
    }
}

TEST_F(ExportDialogsTest, CaptionsAndToolTipsFollowTheLanguageAndTheSwitch) {
    state.language = Language::English;
    ExportChoiceDialog dialog(ExportChoiceKind::DailyGraph, state, help);
    // The title begins with a blank, and the test expects that blank.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Selected results for export"));
    EXPECT_EQ(dialog.lightBackgroundOption()->text(),
              QStringLiteral("&Light background  (for printing)"));
    EXPECT_EQ(box(dialog, 3)->toolTip(),
              QStringLiteral("Check this option to include the tide in the document to export"));
    // Neither the language nor the tooltip switch shows in the dialog until retranslate() is
    // called.
    state.preferences.toolTipsOn = false;
    state.language = Language::French;
    dialog.retranslate();
    EXPECT_EQ(box(dialog, 3)->text(), QStringLiteral("&Annuaire des marées"));
    // With tooltips switched off, retranslate() leaves the tooltip empty instead of translating
    // it.
    EXPECT_TRUE(box(dialog, 3)->toolTip().isEmpty());
}

TEST_F(ExportDialogsTest, F1OpensEachDialogsHelpTopic) {
    struct Case {
        ExportChoiceKind kind;
        int topic;
    };
    // The daily graph and daily text dialogs share topic 400.
    const Case cases[] = {{ExportChoiceKind::Anchoring, 520},
                          {ExportChoiceKind::DailyGraph, 400},
                          {ExportChoiceKind::DailyText, 400},
                          {ExportChoiceKind::Sill, 510},
                          {ExportChoiceKind::Heights, 530}};
    for (const Case& c : cases) {
        ExportChoiceDialog dialog(c.kind, state, help);
        dialog.show();
        dialog.activateWindow();
        // F1 reaches the dialog only once it is the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(box(dialog, 1), Qt::Key_F1);
        EXPECT_EQ(help.lastTopic(), c.topic) << dialog.objectName().toStdString();
    }
    ClipboardFormatWindow format(state, help);
    format.show();
    format.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&format));
    // The format window gets F1 on itself, not on a child widget.
    QTest::keyClick(&format, Qt::Key_F1);
    EXPECT_EQ(help.lastTopic(), 740);
}

// ---- The format dialog
// ---------------------------------------------------------------------------

class FormatWindowTest : public ExportDialogsTest {
protected:
    QComboBox* combo(int number) {
        return window.findChild<QComboBox*>(QStringLiteral("Combo%1").arg(number));
    }
    QRadioButton* option(int number) {
        return window.findChild<QRadioButton*>(QStringLiteral("Option%1").arg(number));
    }
    QTextEdit* preview() { return window.findChild<QTextEdit*>(QStringLiteral("RichTextBox1")); }
    // Shows the window as its command does and answers it with `answer`.
    void runWith(const std::function<void()>& answer) {
        // The timer fires once exec()'s event loop is running. If `answer` never closes the
        // window, exec() never returns.
        QTimer::singleShot(0, &window, answer);
        window.exec();
    }

    // Built after the base fixture, so the preferences file and state already exist.
    ClipboardFormatWindow window{state, help};
};

TEST_F(FormatWindowTest, FirstStartShowsTheSavedSettingsAndTheSample) {
    runWith([this] {
        EXPECT_TRUE(option(1)->isChecked());
        EXPECT_TRUE(combo(1)->isEnabled());
        // Sizes 8 .. 24 of a scalable font, one-digit sizes followed by two blanks.
        ASSERT_EQ(combo(2)->count(), 17);
        EXPECT_EQ(combo(2)->itemText(0), QStringLiteral("8  "));
        EXPECT_EQ(combo(2)->itemText(2), QStringLiteral("10"));
        EXPECT_EQ(combo(2)->currentText(), QStringLiteral("10"));
        EXPECT_EQ(combo(3)->currentText(), QStringLiteral("8  "));
        // The preview must match the report text built from the French sample pieces.
        EXPECT_EQ(preview()->toPlainText(),
                  reportText(ClipboardFormatWindow::samplePieces(Language::French)));
        // cancel() ends exec() with Rejected.
        window.cancel();
    });
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(FormatWindowTest, FontListNamesEachFamilyOnceAsDocumentsNameIt) {
    // The font database qualifies a family several foundries provide ("C059 [urw]"); the exported
    // text must name the family itself, which a word processor can find.
    QString qualifiedFamily;
    for (const QString& family : QFontDatabase::families()) {
        if (family.endsWith(u']') && family.contains(QStringLiteral(" ["))) {
            qualifiedFamily = family;
            break;
        }
    }
    // For example, "C059 [urw]" gives "C059".
    const QString plainName = qualifiedFamily.section(QStringLiteral(" ["), 0, 0);
    // A machine with no qualified family leaves the stored font as it was and skips the checks
    // that depend on it.
    if (!plainName.isEmpty()) {
        state.preferences.exportFontName = plainName.toStdString();
    }
    runWith([&] {
        QStringList shown;
        for (int i = 0; i < combo(1)->count(); ++i) {
            shown.append(combo(1)->itemText(i));
        }
        for (const QString& name : shown) {
            EXPECT_FALSE(name.endsWith(u']')) << name.toStdString();
        }
        QStringList unique = shown;
        // removeDuplicates() returns how many entries it removed, so 0 means every family appears
        // once.
        EXPECT_EQ(unique.removeDuplicates(), 0);
        // Every installed family, qualified or not, must appear under its plain name.
        for (const QString& family : QFontDatabase::families()) {
            EXPECT_TRUE(shown.contains(family.section(QStringLiteral(" ["), 0, 0)))
                << family.toStdString();
        }
        if (!plainName.isEmpty()) {
            EXPECT_EQ(combo(1)->currentText(), plainName);
        }
        // confirm() saves, so the saved font name can be checked once exec() returns.
        window.confirm();
    });
    if (!plainName.isEmpty()) {
        EXPECT_EQ(clipboardTextFormatOf(state.preferences).fontName, plainName);
    }
}

TEST_F(FormatWindowTest, PlainTextDisablesTheListsAndOkSavesTheFieldsAtTheirOffsets) {
    state.preferences.exportFontName = "No Such Font";
    runWith([this] {
        // A font that is not installed is shown by its stored name.
        EXPECT_EQ(combo(1)->currentText(), QStringLiteral("No Such Font"));
        const int last = combo(1)->count() - 1;
        combo(1)->setCurrentIndex(last);
        // setCurrentIndex() does not emit activated(), so the signal is emitted by hand to run the
        // window's handler for a user's choice.
        emit combo(1)->activated(last);
        combo(2)->setCurrentIndex(combo(2)->findText(QStringLiteral("14")));
        combo(3)->setCurrentIndex(combo(3)->findText(QStringLiteral("9  ")));
        // Option2 is plain text, which disables the font list and the third combo.
        option(2)->click();
        EXPECT_FALSE(combo(1)->isEnabled());
        EXPECT_FALSE(combo(3)->isEnabled());
        // The plain sample: one font, one size, no bold.
        const QTextCharFormat format = preview()->document()->begin().charFormat();
        EXPECT_FALSE(format.font().bold());
        window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The window still exists after exec() returns, so its combo can give the exact family text
    // that was chosen.
    const QString font = combo(1)->itemText(combo(1)->count() - 1);
    EXPECT_EQ(clipboardTextFormatOf(state.preferences), (ClipboardTextFormat{font, 14, 9, false}));
    const QByteArray bytes = fileBytes();
    // The font name takes 30 bytes at offset 84, Latin-1, cut to 30 characters and padded with
    // blanks.
    EXPECT_EQ(bytes.mid(84, 30), font.toLatin1().left(30).leftJustified(30, ' '));
    // The 0 after the two sizes is the false format flag set by choosing plain text.
    EXPECT_EQ(integersAt(114, 3), (std::vector<int>{14, 9, 0}));
}

// A stored font that fontconfig draws with a substitute ("Comic Sans MS", which no Debian font
// package ships) is shown under its own name, once, with the sizes of the font drawn in its
// place, and OK keeps it: the stored font changes only when the user chooses another.
TEST_F(FormatWindowTest, AStoredFontThisComputerLacksIsShownAndKept) {
    // Precondition: if the font were installed, nothing here would stand in for it.
    ASSERT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Comic Sans MS")));
    // The padded form is what the 30-byte field reads back as; both forms must be shown trimmed.
    for (const char* stored : {"Comic Sans MS", "Comic Sans MS    "}) {
        SCOPED_TRACE(stored);
        state.preferences.exportFontName = stored;
        // Forces the next exec() to load again from the preferences; an accepted window is only
        // hidden and would keep its previous state.
        window.unload();
        runWith([this] {
            EXPECT_EQ(combo(1)->currentText(), QStringLiteral("Comic Sans MS"));
            EXPECT_EQ(combo(1)->findText(QStringLiteral("Comic Sans MS")),
                      combo(1)->currentIndex());
            EXPECT_EQ(combo(2)->count(), 17); // the substitute is scalable
            EXPECT_EQ(combo(2)->currentText(), QStringLiteral("10"));
            window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        });
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(clipboardTextFormatOf(state.preferences).fontName,
                  QStringLiteral("Comic Sans MS"));
        // Saved trimmed, then padded back to 30 bytes.
        EXPECT_EQ(fileBytes().mid(84, 30), QByteArray("Comic Sans MS").leftJustified(30, ' '));
    }
}

TEST_F(FormatWindowTest, CancelKeepsTheChoicesShownButNotSaved) {
    const PreferencesState before = state.preferences;
    runWith([this] {
        combo(2)->setCurrentIndex(combo(2)->findText(QStringLiteral("20")));
        // Escape hides the window and keeps its widgets as they are, without saving.
        QTest::keyClick(combo(2), Qt::Key_Escape);
    });
    EXPECT_EQ(state.preferences, before);
    runWith([this] {
        EXPECT_EQ(combo(2)->currentText(), QStringLiteral("20")); // hidden, not reloaded
        // The close box unloads the window, so the next run starts from the saved settings.
        window.close();                                           // the close box
    });
    runWith([this] {
        EXPECT_EQ(combo(2)->currentText(), QStringLiteral("10")); // loaded again
        window.cancel();
    });
}

} // namespace
} // namespace zephrune
