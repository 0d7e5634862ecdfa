#pragma once

#include "engine/language.h"
#include "platform/rtf_writer.h"

#include <QString>

#include <vector>

class QTextEdit;

// The one way every text report of the calculators leaves the program: the report is an ordered
// list of pieces, each a title or body piece, bold or not, underlined or not; the user's export
// settings (`ClipboardTextFormat`) give the font and the two sizes, and choose whether the
// clipboard receives rich text or plain text.
namespace zephrune {

class ClipboardService;
struct PreferencesState;

enum class PieceSize { Title, Body };

// One piece of a report. Line ends are line feeds ('\n'); a piece may hold several lines or a
// part of one.
struct ExportPiece {
    QString text;
    PieceSize size = PieceSize::Body;
    bool bold = false;
    bool underline = false;

    friend bool operator==(const ExportPiece&, const ExportPiece&) = default;
};

using ExportPieces = std::vector<ExportPiece>;

// Appends pieces, joining a piece to the previous one when both have the same format, so that
// the list is the shortest that carries the report. Empty texts add nothing.
class ExportPieceWriter {
public:
    void add(const QString& text, PieceSize size, bool bold, bool underline);
    // Body text, neither bold nor underlined: values and the line feeds between pieces.
    void plain(const QString& text) { add(text, PieceSize::Body, false, false); }
    // Body text in bold.
    void bold(const QString& text) { add(text, PieceSize::Body, true, false); }

    const ExportPieces& pieces() const { return m_pieces; }
    ExportPieces take() { return std::move(m_pieces); }

private:
    ExportPieces m_pieces;
};

// The report text: the pieces' texts in order.
QString reportText(const ExportPieces& pieces);

// The user's export settings (`ExportFontName`, `ExportTitleFontSize`, `ExportBodyFontSize`,
// `ExportAsRichText`).
struct ClipboardTextFormat {
    QString fontName = QStringLiteral("Comic Sans MS"); // without the blanks that pad it
    int titleSize = 10;                                 // points
    int bodySize = 8;                                   // points
    bool asRichText = true;

    friend bool operator==(const ClipboardTextFormat&, const ClipboardTextFormat&) = default;
};

// The settings as the preferences hold them; the font name is trimmed of blanks at both ends.
ClipboardTextFormat clipboardTextFormatOf(const PreferencesState& preferences);
// Writes the settings into the preferences (the font name cut to its 30 stored characters).
void storeClipboardTextFormat(const ClipboardTextFormat& format, PreferencesState& preferences);

// The pieces in the export font, each at the title or body size with its bold and underline.
RichReport formatReport(const ExportPieces& pieces, const ClipboardTextFormat& format);

// Replaces the clipboard's content with the report: as RTF together with HTML and plain text
// when `format.asRichText`, else as plain text alone (no formatting reaches the clipboard).
// Whatever the clipboard held before, a picture included, is gone.
void publishTextReport(ClipboardService& clipboard, const ExportPieces& pieces,
                       const ClipboardTextFormat& format);

// Shows a formatted report in a rich text box (the format dialog's preview): the box's content is
// replaced and the cursor left at the start of the text.
void showReport(QTextEdit& box, const RichReport& report);

} // namespace zephrune
