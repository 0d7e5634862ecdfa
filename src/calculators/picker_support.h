#pragma once

#include "data/colour_scheme.h"
#include "engine/language.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// What the calendar and clock pickers share: their services, their texts' language pairs, and
// the colours and fonts of their controls.
namespace zephrune {

class HelpService;
class MessageService;

// The outside services a picker works with.
struct PickerServices {
    MessageService& messages;
    HelpService& help;
};

// A text in both languages.
struct TextPair {
    const char* fr; // UTF-8
    const char* en;
};

inline QString textIn(const TextPair& text, Language language) {
    return QString::fromUtf8(language == Language::French ? text.fr : text.en);
}

// "Janvier" .. "Décembre" / "January" .. "December" for the months 1 .. 12; empty otherwise.
QString monthName(int month, Language language);

// The display zone as the windows caption it: "U.T.C. + 01Heures 00Min" (French),
// "U.T.C. + 01 : 00" (English); "- " for a zone west of Greenwich; the minutes of a quarter-hour
// zone rounded half to even.
QString zoneCaption(float displayZone, Language language);

// A colour of the colour table (red + 256 green + 65536 blue) as Qt takes it.
inline QColor colourOf(Colour colour) {
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

// The windows' control font, "MS Sans Serif" unless named otherwise; the font at hand stands in
// for it through the substitutes installed by `installPickerFontSubstitutes`.
QFont pickerFont(qreal points, bool bold = false, bool underline = false,
                 const QString& family = QStringLiteral("MS Sans Serif"));
void installPickerFontSubstitutes();

// Background and text colours of one control, with a border when `bordered`.
void paintControl(QWidget* widget, QColor background, QColor text, bool bordered = false);

// Sets `text` on a one-line label in its font of `points`, made smaller (down to 6.5 points) when
// the text would not fit: the fonts at hand are wider than the ones the windows were laid out
// with.
void setFittedText(QLabel* label, const QString& text, qreal points);

// A command button in the graphical style: flat face of `background`, thin border, greyed
// caption when disabled, a darker face while pressed.
void paintCommand(QWidget* button, QColor background, QColor text);

} // namespace zephrune
