/*
 * Renders a RichReport three ways: RTF as 7-bit bytes with a font table, HTML as one preformatted
 * div of styled spans, and plain text by concatenation. The RTF font table lists the report's own
 * font first, then each piece's font in order of first use. While writing, pieces look up their
 * font number through the same index function.
 */
#include "platform/rtf_writer.h"

#include "engine/win1252.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace zephrune {

namespace {

// An empty piece font falls back to the report's font.
QString fontOf(const RichReport& report, const ReportPiece& piece) {
    return piece.fontName.isEmpty() ? report.fontName : piece.fontName;
}

// Escapes a font name or a text run for RTF.
void appendRtfText(QByteArray& out, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit == u'\n') {
            out += "\\par\n";
        } else if (unit == u'\r') {
            // A carriage return alone ends nothing; CR LF is one line end.
        } else if (unit == u'\t') {
            out += "\\tab ";
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else if (const auto byte = c.isSurrogate() ? std::nullopt : codePointToWin1252(unit);
                   byte.has_value() && *byte >= 0x80) {
            // The byte goes out as two lowercase hex digits; for example, byte 0xE9 gives \'e9.
            out += QByteArray("\\'") + QByteArray::number(*byte, 16).rightJustified(2, '0');
        } else {
            // \uN takes a signed 16-bit number, followed by a one-character fallback.
            const int value = unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : unit;
            out += "\\u" + QByteArray::number(value) + '?';
        }
    }
}

// Escapes the four characters that HTML markup treats specially, turns line feeds into <br> and
// drops carriage returns, as the RTF writer does.
QString htmlEscaped(const QString& text) {
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\n':
            out += QStringLiteral("<br>");
            break;
        case u'\r':
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

QByteArray toRtf(const RichReport& report) {
    QStringList fonts;
    // Appends a name on first sight and returns its position, which becomes the font's \fN number.
    const auto fontIndex = [&fonts](const QString& name) {
        qsizetype index = fonts.indexOf(name);
        if (index < 0) {
            fonts.append(name);
            index = fonts.size() - 1;
        }
        return index;
    };
    // The report's font is registered first, so it is \f0, the default that \deff0 names.
    fontIndex(report.fontName);
    for (const ReportPiece& piece : report.pieces) {
        fontIndex(fontOf(report, piece));
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendRtfText(out, fonts.at(i));
        out += ";}";
    }
    out += "}\n";
    for (const ReportPiece& piece : report.pieces) {
        // Sizes are rounded to the half point: 10.3 pt gives 20.6, written as \fs21.
        const long halfPoints = std::lround(piece.pointSize * 2.0);
        // Each piece is its own group, so its font, size, bold and underline end at its closing
        // brace and do not carry into the next piece.
        out += "{\\f" + QByteArray::number(fontIndex(fontOf(report, piece))) + "\\fs" +
               QByteArray::number(static_cast<qlonglong>(halfPoints));
        if (piece.bold) {
            out += "\\b";
        }
        if (piece.underline) {
            out += "\\ul";
        }
        // The space ends the last control word and is not part of the text.
        out += ' ';
        appendRtfText(out, piece.text);
        out += '}';
    }
    out += "}\n";
    return out;
}

QString toHtml(const RichReport& report) {
    // white-space: pre keeps runs of blanks and tabs as typed.
    QString out = QStringLiteral("<div style=\"white-space: pre;\">");
    for (const ReportPiece& piece : report.pieces) {
        QString style = QStringLiteral("font-family: '%1'; font-size: %2pt;")
                            .arg(htmlEscaped(fontOf(report, piece)))
                            .arg(piece.pointSize);
        if (piece.bold) {
            style += QStringLiteral(" font-weight: bold;");
        }
        if (piece.underline) {
            style += QStringLiteral(" text-decoration: underline;");
        }
        // The two-argument arg replaces both markers in one pass, so a "%1" inside the piece text
        // is left as it is.
        out += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, htmlEscaped(piece.text));
    }
    out += QStringLiteral("</div>");
    return out;
}

// No conversion is done: carriage returns and tabs pass through unchanged.
QString toPlainText(const RichReport& report) {
    QString out;
    for (const ReportPiece& piece : report.pieces) {
        out += piece.text;
    }
    return out;
}

} // namespace zephrune
