#include "ports/constituent_list_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace zephrune {
namespace {

// A list of five lines in the list's layout: 12-character labels, then the values.
const QString kList = QStringLiteral(" Zo       : 250\n"
                                     " ASa      : 12\n"
                                     " GSa      : 340\n"
                                     " ASsa     : 7\n"
                                     " GSsa     : 5");

class ListEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor = std::make_unique<ConstituentListEditor>();
        editor->resize(400, 200);
        editor->setListText(kList);
        editor->show();
        editor->activateWindow();
        editor->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }

    QStringList lines() const { return editor->listText().split('\n'); }
    int lineStart(int line) const { return editor->document()->findBlockByNumber(line).position(); }
    void placeCaret(int position, int anchor = -1) {
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        if (anchor >= 0) {
            cursor.setPosition(position, QTextCursor::KeepAnchor);
        }
        editor->setTextCursor(cursor);
    }
    QString selected() const { return editor->textCursor().selectedText(); }
    int caret() const { return editor->textCursor().position(); }

    std::unique_ptr<ConstituentListEditor> editor;
};

TEST_F(ListEditorTest, LabelsAreBoldAndProtectedValuesPlain) {
    EXPECT_EQ(caret(), 12); // the start of the Z0 value
    for (int line = 0; line < 5; ++line) {
        const int start = lineStart(line);
        for (int column = 0; column < 12; ++column) {
            EXPECT_TRUE(editor->isProtected(start + column)) << line << " " << column;
            QTextCursor c(editor->document());
            c.setPosition(start + column + 1);
            EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold) << line << " " << column;
        }
        QTextCursor c(editor->document());
        c.setPosition(start + 13);
        EXPECT_EQ(c.charFormat().fontWeight(), QFont::Normal) << line;
        EXPECT_FALSE(editor->isProtected(start + 12)) << line;
    }
    EXPECT_TRUE(editor->isProtected(15)); // the line feed after "250"
    const RichReport report = editor->listReport();
    ASSERT_EQ(report.pieces.size(), 10u);
    EXPECT_TRUE(report.pieces[0].bold);
    EXPECT_EQ(report.pieces[0].text, " Zo       : ");
    EXPECT_FALSE(report.pieces[1].bold);
    EXPECT_EQ(report.pieces[1].text, "250\n");
    EXPECT_EQ(report.pieces[9].text, "5");
    EXPECT_EQ(toPlainText(report), kList);
}

// Enter from a label selects its line's value, from a value the next line's value, and does
// nothing in the last value; no line break is ever typed.
TEST_F(ListEditorTest, EnterWalksTheValues) {
    placeCaret(lineStart(1) + 3); // inside the label " ASa"
    QTest::keyClick(editor.get(), Qt::Key_Return);
    EXPECT_EQ(selected(), "12");
    const char* expected[] = {"340", "7", "5"};
    for (const char* value : expected) {
        QTest::keyClick(editor.get(), Qt::Key_Return);
        EXPECT_EQ(selected(), value);
    }
    QTest::keyClick(editor.get(), Qt::Key_Enter);
    EXPECT_EQ(selected(), "5");
    EXPECT_EQ(editor->listText(), kList);

    // Typing replaces the selected value.
    QSignalSpy edited(editor.get(), &ConstituentListEditor::listEdited);
    placeCaret(lineStart(2) + 13);
    QTest::keyClick(editor.get(), Qt::Key_Return); // the value of line 3
    QTest::keyClicks(editor.get(), "-12.5");
    EXPECT_EQ(lines()[3], " ASsa     : -12.5");
    EXPECT_GE(edited.count(), 1);
}

