/*
 * Turns colour-table entries into Qt palettes and per-widget style sheets, and shrinks fonts so
 * captions fit the controls. `paintApplication` keeps the day palettes in a function-local static
 * from the first night until day returns. At night it also runs a proxy style that flattens
 * drop-down lists. Fitting lowers fonts in quarter-point steps down to 6.5 points. It starts from
 * the size recorded at a control's first fitting, which is kept as a dynamic property on the
 * control. The Enter filter's marks and a window's first width are kept the same way.
 */
#include "ui/window_look.h"

#include "platform/title_bar.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <QWidget>

namespace zephrune {

// Alpha is not carried: `toQColor` gives an opaque colour and `fromQColor` drops the alpha.
QColor toQColor(Colour colour) {
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

Colour fromQColor(const QColor& colour) {
    return rgb(colour.red(), colour.green(), colour.blue());
}

// Each channel is the integer mean, rounded down: text (255, 0, 0) on background (0, 0, 0) gives
// (127, 0, 0).
QColor greyedText(const QColor& text, const QColor& background) {
    return QColor((text.red() + background.red()) / 2, (text.green() + background.green()) / 2,
                  (text.blue() + background.blue()) / 2);
}

QPalette nightPalette(const ColourTable& colours) {
    const QColor window = toQColor(colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    const QColor field = toQColor(colours[ColourEntry::FieldBackground]);
    // Light, dark, mid and shadow: the shades of the window colour the style draws edges with.
    QPalette palette(text, window, window.lighter(150), window.darker(200), window.darker(150),
                     text, field, field, window);
    palette.setColor(QPalette::Midlight, window.lighter(125));
    palette.setColor(QPalette::Shadow, window.darker(300));
    palette.setColor(QPalette::AlternateBase, field);
    palette.setColor(QPalette::Highlight, toQColor(colours[ColourEntry::TitleStrip]));
    palette.setColor(QPalette::HighlightedText, toQColor(colours[ColourEntry::TitleStripText]));
    palette.setColor(QPalette::ToolTipBase, toQColor(colours[ColourEntry::IndicatorOn]));
    palette.setColor(QPalette::ToolTipText, toQColor(colours[ColourEntry::IndicatorText]));
    palette.setColor(QPalette::Link, toQColor(colours[ColourEntry::TitleStrip]));
    palette.setColor(QPalette::LinkVisited, toQColor(colours[ColourEntry::FrameTitle]));
    palette.setColor(QPalette::PlaceholderText, greyedText(text, field));
    // Only the disabled colour group changes; active and inactive text keep Text.
    const QColor greyed = greyedText(text, window);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(QPalette::Disabled, role, greyed);
    }
    return palette;
}

namespace {

// The application's and the tooltips' palettes before the first night.
struct DayPalettes {
    QPalette application;
    QPalette toolTips;
};

// A function-local static that lives until the program ends. It is empty when no night has been
// painted since the last day, or ever.
std::optional<DayPalettes>& savedDayPalettes() {
    static std::optional<DayPalettes> saved;
    return saved;
}

} // namespace

namespace window_look {

// The application's style, but at night a drop-down list one cannot type in has a flat face of
// its button colour in a thin border, where the style would lighten its face into a gradient of
// pale pinks (it lightens and greys the button colour for the face).
class NightListStyle : public QProxyStyle {
public:
    // `base` is the current style's name, so the proxy creates a new style of that kind to forward
    // to.
    explicit NightListStyle(const QString& base) : QProxyStyle(base) {}

    // The border colour is used only while `night` is true.
    void setNight(bool night, const QColor& border) {
        m_night = night;
        m_border = border;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // Other controls, editable lists and every daytime draw go to the base style unchanged.
        if (control != CC_ComboBox || !m_night || box == nullptr || box->editable) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // save and restore keep the pen and brush set here from reaching whatever is painted next.
        painter->save();
        painter->fillRect(box->rect, box->palette.button());
        painter->setPen(m_border);
        painter->setBrush(Qt::NoBrush);
        // A rectangle drawn with a 1 px pen covers one pixel more to the right and bottom, so the
        // rect is shrunk by one to keep the outline inside.
        painter->drawRect(box->rect.adjusted(0, 0, -1, -1));
        // The arrow's option copies the box's state and palette; only its rectangle is narrowed to
        // the arrow sub-control.
        QStyleOption arrow = *box;
        arrow.rect = subControlRect(CC_ComboBox, box, SC_ComboBoxArrow, widget);
        drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
        painter->restore();
    }

private:
    bool m_night = false;
    QColor m_border;
};

} // namespace window_look

void paintApplication(const ColourTable& colours, bool night) {
    std::optional<DayPalettes>& day = savedDayPalettes();
    if (night) {
        // Saved only at the first of a run of night calls, so a second night call never stores
        // night palettes as the day ones.
        if (!day) {
            day = DayPalettes{QApplication::palette(), QToolTip::palette()};
        }
        // The style is wrapped only once; later nights find the proxy already installed and only
        // update its colours.
        auto* style = dynamic_cast<window_look::NightListStyle*>(QApplication::style());
        if (style == nullptr) {
            style = new window_look::NightListStyle(QApplication::style()->name());
            QApplication::setStyle(style); // the application owns it
        }
        style->setNight(true, greyedText(toQColor(colours[ColourEntry::Text]),
                                         toQColor(colours[ColourEntry::WindowBackground])));
        const QPalette palette = nightPalette(colours);
        QApplication::setPalette(palette);
        QToolTip::setPalette(palette);
    } else if (day) {
        if (auto* style = dynamic_cast<window_look::NightListStyle*>(QApplication::style())) {
            style->setNight(false, QColor());
        }
        QApplication::setPalette(day->application);
        QToolTip::setPalette(day->toolTips);
        // Emptied so that the next night saves the day palettes again.
        day.reset();
    }
}

void paintControl(QWidget* widget, const QColor& background, std::optional<QColor> text) {
    // Starts from the widget's own palette, so roles not set here keep what the widget had.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Button, background);
    if (text) {
        palette.setColor(QPalette::WindowText, *text);
        palette.setColor(QPalette::Text, *text);
        palette.setColor(QPalette::ButtonText, *text);
        // A disabled button, option or caption shows its text greyed, halfway between the text and
        // the background; a closed entry field keeps its value readable in the text colour.
        const QColor greyed = greyedText(*text, background);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, greyed);
        // A drop-down list shows its entry in the text role: greyed too unless one types in it.
        if (const auto* list = qobject_cast<const QComboBox*>(widget);
            list != nullptr && !list->isEditable()) {
            palette.setColor(QPalette::Disabled, QPalette::Text, greyed);
        }
    }
    widget->setPalette(palette);
    // Without auto-fill the Window role is not painted behind the widget, and the parent's
    // background shows through.
    widget->setAutoFillBackground(true);
}

void paintSurface(QWidget* window, const QColor& background, const QColor& text,
                  SurfaceText roles) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    // With `SurfaceText::Captions` the button text keeps whatever it inherits.
    if (roles == SurfaceText::CaptionsAndButtons) {
        palette.setColor(QPalette::ButtonText, text);
    }
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void paintDialog(QWidget* dialog, const ColourTable& colours) {
    const QColor window = toQColor(colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    paintControl(dialog, window, text);
    // Children would inherit the dialog's palette anyway. Painting each button and label again
    // also covers children that already set roles of their own. Fields get the field background
    // instead.
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        paintControl(button, window, text);
    }
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        paintControl(label, window, text);
    }
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
        paintControl(field, toQColor(colours[ColourEntry::FieldBackground]), text);
    }
}

