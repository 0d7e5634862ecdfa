#pragma once

#include "platform/rtf_writer.h"

#include <QPlainTextEdit>
#include <QString>

// The constituent list box of the port form (`RichTextBox1`): the 233 lines of the constituent
// list (engine/constituent_list_text.h) as a form of 233 value fields in one text box.
//
// - Every line is a 12-character label ("Zo", "A<name>", "G<name>", ": ") and a value. The labels
//   are bold and can never be changed; neither can the line feeds, so the list always keeps its
//   233 lines and every value stays at its place for the reader.
// - Only the values are typed in: typing, Backspace, Delete, cut and paste act inside the values.
//   Pasted text loses its line breaks. Delete never removes a line feed, and with a selection it
//   removes only the selection's first character.
// - Enter never types a line break: from a label it selects the value of its line, from a value
//   the whole value of the next line, so that typing replaces it; in the last value it does
//   nothing.
// - A caret placed in a label (a click, Home, the focus coming in) goes to the start of that
//   line's value.
// - A value emptied by the user is repaired when the key is released: the box beeps and the
//   value becomes one blank (which reads as 0).
// - Escape asks the form to cancel (`cancelRequested`); leaving the box (`listLeft`) lets the form
//   read the list back; `listEdited` tells of every change made by the user.
namespace zephrune {

class ConstituentListEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 12;

    explicit ConstituentListEditor(QWidget* parent = nullptr);

    // Replaces the list (a text of lines separated by single line feeds), labels bold, the caret
    // at the start of the Z0 value (position 12). Not a change by the user.
    void setListText(const QString& text);
    QString listText() const { return toPlainText(); }

    // The list as a clipboard report: Courier New 9.75 points, labels bold, values plain.
    RichReport listReport() const;

    // True when the character at `position` belongs to a label or is a line feed.
    bool isProtected(int position) const;

signals:
    void listLeft();
    void listEdited();
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The column of `position` in its line.
    int columnOf(int position) const;
    // True when the text between `start` and `end` (end excluded) may be removed.
    bool rangeEditable(int start, int end) const;
    // True when text may be typed at the current caret or over the current selection.
    bool canTypeHere() const;
    void selectNextValue();
    void deleteOneCharacter();
    void repairEmptiedValue();
    void applyCaretRule();
    void typeText(const QString& text);

    bool m_filling = false;
};

} // namespace zephrune
