/*
 * Edits a list whose lines each start with a bold label of `kLabelWidth` columns, followed by a
 * value. Only the values may change: every key, paste, input-method commit and menu entry that
 * would touch a label or a line break is refused. The list is loaded through `setListText`, which
 * sets `m_filling` so that loading does not emit `listEdited`; every later change does emit it.
 * After each key release, a value emptied to nothing gets a space back, and a caret inside a label
 * jumps to its value. `listReport` turns the text into bold label runs and plain value runs for a
 * report.
 */
#include "ports/constituent_list_editor.h"

#include "platform/nested_loops.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

namespace zephrune {

namespace {

// The editor's font and the report's runs share this size, so the report matches the screen.
constexpr double kListPoints = 9.75;

// Only the weight is set.
QTextCharFormat plainFormat() {
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    return format;
}

QTextCharFormat labelFormat() {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

// These keys only move the caret, the selection or the focus (Tab moves focus, through
// `setTabChangesFocus`), so the base class may handle them.
bool isNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

} // namespace

ConstituentListEditor::ConstituentListEditor(QWidget* parent) : QPlainTextEdit(parent) {
    // The typewriter style hint lets a fixed-pitch font stand in where Courier New is missing.
    // Fixed pitch keeps labels and values in aligned columns.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(kListPoints);
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Undo is off, so no undo step can bring back text that the rules removed.
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    setAcceptDrops(false);
    // Emits `listEdited` only for edits made after `setListText` has finished loading.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling) {
            emit listEdited();
        }
    });
}

void ConstituentListEditor::setListText(const QString& text) {
    m_filling = true;
    setPlainText(text);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    // The whole text is made plain first. Then each line's first `min(kLabelWidth, length - 1)`
    // characters are made bold; the `- 1` leaves out the line's separator, and a line shorter than
    // the label is bold throughout.
    cursor.setCharFormat(plainFormat());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + std::min(kLabelWidth, block.length() - 1),
                           QTextCursor::KeepAnchor);
        cursor.setCharFormat(labelFormat());
    }
    QTextCursor caret = textCursor();
    // The caret goes to the start of the first line's value, capped at the text's length. Without
    // the plain format, typing there would take on the bold of the label just before it.
    caret.setPosition(std::min(kLabelWidth, static_cast<int>(text.size())));
    caret.setCharFormat(plainFormat());
    setTextCursor(caret);
    setCurrentCharFormat(plainFormat());
    m_filling = false;
}

RichReport ConstituentListEditor::listReport() const {
    RichReport report;
    report.fontName = QStringLiteral("Courier New");
    // Splitting "a\nb" gives two lines, and only the first value gets a '\n' back, so the report
    // ends without a trailing break.
    const QStringList lines = toPlainText().split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        report.add(line.left(kLabelWidth), kListPoints, true);
        QString value = line.mid(kLabelWidth);
        if (i + 1 < lines.size()) {
            value += QLatin1Char('\n');
        }
        report.add(value, kListPoints);
    }
    return report;
}

int ConstituentListEditor::columnOf(int position) const {
    const QTextBlock block = document()->findBlock(position);
    return position - block.position();
}

// Protected positions are the label columns and each line's separator. For example, for a line at
// position 20 of length 31, positions 20 to 20 + kLabelWidth - 1 and position 50 are protected.
bool ConstituentListEditor::isProtected(int position) const {
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid() || position >= document()->characterCount() - 1) {
        return false; // the end of the text is no character
    }
    const int column = position - block.position();
    return column < kLabelWidth || column == block.length() - 1;
}

bool ConstituentListEditor::rangeEditable(int start, int end) const {
    // An empty range is never editable, so Cut with nothing selected does nothing.
    if (start >= end) {
        return false;
    }
    for (int p = start; p < end; ++p) {
        if (isProtected(p)) {
            return false;
        }
    }
    return true;
}

// With no selection, any column from `kLabelWidth` up to the line's end takes typing; typing at
// the end appends to the value.
bool ConstituentListEditor::canTypeHere() const {
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        return rangeEditable(cursor.selectionStart(), cursor.selectionEnd());
    }
    return columnOf(cursor.position()) >= kLabelWidth;
}

void ConstituentListEditor::typeText(const QString& text) {
    // Line breaks are stripped out, so a pasted block of several lines is joined onto the current
    // value and never adds lines.
    QString typed = text;
    typed.remove(QLatin1Char('\n'));
    typed.remove(QLatin1Char('\r'));
    typed.remove(QChar::ParagraphSeparator);
    typed.remove(QChar::LineSeparator);
    if (typed.isEmpty() || !canTypeHere()) {
        return;
    }
    QTextCursor cursor = textCursor();
    // Replaces any selection, always in plain weight.
    cursor.insertText(typed, plainFormat());
    setTextCursor(cursor);
}