namespace {

// Enter or Return on the button that has the focus clicks it, as Space does; the dialog never
// sees the key, so no other button acts on it.
class EnterClicksButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter carries KeypadModifier; masking it out lets it count as an unmodified
        // Enter.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        auto* button = qobject_cast<QPushButton*>(watched);
        // Any other key, Enter with Shift or Ctrl, a non-push button or a disabled one passes
        // through to normal handling.
        if (!enter || modifiers != Qt::NoModifier || button == nullptr || !button->isEnabled()) {
            return false;
        }
        button->click();
        // Returning true consumes the key, so neither the button nor the dialog handles it.
        return true;
    }
};

} // namespace

void clearDefaultButtons(QWidget* dialog) {
    static const char* const kEnterKey = "zephruneEnterClicks";
    // One filter per dialog, found again by its object name among direct children, so repeated
    // calls share it.
    QObject* enter =
        dialog->findChild<QObject*>(QLatin1String(kEnterKey), Qt::FindDirectChildrenOnly);
    if (enter == nullptr) {
        enter = new EnterClicksButton(dialog);
        enter->setObjectName(QLatin1String(kEnterKey));
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // With both flags cleared on every push button, the dialog has no default button to press
        // on Enter.
        button->setAutoDefault(false);
        button->setDefault(false);
        // The property marks a button that already has the filter, so a second call does not
        // install it again.
        if (!button->property(kEnterKey).toBool()) {
            button->setProperty(kEnterKey, true);
            button->installEventFilter(enter);
        }
    }
}

