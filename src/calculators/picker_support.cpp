/*
 * Gathers small helpers shared by the pickers: month names from a table of bilingual pairs, a zone
 * caption built from a fractional hour offset, font building and substitutes, label text shrunk to
 * fit its width, and style sheets for plain controls and push buttons. The functions do not call
 * each other. installPickerFontSubstitutes adds a substitute only where none is set, so calling it
 * again changes nothing.
 */
#include "calculators/picker_support.h"

#include "engine/numeric.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>

#include <array>
#include <cmath>

namespace zephrune {

namespace {

// Indexed by month minus one, so the entries must stay in calendar order for monthName.
constexpr std::array<TextPair, 12> kMonths = {{
    {"Janvier", "January"},
    {"Février", "February"},
    {"Mars", "March"},
    {"Avril", "April"},
    {"Mai", "May"},
    {"Juin", "June"},
    {"Juillet", "July"},
    {"Août", "August"},
    {"Septembre", "September"},
    {"Octobre", "October"},
    {"Novembre", "November"},
    {"Décembre", "December"},
}};

} // namespace

QString monthName(int month, Language language) {
    if (month < 1 || month > 12) {
        return QString();
    }
    return textIn(kMonths[static_cast<std::size_t>(month - 1)], language);
}

QString zoneCaption(float displayZone, Language language) {
    const double magnitude = std::fabs(static_cast<double>(displayZone));
    int hours = static_cast<int>(std::floor(magnitude));
    // The offset is split into whole hours and the rounded minutes of the fraction; for -5.75,
    // hours is 5 and minutes is 45, giving "U.T.C. - 05 : 45".
    int minutes = static_cast<int>(roundHalfEven((magnitude - hours) * 60.0));
    // A fraction just below one hour can round up to 60: 1.9999 gives 59.994, which rounds to 60,
    // so this carries it into the hours as 02 : 00.
    if (minutes == 60) {
        ++hours;
        minutes = 0;
    }
    // A zone of exactly zero gets "+ ".
    const QString sign = displayZone < 0.0f ? QStringLiteral("- ") : QStringLiteral("+ ");
    const QString hh = QStringLiteral("%1").arg(hours, 2, 10, QLatin1Char('0'));
    const QString mm = QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
    if (language == Language::French) {
        return QStringLiteral("U.T.C. ") + sign + hh + QStringLiteral("Heures ") + mm +
               QStringLiteral("Min");
    }
    return QStringLiteral("U.T.C. ") + sign + hh + QStringLiteral(" : ") + mm;
}

QFont pickerFont(qreal points, bool bold, bool underline, const QString& family) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

void installPickerFontSubstitutes() {
    // A substitution is added only where none exists, so a mapping already in place is kept.
    if (QFont::substitutes(QStringLiteral("MS Sans Serif")).isEmpty()) {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
    }
    if (QFont::substitutes(QStringLiteral("Tahoma")).isEmpty()) {
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    }
}

void setFittedText(QLabel* label, const QString& text, qreal points) {
    QFont font = label->font();
    // The room is the contents width less the margin on both sides and 4 pixels of slack.
    const qreal room = label->contentsRect().width() - 2.0 * label->margin() - 4.0;
    // The size drops by quarter points until the text fits. If nothing fits, the last size tried
    // stays: from 10 the loop ends at 6.5. Below 6.5 the loop never runs, and the label keeps its
    // current size.
    for (qreal size = points; size >= 6.5; size -= 0.25) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= room) {
            break;
        }
    }
    label->setFont(font);
    label->setText(text);
}

void paintControl(QWidget* widget, QColor background, QColor text, bool bordered) {
    // A style sheet names a class of a namespace with "--" in place of "::"; a selector with "::"
    // matches nothing, and the widget would keep the look of its parent.
    const QString name = QString::fromLatin1(widget->metaObject()->className())
                             .replace(QStringLiteral("::"), QStringLiteral("--"));
    // The selector names the widget's own class, so the colours stay on that widget. A bordered
    // control also gets a grey one-pixel frame.
    QString sheet = QStringLiteral("%1 { background-color: %2; color: %3; %4 }")
                        .arg(name, background.name(), text.name(),
                             bordered ? QStringLiteral("border: 1px solid #808080;") : QString());
    widget->setStyleSheet(sheet);
}

void paintCommand(QWidget* button, QColor background, QColor text) {
    // A pressed button is darkened by a factor of 115, and a focused button takes its text colour
    // as its border.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #808080;"
                       " padding: 0px; }"
                       "QPushButton:disabled { color: #8c8c8c; }"
                       "QPushButton:pressed { background-color: %3; }"
                       "QPushButton:focus { border: 1px solid %2; }")
            .arg(background.name(), text.name(), background.darker(115).name()));
}

} // namespace zephrune
