/*
 * Breaks a message's text into the lines a message box draws, and measures the width the box gives
 * that text. The text is cut into paragraphs at every line end, and each paragraph into its
 * leading blanks, its words and the runs of blanks between them (split). breaksAfter then decides
 * which runs may end a line, and words joined by the other runs become groups that never break.
 * messageLines packs the groups greedily into lines no wider than the given pixel width;
 * messageTextWidth measures each paragraph on one line.
 */
#include "platform/message_lines.h"

#include <QFontMetrics>

#include <algorithm>
#include <vector>

namespace zephrune {

namespace {

// CR LF is replaced before lone CRs, so that it makes one line end and not two; an empty text
// still gives one empty paragraph.
QStringList paragraphsOf(const QString& text) {
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lf.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lf.split(QLatin1Char('\n'));
}

// Counts spaces only; a tab belongs to the first word.
qsizetype leadingBlanks(const QString& paragraph) {
    qsizetype n = 0;
    while (n < paragraph.size() && paragraph.at(n) == u' ') {
        ++n;
    }
    return n;
}

bool isNumber(const QString& word) {
    return !word.isEmpty() &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

bool endsWithDigit(const QString& word) {
    return !word.isEmpty() && word.back().isDigit();
}

bool startsWithDigit(const QString& word) {
    return !word.isEmpty() && word.front().isDigit();
}

bool endsWithSign(const QString& word) {
    return !word.isEmpty() && (word.back() == u'+' || word.back() == u'-');
}

bool isLoneSign(const QString& word) {
    return word == QStringLiteral("+") || word == QStringLiteral("-");
}

// "heures", "heure" or "h" alone, or a number with it ("7heures").
bool isHourWord(const QString& word) {
    static const QStringList kHours = {QStringLiteral("heures"), QStringLiteral("heure"),
                                       QStringLiteral("h")};
    // Skips a leading run of digits, so "7heures" is tested as "heures"; a bare number leaves an
    // empty remainder, which is no hour word.
    qsizetype digits = 0;
    while (digits < word.size() && word.at(digits).isDigit()) {
        ++digits;
    }
    return kHours.contains(word.mid(digits));
}

// Whether the blanks between words[i] and words[i + 1] may break the line.
bool breaksAfter(const std::vector<QString>& words, std::size_t i) {
    // Needs i + 1 < words.size(). Words are compared whole, so a colon glued to a word is not a
    // lone one.
    static const QStringList kNeverAlone = {QStringLiteral(":"),    QStringLiteral(";"),
                                            QStringLiteral("!"),    QStringLiteral("?"),
                                            QString(QChar(0x00BB)), QStringLiteral("%")};
    const QString& word = words[i];
    const QString& next = words[i + 1];
    if (kNeverAlone.contains(next) || word == QString(QChar(0x00AB))) {
        return false;
    }
    // "07 : 00": the blank after the colon of a time.
    if (word == QStringLiteral(":") && i > 0 && endsWithDigit(words[i - 1]) &&
        (isNumber(next) || startsWithDigit(next))) {
        return false;
    }
    // "HW- 07", "PM+ 7heures", "HW - 07": a sign and the hours it goes with.
    if (endsWithSign(word) && startsWithDigit(next)) {
        return false;
    }
    // The blank before a lone sign that precedes hours: in "HW - 07" it keeps HW with the sign,
    // and the sign rule above keeps the sign with 07.
    if (isLoneSign(next) && i + 2 < words.size() && startsWithDigit(words[i + 2])) {
        return false;
    }
    // "07 heures 00", "7heures 30", "13 h 33": the hours and minutes of a time.
    if ((startsWithDigit(word) && endsWithDigit(word) && isHourWord(next) &&
         !startsWithDigit(next)) ||
        (isHourWord(word) && isNumber(next))) {
        return false;
    }
    return true;
}

// Trailing blanks are not kept, so gaps has one entry fewer than words, and none for a single
// word.
struct Paragraph {
    QString indent;
    std::vector<QString> words;
    std::vector<QString> gaps; // gaps[i] lies between words[i] and words[i + 1]
};

Paragraph split(const QString& text) {
    Paragraph p;
    const qsizetype lead = leadingBlanks(text);
    p.indent = text.left(lead);
    qsizetype i = lead;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && text.at(end) != u' ') {
            ++end;
        }
        p.words.push_back(text.mid(i, end - i));
        qsizetype next = end;
        while (next < text.size() && text.at(next) == u' ') {
            ++next;
        }
        // A run of blanks at the end of the paragraph gives no gap and is dropped.
        if (next < text.size()) {
            p.gaps.push_back(text.mid(end, next - end));
        }
        i = next;
    }
    return p;
}

} // namespace

QStringList messageLines(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    for (const QString& paragraph : paragraphsOf(text)) {
        const Paragraph p = split(paragraph);
        if (p.words.empty()) {
            lines << QString();
            continue;
        }
        // The groups of words no blank may break.
        std::vector<QString> groups{p.words.front()};
        std::vector<QString> groupGaps;
        for (std::size_t i = 0; i + 1 < p.words.size(); ++i) {
            if (breaksAfter(p.words, i)) {
                groupGaps.push_back(p.gaps[i]);
                groups.push_back(p.words[i + 1]);
            } else {
                // A blank that may not break stays inside the group as written, so its width still
                // counts.
                groups.back() += p.gaps[i] + p.words[i + 1];
            }
        }
        QString whole = groups.front();
        for (std::size_t g = 1; g < groups.size(); ++g) {
            whole += groupGaps[g - 1] + groups[g];
        }
        const int indentWidth = metrics.horizontalAdvance(p.indent);
        // Example: width 100, an indent of 30 px and words of 80 px give 110 px, which does not
        // fit, and 30 is more than 25, so the indent goes.
        const bool keepIndent =
            metrics.horizontalAdvance(p.indent + whole) <= width || indentWidth <= width / 4;
        QString line = (keepIndent ? p.indent : QString()) + groups.front();
        for (std::size_t g = 1; g < groups.size(); ++g) {
            const QString longer = line + groupGaps[g - 1] + groups[g];
            if (metrics.horizontalAdvance(longer) <= width) {
                line = longer;
            } else {
                lines << line;
                // A new line starts with the group alone, without the indent or the gap; a group
                // wider than width is still placed there, alone.
                line = groups[g];
            }
        }
        lines << line;
    }
    return lines;
}

// Each paragraph is measured without breaking it, so a long one simply takes maxWidth.
int messageTextWidth(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    int widest = 0;
    for (const QString& paragraph : paragraphsOf(text)) {
        QString shown = paragraph;
        // Trailing blanks are dropped as messageLines drops them; leading blanks stay in the
        // measure.
        while (!shown.isEmpty() && shown.back() == u' ') {
            shown.chop(1);
        }
        widest = std::max(widest, metrics.horizontalAdvance(shown));
    }
    return std::min(widest, maxWidth);
}

} // namespace zephrune