QFont windowFont(qreal points, bool bold, bool underline, const QString& family) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

void installFontSubstitutes() {
    // A substitute is added only when none is registered, so a second call, or substitutes set
    // elsewhere first, are left alone.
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
    // Contents width less the margin on both sides and 4 px more: contents 100 px with margin 2
    // gives 92 px.
    const qreal room = label->contentsRect().width() - 2.0 * label->margin() - 4.0;
    // If nothing fits, the font stays at the last size tried: 6.5 when `points` is a multiple of
    // 0.25 at or above it. With `points` below 6.5 the loop never runs, and the label keeps its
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

namespace {

// The room a caption has in its control, pixels.
QSizeF captionRoom(QWidget* control, const QString& text) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button == nullptr) {
        auto* label = qobject_cast<QLabel*>(control);
        // The label's contents rect shrinks by margin plus indent on every side; a negative indent
        // counts as zero. Widgets that are neither labels nor buttons get no inset.
        const int inset = label != nullptr ? label->margin() + std::max(label->indent(), 0) : 0;
        return control->contentsRect().adjusted(inset, inset, -inset, -inset).size();
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.text = text;
    // The style's contents element for the button's kind; for a check box or radio button it
    // leaves out the indicator.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button) != nullptr) {
        element = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<QRadioButton*>(button) != nullptr) {
        element = QStyle::SE_RadioButtonContents;
    } else if (qobject_cast<QPushButton*>(button) == nullptr) {
        // Buttons of any other kind have no contents element here, so 2 px are taken off each
        // side.
        return button->rect().adjusted(2, 2, -2, -2).size();
    }
    return button->style()->subElementRect(element, &option, button).size();
}

// The size of the control's font when it was first fitted: every fitting starts from it.
qreal firstPointSize(QWidget* control) {
    const char* const kFirstPoints = "zephruneFirstPoints";
    // Recorded only once, so later calls return the first size even after the font was made
    // smaller.
    if (!control->property(kFirstPoints).isValid()) {
        control->setProperty(kFirstPoints, control->font().pointSizeF());
    }
    return control->property(kFirstPoints).toReal();
}

bool captionFits(const QFont& font, const QString& text, QSizeF room) {
    // TextShowMnemonic measures an '&' shortcut marker as the control shows it, not as a
    // character.
    const QSizeF need = QFontMetricsF(font).size(Qt::TextShowMnemonic, text);
    return need.width() <= room.width() && need.height() <= room.height();
}

// A widget that is neither a button nor a label gets the font but no text.
void setCaption(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    }
}

} // namespace

