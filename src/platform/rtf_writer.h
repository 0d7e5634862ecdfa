#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Formatted text reports for the clipboard: a report is a list of pieces of text, each with its
// own size, weight and underline, rendered to RTF, to HTML and to plain text. The constants
// listing and the calculators' exports build one and publish all three forms together.
namespace zephrune {

// One run of text. Line feeds ('\n') in `text` end paragraphs; tabs are kept.
struct ReportPiece {
    QString text;
    double pointSize = 10.0; // points; RTF keeps it to the half point
    bool bold = false;
    bool underline = false;
    QString fontName; // empty: the report's font

    friend bool operator==(const ReportPiece&, const ReportPiece&) = default;
};

struct RichReport {
    QString fontName = QStringLiteral("Courier New");
    std::vector<ReportPiece> pieces;

    // Appends a piece; a convenience for builders.
    RichReport& add(QString text, double pointSize, bool bold = false, bool underline = false) {
        pieces.push_back(ReportPiece{std::move(text), pointSize, bold, underline, QString()});
        return *this;
    }
};

// The report as an RTF 1 document (7-bit ASCII bytes): a font table of the fonts used in order
// of first use, then each piece with \fN, \fsN (half points), \b and \ul as needed. Characters
// outside printable ASCII are escaped: those of Windows-1252 as \'xx, every other one as \uN?
// (N the UTF-16 code unit as a signed 16-bit number, a surrogate pair as two escapes); '\\', '{'
// and '}' are escaped; a line feed becomes \par, a tab \tab.
QByteArray toRtf(const RichReport& report);

// The report as an HTML fragment: one <div> that keeps blanks (white-space: pre), each piece a
// <span> with its font family, size in points, bold and underline; line feeds become <br>.
QString toHtml(const RichReport& report);

// The pieces' texts joined, with line feeds as they are.
QString toPlainText(const RichReport& report);

} // namespace zephrune