// Keys that would change a label or a line feed change nothing; Delete takes one character.
TEST_F(ListEditorTest, LabelsAndLineFeedsCannotBeChanged) {
    struct Case {
        int position; // caret (anchor when `selectTo` >= 0)
        int selectTo;
        Qt::Key key;
        const char* typed; // keyClicks instead of `key` when not empty
        const char* line0; // line 0 afterwards
    };
    const Case cases[] = {
        {15, -1, Qt::Key_Delete, "", " Zo       : 250"},    // before the line feed
        {12, 15, Qt::Key_Delete, "", " Zo       : 50"},     // a whole value: its first
        {12, -1, Qt::Key_Backspace, "", " Zo       : 250"}, // into the label
        {14, -1, Qt::Key_Backspace, "", " Zo       : 20"},  // inside the value
        {3, -1, Qt::Key_Delete, "", " Zo       : 250"},     // a label character
        {13, 3, Qt::Key_Backspace, "", " Zo       : 250"},  // a selection over the label
        {13, 20, Qt::Key_Backspace, "", " Zo       : 250"}, // a selection over a line feed
        {5, 5, Qt::Key_unknown, "x", " Zo       : 250"},    // typing in a label
        {13, 10, Qt::Key_unknown, "x", " Zo       : 250"},  // typing over ": "
        {13, -1, Qt::Key_unknown, "x", " Zo       : 2x50"}, // typing in a value
        {12, 14, Qt::Key_unknown, "9", " Zo       : 90"},   // typing over a selection
    };
    for (const Case& c : cases) {
        editor->setListText(kList);
        // Set the caret without the caret rule (which a key release would apply).
        if (c.selectTo >= 0) {
            placeCaret(c.selectTo, c.position);
        } else {
            placeCaret(c.position);
        }
        if (*c.typed != '\0') {
            QTest::keyClicks(editor.get(), c.typed);
        } else {
            QTest::keyClick(editor.get(), c.key);
        }
        EXPECT_EQ(lines()[0], c.line0) << c.position << " " << c.selectTo << " " << c.typed;
        EXPECT_EQ(lines().size(), 5) << c.position;
        EXPECT_EQ(lines()[1], " ASa      : 12") << c.position;
    }
}

// A value emptied by the user becomes one blank when the key is released, the caret on it.
TEST_F(ListEditorTest, AnEmptiedValueIsRepaired) {
    placeCaret(lineStart(1) + 14, lineStart(1) + 12); // "12" selected
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    EXPECT_EQ(lines()[1], " ASa      :  ");
    EXPECT_EQ(caret(), lineStart(1) + 12);
    EXPECT_EQ(lines().size(), 5);

    // Emptied one character at a time, the last one too.
    placeCaret(lineStart(4) + 13);
    QTest::keyClick(editor.get(), Qt::Key_Backspace);
    EXPECT_EQ(lines()[4], " GSsa     :  ");
}

// A caret put in a label, by a click or a key, goes to the start of the line's value.
TEST_F(ListEditorTest, CaretLeavesTheLabels) {
    QTextCursor inLabel(editor->document());
    inLabel.setPosition(lineStart(2) + 4);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, editor->cursorRect(inLabel).center());
    EXPECT_EQ(caret(), lineStart(2) + 12);

    placeCaret(lineStart(2) + 14);
    QTest::keyClick(editor.get(), Qt::Key_Home);
    EXPECT_EQ(caret(), lineStart(2) + 12);
    QTest::keyClick(editor.get(), Qt::Key_Up);
    EXPECT_EQ(caret(), lineStart(1) + 12);
}

// Pasted text loses its line breaks and goes only into a value.
TEST_F(ListEditorTest, PasteStaysInTheValue) {
    QApplication::clipboard()->setText(QStringLiteral("7\n8"));
    placeCaret(lineStart(2) + 15);
    QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(lines()[2], " GSa      : 34078");
    placeCaret(lineStart(2) + 2);
    editor->paste();
    EXPECT_EQ(lines()[2], " GSa      : 34078");
    EXPECT_EQ(lines().size(), 5);
}

TEST_F(ListEditorTest, EscapeAndFocusLossAreReported) {
    QSignalSpy cancel(editor.get(), &ConstituentListEditor::cancelRequested);
    QSignalSpy left(editor.get(), &ConstituentListEditor::listLeft);
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_EQ(cancel.count(), 1);
    editor->clearFocus();
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(editor->listText(), kList);
}

} // namespace
} // namespace zephrune