namespace {

// The caption of `text` that shows whole in `control`, and its size: from `points` down to 6.5
// points, on one line or, on a button, on two lines broken at the blank nearest its middle, at the
// largest size where either fits; a label's caption still too long in the smallest type ends in an
// ellipsis.
struct FittedCaption {
    QFont font;
    QString shown;
};

FittedCaption fitCaption(QWidget* control, const QString& text, qreal points) {
    // The style sheet's border and padding count in the room, so the control is polished first.
    control->ensurePolished();
    QFont font = control->font();
    font.setPointSizeF(points);
    const QSizeF room = captionRoom(control, text);
    QString broken;
    // Only buttons get a two-line form, and only when the caption has no line break of its own.
    if (qobject_cast<QAbstractButton*>(control) != nullptr && !text.contains(u'\n')) {
        const qsizetype middle = text.size() / 2;
        qsizetype best = -1;
        // Strict less-than keeps the first of two equally near blanks. "Save all files" has 14
        // characters, so the middle is 7. Its blanks are at 4 and 8, distances 3 and 1, so 8 wins
        // and it shows as "Save all" over "files".
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u' ' &&
                (best < 0 || std::abs(i - middle) < std::abs(best - middle))) {
                best = i;
            }
        }
        // A blank at index 0 would leave an empty first line, so it gives no two-line form.
        if (best > 0) {
            broken = text;
            broken[best] = u'\n';
        }
    }
    QString shown = text;
    // Each pass tries one line, then two. The size is clamped at 6.5, and the pass at 6.5 is the
    // last. Starting at 8.25 the passes are 8.25, 8.0 … 6.5: eight at most.
    for (qreal size = font.pointSizeF();; size = std::max(size - 0.25, 6.5)) {
        font.setPointSizeF(size);
        if (captionFits(font, text, room)) {
            shown = text;
            break;
        }
        if (!broken.isEmpty() && captionFits(font, broken, room)) {
            shown = broken;
            break;
        }
        if (size <= 6.5) {
            break;
        }
    }
    // Reached with a failing caption only when no pass fitted, so `font` is at the last size
    // tried. The caption is then cut to the room's width alone.
    if (qobject_cast<QLabel*>(control) != nullptr && !shown.contains(u'\n') &&
        !captionFits(font, shown, room)) {
        // Still too long in the smallest type: cut at the end, where an ellipsis shows it.
        shown = QFontMetricsF(font).elidedText(shown, Qt::ElideRight, room.width());
    }
    return {font, shown};
}

} // namespace

void setFittedCaption(QWidget* control, const QString& text) {
    const FittedCaption fitted = fitCaption(control, text, firstPointSize(control));
    control->setFont(fitted.font);
    setCaption(control, fitted.shown);
}

void setFittedCaptions(std::initializer_list<std::pair<QWidget*, QString>> captions) {
    // 0 means no size yet. The first control's fitted size replaces it, and each later one can
    // only lower it.
    qreal points = 0.0;
    for (const auto& [control, text] : captions) {
        const qreal first = firstPointSize(control);
        const qreal fitted = fitCaption(control, text, first).font.pointSizeF();
        points = points == 0.0 ? fitted : std::min(points, fitted);
    }
    for (const auto& [control, text] : captions) {
        // Each control is fitted again from the shared size, so its own search can go lower but
        // never above it, and it chooses again between one and two lines.
        const FittedCaption fitted = fitCaption(control, text, points);
        control->setFont(fitted.font);
        setCaption(control, fitted.shown);
    }
}

void setFittedParagraph(QLabel* label, const QString& text) {
    QFont font = label->font();
    font.setPointSizeF(firstPointSize(label));
    // The room is the contents rectangle less the margin on every side.
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                      -label->margin(), -label->margin());
    const auto fits = [&] {
        // Measured at the room's width with a 1e6 height, so the text wraps freely and only the
        // height it needs is compared.
        const QRectF need = QFontMetricsF(font).boundingRect(
            QRectF(0, 0, room.width(), 1e6), Qt::TextWordWrap | label->alignment(), text);
        return need.height() <= room.height() && need.width() <= room.width();
    };
    // A text that fits at the first size keeps it. Otherwise the font steps down a quarter point
    // until it fits, or stops at 6.5 without checking again.
    for (qreal size = font.pointSizeF(); size > 6.5 && !fits();) {
        size = std::max(size - 0.25, 6.5);
        font.setPointSizeF(size);
    }
    label->setFont(font);
    label->setText(text);
}

