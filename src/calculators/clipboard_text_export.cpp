/*
 * Builds and ships the calculators' text reports. A writer collects formatted pieces and merges
 * neighbours that share a format. The pieces are then either joined into plain text or turned into
 * a rich report in the export font and sizes, which goes to the clipboard or to a preview box. The
 * export settings move between the preferences record and ClipboardTextFormat through a matched
 * pair of functions: storing cuts the font name to the record's field width, and reading trims the
 * field's padding.
 */
#include "calculators/clipboard_text_export.h"

#include "data/preferences.h"
#include "platform/clipboard_service.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

namespace zephrune {

namespace {

// Characters of the font name field of the preferences record.
constexpr qsizetype kFontNameWidth = 30;

} // namespace

// Merging compares only size, bold and underline, so add("a", Body, true, false) followed by
// add("b", Body, true, false) leaves a single piece "ab" instead of two.
void ExportPieceWriter::add(const QString& text, PieceSize size, bool bold, bool underline) {
    if (text.isEmpty()) {
        return;
    }
    if (!m_pieces.empty()) {
        ExportPiece& last = m_pieces.back();
        if (last.size == size && last.bold == bold && last.underline == underline) {
            last.text += text;
            return;
        }
    }
    m_pieces.push_back(ExportPiece{text, size, bold, underline});
}

QString reportText(const ExportPieces& pieces) {
    QString text;
    for (const ExportPiece& piece : pieces) {
        text += piece.text;
    }
    return text;
}

ClipboardTextFormat clipboardTextFormatOf(const PreferencesState& preferences) {
    ClipboardTextFormat format;
    // Trimming drops the blanks that pad the fixed-width field, so a padded stored name compares
    // equal to the unpadded name in the font list.
    format.fontName = QString::fromStdString(preferences.exportFontName).trimmed();
    format.titleSize = preferences.exportTitleFontSize;
    format.bodySize = preferences.exportBodyFontSize;
    format.asRichText = preferences.exportAsRichText;
    return format;
}

void storeClipboardTextFormat(const ClipboardTextFormat& format, PreferencesState& preferences) {
    // Names longer than 30 characters lose their tail, and the sizes are narrowed to the record's
    // 16-bit fields.
    preferences.exportFontName = format.fontName.left(kFontNameWidth).toStdString();
    preferences.exportTitleFontSize = static_cast<std::int16_t>(format.titleSize);
    preferences.exportBodyFontSize = static_cast<std::int16_t>(format.bodySize);
    preferences.exportAsRichText = format.asRichText;
}

RichReport formatReport(const ExportPieces& pieces, const ClipboardTextFormat& format) {
    RichReport report;
    report.fontName = format.fontName;
    for (const ExportPiece& piece : pieces) {
        // A piece's point size depends only on its size class; bold and underline pass through
        // unchanged.
        const int size = piece.size == PieceSize::Title ? format.titleSize : format.bodySize;
        report.add(piece.text, size, piece.bold, piece.underline);
    }
    return report;
}

void publishTextReport(ClipboardService& clipboard, const ExportPieces& pieces,
                       const ClipboardTextFormat& format) {
    if (format.asRichText) {
        publishReport(clipboard, formatReport(pieces, format));
    } else {
        // Only the last field, the report text, is filled; the empty byte array and the empty
        // string carry no formatted form.
        clipboard.setTexts(ClipboardTexts{QByteArray(), QString(), reportText(pieces)});
    }
}

void showReport(QTextEdit& box, const RichReport& report) {
    box.clear();
    QTextCursor cursor(box.document());
    for (const ReportPiece& piece : report.pieces) {
        QTextCharFormat format;
        // A piece without a font name of its own falls back to the report's font.
        QFont font(piece.fontName.isEmpty() ? report.fontName : piece.fontName);
        font.setPointSizeF(piece.pointSize);
        font.setBold(piece.bold);
        font.setUnderline(piece.underline);
        format.setFont(font);
        cursor.insertText(piece.text, format);
    }
    // Leaving the cursor at the start keeps the preview scrolled to the top, not at the end of the
    // inserted text.
    cursor.movePosition(QTextCursor::Start);
    box.setTextCursor(cursor);
}

} // namespace zephrune