void ConstituentListEditor::selectNextValue() {
    // From a label: the value of its line; from a value: the value of the next line.
    const QTextCursor caret = textCursor();
    QTextBlock block = document()->findBlock(caret.selectionStart());
    if (caret.selectionStart() - block.position() >= kLabelWidth) {
        block = block.next();
    }
    // Does nothing on the last line's value (there is no next line) and on a line too short to
    // have a value.
    if (!block.isValid() || block.length() - 1 < kLabelWidth) {
        return;
    }
    QTextCursor value(document());
    value.setPosition(block.position() + kLabelWidth);
    value.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(value);
}

void ConstituentListEditor::deleteOneCharacter() {
    // Only the first character of a selection, and never a line feed or a label.
    const int start = textCursor().selectionStart();
    // Refuses the character at the end of the text, a label character and a line separator.
    if (!rangeEditable(start, start + 1)) {
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void ConstituentListEditor::repairEmptiedValue() {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // A line whose value was deleted entirely gets one space back, with a beep, and the caret
        // goes before that space. Only the first such line is repaired per call.
        if (block.length() - 1 == kLabelWidth) {
            QApplication::beep();
            QTextCursor cursor(document());
            cursor.setPosition(block.position() + kLabelWidth);
            cursor.insertText(QStringLiteral(" "), plainFormat());
            cursor.setPosition(block.position() + kLabelWidth);
            setTextCursor(cursor);
            return;
        }
    }
}

void ConstituentListEditor::applyCaretRule() {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        return;
    }
    const QTextBlock block = document()->findBlock(cursor.position());
    // A caret inside a label moves to the value's start. This happens only when there is no
    // selection and the line is at least as long as its label.
    if (cursor.position() - block.position() < kLabelWidth && block.length() - 1 >= kLabelWidth) {
        cursor.setPosition(block.position() + kLabelWidth);
        setTextCursor(cursor);
    }
}

void ConstituentListEditor::keyPressEvent(QKeyEvent* event) {
    // Accepted up front, so that even keys dropped below stop here and do not reach the parent
    // widget.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
        emit cancelRequested();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        selectNextValue();
        return;
    case Qt::Key_Delete:
        deleteOneCharacter();
        return;
    case Qt::Key_Backspace: {
        QTextCursor cursor = textCursor();
        if (cursor.hasSelection()) {
            if (rangeEditable(cursor.selectionStart(), cursor.selectionEnd())) {
                cursor.removeSelectedText();
            }
        } else if (cursor.position() > 0 && !isProtected(cursor.position() - 1)) {
            cursor.deletePreviousChar();
        }
        setTextCursor(cursor);
        return;
    }
    default:
        break;
    }
    // Copy, select all and navigation leave the text as it is, so the base class handles them
    // unchanged.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll) ||
        isNavigationKey(event->key())) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        const QTextCursor cursor = textCursor();
        if (rangeEditable(cursor.selectionStart(), cursor.selectionEnd())) {
            cut();
        }
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // The base class's paste passes the clipboard to `insertFromMimeData`, so pasted text
        // follows the same rules as typing.
        paste();
        return;
    }
    // Typed characters go into the values only; every other editing key (undo, word and line
    // deletions, line breaks) is left unused.
    const QString text = event->text();
    // `isPrint` drops the control characters that Ctrl combinations produce.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        typeText(text);
    }
}

void ConstituentListEditor::keyReleaseEvent(QKeyEvent* event) {
    QPlainTextEdit::keyReleaseEvent(event);
    // Runs once per key let go, not for each repeat of a held key.
    if (!event->isAutoRepeat()) {
        repairEmptiedValue();
        applyCaretRule();
    }
}

void ConstituentListEditor::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    applyCaretRule();
}

void ConstituentListEditor::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A popup taking the focus, such as the context menu, does not count as leaving the list.
    if (event->reason() != Qt::PopupFocusReason) {
        emit listLeft();
    }
}

void ConstituentListEditor::mousePressEvent(QMouseEvent* event) {
    // A press inside the selection would start dragging it away: the selection is dropped first.
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    QPlainTextEdit::mousePressEvent(event);
}

void ConstituentListEditor::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    applyCaretRule();
}

void ConstituentListEditor::inputMethodEvent(QInputMethodEvent* event) {
    // Commits that cannot go here are swallowed; composing text still reaches the base class.
    if (!event->commitString().isEmpty() && !canTypeHere()) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void ConstituentListEditor::insertFromMimeData(const QMimeData* source) {
    // Text that is not plain text is ignored.
    if (source != nullptr && source->hasText()) {
        typeText(source->text());
    }
}

bool ConstituentListEditor::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText();
}

void ConstituentListEditor::contextMenuEvent(QContextMenuEvent* event) {
    // Copy and select all only: the other entries would change the text around the rules.
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name != QLatin1String("edit-copy") && name != QLatin1String("select-all")) {
            menu->removeAction(action);
        }
    }
    runPopupMenu(*menu, event->globalPos());
    // Qt hands the caller the standard menu to delete; here it goes to `deleteWhenLoopsEnd` rather
    // than being deleted at once.
    deleteWhenLoopsEnd(menu);
}

} // namespace zephrune
