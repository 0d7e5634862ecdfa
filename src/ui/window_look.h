#pragma once

#include "data/colour_scheme.h"
#include "platform/night_tint.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

class QLabel;
class QWidget;

// The colours and fonts every window of the program shares. Windows take their colours from the
// colour table when they are built and again after the day and night switch.
namespace zephrune {

// A colour of the colour table (red + 256 green + 65536 blue) as a QColor, and back. An entry's
// colour is `toQColor(colours[ColourEntry::Text])`.
QColor toQColor(Colour colour);
Colour fromQColor(const QColor& colour);

// The text of a disabled control or menu entry: halfway between its text and its background.
QColor greyedText(const QColor& text, const QColor& background);

// The palette of Qt's own surfaces at night, from the night entries of `colours`: windows and
// buttons (scroll bars included, their light and dark edges shades of it) on WindowBackground,
// fields and lists on FieldBackground, texts in Text (greyed when disabled), the selection and
// the selected rows in TitleStrip and TitleStripText, tooltips on IndicatorOn in IndicatorText,
// links in TitleStrip (FrameTitle once followed).
QPalette nightPalette(const ColourTable& colours);

// Gives Qt's own surfaces (the scroll bars, selections and roles a window does not set itself,
// message boxes, tooltips, the help window) the night palette of `colours` application-wide while
// night vision is on (`night`), drop-down lists a flat face of their own background in a thin
// border of the night's greyed red (the style would lighten it into pale pinks), and gives back the
// application's and the tooltips' palettes as they were before the first night when it goes off. By
// day, unless a night came before, nothing changes. Called each time the colour table takes a
// scheme.
void paintApplication(const ColourTable& colours, bool night);

// Gives `widget` a background (window, base and button roles) and, when given, a text colour
// (window text, text and button text roles) through its palette; children inherit it. Disabled
// buttons, options, captions and (painted themselves) drop-down lists one cannot type in show
// their text greyed, halfway to the background, so that they look disabled; a disabled entry
// field keeps its text colour.
void paintControl(QWidget* widget, const QColor& background,
                  std::optional<QColor> text = std::nullopt);

// Which text roles `paintSurface` sets besides the background.
enum class SurfaceText {
    Captions,           // window text: labels and frames
    CaptionsAndButtons, // window text and button text
};

// The background and text of a window whose controls take their own colours (through
// `styleControl` and `paintCommand`): the window and window text roles of its palette (and the
// button text role for `SurfaceText::CaptionsAndButtons`), in every state, its background
// filled; children inherit them. Unlike `paintControl`, the base and button roles keep the
// style's colours and a disabled caption is not greyed.
void paintSurface(QWidget* window, const QColor& background, const QColor& text,
                  SurfaceText roles = SurfaceText::Captions);

// Background and text colours of one control through its own style sheet; unlike
// `paintControl`, children do not inherit it.
void styleControl(QWidget* widget, QColor background, QColor text);

// The same with a thin border, the text kept 2 px clear of it: grey by day, halfway between `text`
// and `background` at night (`night`).
void styleBorderedControl(QWidget* widget, QColor background, QColor text, bool night);

// The border line of the kit's boxes and buttons, and the caption of a disabled button: greys by
// day; at night (`night`) halfway between `text` and `background`, as every greyed text is.
QColor borderLineColour(const QColor& background, const QColor& text, bool night);
QColor disabledCaptionColour(const QColor& background, const QColor& text, bool night);

// A command button in the graphical style: flat face of `background`, thin grey border with the
// caption kept 3 px clear of it, grey caption when disabled, a darker face while pressed. At
// night (`night`) the border and the disabled caption are halfway between `text` and `background`
// instead of grey.
void paintCommand(QWidget* button, QColor background, QColor text, bool night);

// The dialogs' usual colours: the window and its buttons and labels on WindowBackground with
// text in Text, entry fields on FieldBackground.
void paintDialog(QWidget* dialog, const ColourTable& colours);

// Buttons that never act on Enter pressed elsewhere in the dialog (each window decides what Enter
// does in its own fields), while Enter on the button that has the focus clicks it, as Space does.
// Buttons added later are not touched: call it again after adding them.
void clearDefaultButtons(QWidget* dialog);

// The windows' control font, "MS Sans Serif" unless named otherwise, at `points` points. The font
// at hand stands in for it through the substitutes of `installFontSubstitutes`.
QFont windowFont(qreal points = 8.25, bool bold = false, bool underline = false,
                 const QString& family = QStringLiteral("MS Sans Serif"));

// The fonts the windows name, as the fonts at hand: "MS Sans Serif" has the metrics of the
// narrow sans-serif faces, not of the wide default one; "Tahoma" those of DejaVu Sans. Called
// once at start, before the first window is built; a second call changes nothing.
void installFontSubstitutes();

// Sets `text` on a one-line label in its font of `points`, made smaller (down to 6.5 points) when
// the text would not fit: the fonts at hand are wider than the ones the windows were laid out
// with.
void setFittedText(QLabel* label, const QString& text, qreal points);

// Sets `text` on a one-line label or a button so that it shows whole in the control's own size
// (inside its border and padding), as the windows were laid out for narrower fonts: in the largest
// font (from the first size down to 6.5 points) where the caption fits on one line or, on a
// button, on two lines broken at the blank nearest its middle; a label's caption still too long
// then ends in an ellipsis. The font the
// control had at its first caption is the starting point every time, so a shorter caption in
// another language gets the full size back.
void setFittedCaption(QWidget* control, const QString& text);

// The same for a row of controls that must look alike (the buttons of one frame): each caption
// fitted as above, all in the size of the one that needs the smallest.
void setFittedCaptions(std::initializer_list<std::pair<QWidget*, QString>> captions);

// Sets `text` on a word-wrapped label so that all its lines show in the label's own size: in the
// label's first font, or in a smaller one (down to 6.5 points) when a long name in the text
// makes it wrap to more lines than the label holds.
void setFittedParagraph(QLabel* label, const QString& text);

// The width a window needs for its title to show whole in the title bar: the title in the bold
// of the application's font and 110 px for the bar's icon, three buttons and margins.
int titleBarWidth(const QWidget& window);

// Widens a window of fixed size whose title is set so that the title shows whole, with its
// controls kept in the middle; the width it had at the first call is the least, so a shorter
// title in another language gives it back.
void fitFixedWidthToTitle(QWidget* window);

} // namespace zephrune