int titleBarWidth(const QWidget& window) {
    // Forwards to the overload that takes the title text.
    return titleBarWidth(window.windowTitle());
}

void fitFixedWidthToTitle(QWidget* window) {
    const char* const kFirstWidth = "zephruneFirstWidth";
    // The width at the first call is stored on the window and is the floor for every later call.
    if (!window->property(kFirstWidth).isValid()) {
        window->setProperty(kFirstWidth, window->width());
    }
    const int first = window->property(kFirstWidth).toInt();
    const int width = std::max(first, titleBarWidth(*window));
    // Moves children from the centre of the last call to the new one. First 300 and a title
    // needing 340 gives 20 − 0 = 20 px right. A later title needing 320 gives 10 − 20 = −10, back
    // left.
    const int shift = (width - first) / 2 - (window->width() - first) / 2;
    if (shift != 0) {
        // Only direct children that are not windows themselves; grandchildren move with their
        // parents.
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow()) {
                child->move(child->pos() + QPoint(shift, 0));
            }
        }
    }
    window->setFixedWidth(width);
}

QColor borderLineColour(const QColor& background, const QColor& text, bool night) {
    // The day grey is fixed, whatever the colours passed.
    return night ? greyedText(text, background) : QColor(0x80, 0x80, 0x80);
}

QColor disabledCaptionColour(const QColor& background, const QColor& text, bool night) {
    return night ? greyedText(text, background) : QColor(0x8c, 0x8c, 0x8c);
}

namespace {

QString borderColourName(const QColor& background, const QColor& text, bool night) {
    return borderLineColour(background, text, night).name();
}

QString disabledTextName(const QColor& background, const QColor& text, bool night) {
    return disabledCaptionColour(background, text, night).name();
}

// The style sheet of `styleControl`, with `border` (a declaration or nothing) in it.
void setControlSheet(QWidget* widget, const QColor& background, const QColor& text,
                     const QString& border) {
    // A style sheet names a class of a namespace with "--" in place of "::"; a selector with "::"
    // matches nothing, and the widget would keep the look of its parent.
    const QString name = QString::fromLatin1(widget->metaObject()->className())
                             .replace(QStringLiteral("::"), QStringLiteral("--"));
    // `%4` is the border declaration or empty. The selector is the class name, so the rule reaches
    // the widget and any descendant of that class.
    widget->setStyleSheet(QStringLiteral("%1 { background-color: %2; color: %3; %4 }")
                              .arg(name, background.name(), text.name(), border));
}

} // namespace

void styleControl(QWidget* widget, QColor background, QColor text) {
    setControlSheet(widget, background, text, QString());
}

void styleBorderedControl(QWidget* widget, QColor background, QColor text, bool night) {
    // A bordered box keeps its text 2 px clear of the border line.
    setControlSheet(widget, background, text,
                    QStringLiteral("border: 1px solid %1; padding: 0px 2px;")
                        .arg(borderColourName(background, text, night)));
}

void paintCommand(QWidget* button, QColor background, QColor text, bool night) {
    // `arg` fills placeholders in number order: `%3` is the pressed face `background.darker(115)`,
    // `%4` the border, `%5` the disabled caption. A focused button gets its border in the text
    // colour.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %4;"
                       " padding: 0px 3px; }"
                       "QPushButton:disabled { color: %5; }"
                       "QPushButton:pressed { background-color: %3; }"
                       "QPushButton:focus { border: 1px solid %2; }")
            .arg(background.name(), text.name(), background.darker(115).name(),
                 borderColourName(background, text, night),
                 disabledTextName(background, text, night)));
}

} // namespace zephrune
