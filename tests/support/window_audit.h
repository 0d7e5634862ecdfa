#pragma once

// Checks that apply to any shown window: its access keys (the letter after "&" in a caption) and
// its captions against the room the window gives them. Each function lists what it finds wrong,
// one line per fault, naming the control.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace zephrune::testing {

// The access key of a caption: the character after a single "&" ("&&" is a plain ampersand).
// `fault` is set when the "&" stands before a blank or at the end, or when there are two.
inline std::optional<QChar> accessKeyOf(const QString& text, QString* fault) {
    std::optional<QChar> key;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&') {
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || text.at(i + 1).isSpace()) {
            *fault = QStringLiteral("\"%1\": \"&\" before no key").arg(text);
            return std::nullopt;
        }
        if (key) {
            *fault = QStringLiteral("\"%1\": two access keys").arg(text);
            return std::nullopt;
        }
        key = text.at(i + 1).toLower();
    }
    return key;
}

// The controls of `window` itself (not of other windows it owns) that the user can see.
template <typename T> std::vector<T*> shownControlsOf(QWidget& window) {
    std::vector<T*> shown;
    for (T* control : window.findChildren<T*>()) {
        if (control->window() == &window && control->isVisibleTo(&window)) {
            shown.push_back(control);
        }
    }
    return shown;
}

// Access keys: within the window (its buttons, its labels that lead to a control, its group boxes
// and its menu bar's headings), and within each of its menus, no key serves two captions; a label
// with an access key leads to a control (a buddy), otherwise the key reaches nothing.
inline QStringList accessKeyFaults(QWidget& window) {
    QStringList faults;
    const auto addTo = [&faults](QMap<QChar, QString>& owners, const QString& text,
                                 const QString& who) {
        QString fault;
        const std::optional<QChar> key = accessKeyOf(text, &fault);
        if (!fault.isEmpty()) {
            faults << who + QStringLiteral(": ") + fault;
        }
        if (!key) {
            return;
        }
        if (owners.contains(*key)) {
            faults << QStringLiteral("Alt+%1 is both %2 and %3")
                          .arg(*key)
                          .arg(owners.value(*key), who);
        } else {
            owners.insert(*key, who);
        }
    };
    const auto named = [](const QObject* o, const QString& text) {
        return QStringLiteral("%1 \"%2\"").arg(o->objectName(), text);
    };

    QMap<QChar, QString> owners;
    for (QAbstractButton* button : shownControlsOf<QAbstractButton>(window)) {
        addTo(owners, button->text(), named(button, button->text()));
    }
    for (QGroupBox* box : shownControlsOf<QGroupBox>(window)) {
        addTo(owners, box->title(), named(box, box->title()));
    }
    for (QLabel* label : shownControlsOf<QLabel>(window)) {
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            continue;
        }
        QString fault;
        if (!accessKeyOf(label->text(), &fault)) {
            continue;
        }
        if (label->buddy() == nullptr) {
            faults << named(label, label->text()) + QStringLiteral(": an access key on a label "
                                                                   "that leads to no control");
            continue;
        }
        addTo(owners, label->text(), named(label, label->text()));
    }
    if (auto* main = qobject_cast<QMainWindow*>(&window); main != nullptr && main->menuBar()) {
        for (QAction* heading : main->menuBar()->actions()) {
            if (heading->isVisible()) {
                addTo(owners, heading->text(), named(heading, heading->text()));
            }
        }
        for (QMenu* menu : main->findChildren<QMenu*>()) {
            QMap<QChar, QString> items;
            for (QAction* item : menu->actions()) {
                if (item->isVisible() && !item->isSeparator()) {
                    addTo(items, item->text(), named(item, item->text()));
                }
            }
        }
    }
    return faults;
}

// The caption as drawn: the access-key "&" dropped, "&&" shown as one "&", trailing blanks
// (which cut nothing that shows) left out.
inline QString shownCaption(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text.at(i);
    }
    while (!shown.isEmpty() && shown.back().isSpace()) {
        shown.chop(1);
    }
    return shown;
}

// Room a caption leaves between its text and the border line of its control, pixels (the line
// included): a push button, a bordered value box.
inline constexpr int kButtonClearance = 4;
inline constexpr int kBoxClearance = 3;

// A label drawn with a border line: a frame shape, or a border in its style sheet.
inline bool hasBorderLine(const QLabel* label) {
    return (label->frameShape() != QFrame::NoFrame && label->frameWidth() > 0) ||
           label->styleSheet().contains(QStringLiteral("border: 1px"));
}

// Captions that do not fit their control: labels (plain text, within their contents rectangle,
// wrapped when they wrap; a bordered box's text clear of its border), push, tool, check and option
// buttons (within the style's contents rectangle; a push button's caption clear of its border),
// and group box titles. `slack` pixels are forgiven.
inline QStringList cutCaptions(QWidget& window, int slack = 1) {
    QStringList faults;
    const auto tell = [&faults](const QObject* o, const QString& text, QSize need, QSize room) {
        faults << QStringLiteral("%1 \"%2\" needs %3 x %4 px, has %5 x %6")
                      .arg(o->objectName(), text)
                      .arg(need.width())
                      .arg(need.height())
                      .arg(room.width())
                      .arg(room.height());
    };
    for (QLabel* label : shownControlsOf<QLabel>(window)) {
        const QString text = shownCaption(label->text());
        if (text.trimmed().isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            continue;
        }
        int flags = static_cast<int>(label->alignment());
        if (label->wordWrap()) {
            flags |= Qt::TextWordWrap;
        }
        const int inset = label->margin() + std::max(label->indent(), 0);
        QRect room = label->contentsRect().adjusted(inset, inset, -inset, -inset);
        if (hasBorderLine(label)) {
            // The text of a bordered box stays clear of the border line.
            room = room.intersected(label->rect().adjusted(kBoxClearance, 0, -kBoxClearance, 0));
        }
        const QRect need = label->fontMetrics().boundingRect(room, flags, text);
        if (need.width() > room.width() + slack || need.height() > room.height() + slack) {
            tell(label, text, need.size(), room.size());
        }
    }
    for (QAbstractButton* button : shownControlsOf<QAbstractButton>(window)) {
        const QString text = shownCaption(button->text());
        if (text.trimmed().isEmpty() || !button->icon().isNull()) {
            continue;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = button->rect();
        option.text = button->text();
        QRect room;
        if (qobject_cast<QCheckBox*>(button) != nullptr) {
            room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        } else if (qobject_cast<QRadioButton*>(button) != nullptr) {
            room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        } else if (qobject_cast<QPushButton*>(button) != nullptr) {
            room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // A caption that runs from border to border reads as cut.
            room = room.intersected(
                button->rect().adjusted(kButtonClearance, 0, -kButtonClearance, 0));
        } else {
            room = button->rect().adjusted(2, 2, -2, -2);
        }
        QSize need = button->fontMetrics().size(Qt::TextShowMnemonic, text);
        if (button->property("captionWraps").toBool()) {
            // A button that wraps its caption in its face, 3 px in from the sides.
            room = button->rect().adjusted(3, 1, -3, -1);
            need = button->fontMetrics()
                       .boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text)
                       .size();
        }
        if (need.width() > room.width() + slack || need.height() > room.height() + slack) {
            tell(button, text, need, room.size());
        }
    }
    for (QGroupBox* box : shownControlsOf<QGroupBox>(window)) {
        const QString text = shownCaption(box->title());
        const int need = box->fontMetrics().horizontalAdvance(text) + 16;
        if (!text.isEmpty() && need > box->width() + slack) {
            tell(box, text, QSize(need, 0), box->size());
        }
    }
    return faults;
}

// Texts that do not show whole in the list or value box holding them: every item of a drop-down
// list against the box's text field (the item chosen shows there, and the open list is as wide
// as the box), every item of a list without a horizontal scroll bar against its viewport, every
// value box (an entry field, a spin or date box) against its text room, and every label that
// shows a value shortened with an ellipsis. `slack` pixels are forgiven.
inline QStringList cutListItemsAndValues(QWidget& window, int slack = 1) {
    QStringList faults;
    const auto tell = [&faults](const QObject* o, const QString& what, const QString& text,
                                int need, int room) {
        faults << QStringLiteral("%1 %2 \"%3\" needs %4 px, has %5")
                      .arg(o->objectName(), what, text)
                      .arg(need)
                      .arg(room);
    };
    for (QComboBox* box : shownControlsOf<QComboBox>(window)) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        // The closed box draws its item 1 px in from the field; an entry field keeps 2 px.
        const int room = field.width() - (box->isEditable() ? 4 : 2);
        for (int i = 0; i < box->count(); ++i) {
            const QString text = box->itemText(i);
            const int need = box->fontMetrics().horizontalAdvance(text.trimmed());
            if (need > room + slack) {
                tell(box, QStringLiteral("item"), text, need, room);
            }
        }
    }
    for (QListWidget* list : shownControlsOf<QListWidget>(window)) {
        if (list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            continue; // a longer line scrolls into view
        }
        const int room = list->viewport()->width() - 2 * list->spacing() - 4;
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->item(i)->text();
            const int need = QFontMetrics(list->item(i)->font()).horizontalAdvance(text);
            if (need > room + slack) {
                tell(list, QStringLiteral("line"), text, need, room);
            }
        }
    }
    for (QLineEdit* field : shownControlsOf<QLineEdit>(window)) {
        const QString text = field->displayText();
        if (text.isEmpty()) {
            continue;
        }
        const QMargins margins = field->textMargins();
        // A line edit keeps 2 px of its own on each side of the text.
        const int room = field->contentsRect().width() - margins.left() - margins.right() - 4;
        const int need = field->fontMetrics().horizontalAdvance(text);
        if (need > room + slack) {
            tell(field, QStringLiteral("value"), text, need, room);
        }
    }
    for (QLabel* label : shownControlsOf<QLabel>(window)) {
        if (label->text().trimmed().endsWith(QChar(0x2026))) {
            faults
                << QStringLiteral("%1 \"%2\" is shortened").arg(label->objectName(), label->text());
        }
    }
    return faults;
}

// The window title against the window's width: window managers draw it in a bold type, beside
// the bar's icon and three buttons (about 110 px with margins); frameless windows have none.
inline QStringList cutTitle(QWidget& window) {
    const QString title = window.windowTitle().trimmed();
    if (title.isEmpty() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return {};
    }
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int need = QFontMetrics(bold).horizontalAdvance(title) + 110;
    if (need <= window.width()) {
        return {};
    }
    return {QStringLiteral("title \"%1\" needs %2 px, the window is %3 px wide")
                .arg(title)
                .arg(need)
                .arg(window.width())};
}

// A frame that draws a border of its own (not a scroll area nor a label, whose frames are drawn
// by their contents).
inline bool drawsBorder(const QFrame* frame) {
    return frame->frameShape() != QFrame::NoFrame && frame->frameWidth() > 0 &&
           qobject_cast<const QAbstractScrollArea*>(frame) == nullptr &&
           qobject_cast<const QLabel*>(frame) == nullptr;
}

// "Name at x,y w x h" of a control, for the fault lines.
inline QString placeText(const QWidget* control) {
    return QStringLiteral("%1 at %2,%3 %4 x %5")
        .arg(control->objectName())
        .arg(control->x())
        .arg(control->y())
        .arg(control->width())
        .arg(control->height());
}

// Framed panels that run past the right or bottom edge of the window, or of the panel they stand
// in, lose their border there. Frames placed above or left of the edge on purpose, to hide that
// border, are allowed by `allowedOverhang` pixels.
inline QStringList clippedFrames(QWidget& window, int allowedOverhang = 10) {
    QStringList faults;
    for (QFrame* frame : shownControlsOf<QFrame>(window)) {
        if (!drawsBorder(frame)) {
            continue;
        }
        QWidget* holder = frame->parentWidget();
        const QRect place = frame->geometry();
        const QRect room = holder->rect();
        if (place.bottom() > room.bottom() || place.right() > room.right() ||
            place.left() < room.left() - allowedOverhang ||
            place.top() < room.top() - allowedOverhang) {
            faults << QStringLiteral("%1 runs past %2 (%3 x %4)")
                          .arg(placeText(frame))
                          .arg(holder->objectName())
                          .arg(room.width())
                          .arg(room.height());
        }
    }
    return faults;
}

// Framed panels that stand in the window's own client area and end on its last pixel column or
// row: their border line lies against the window manager's frame and reads as cut off. A panel
// leaves at least `margin` pixels of the window's background below and right of it.
inline QStringList framesAgainstEdge(QWidget& window, int margin = 2) {
    QWidget* area = &window;
    if (auto* main = qobject_cast<QMainWindow*>(&window);
        main != nullptr && main->centralWidget()) {
        area = main->centralWidget();
    }
    QStringList faults;
    for (QFrame* frame : shownControlsOf<QFrame>(window)) {
        if (frame->parentWidget() != area || !drawsBorder(frame)) {
            continue;
        }
        const QRect place = frame->geometry();
        const QRect room = area->rect();
        if (place.bottom() > room.bottom() - margin || place.right() > room.right() - margin) {
            faults << QStringLiteral("%1 ends against the edge of %2 x %3")
                          .arg(placeText(frame))
                          .arg(room.width())
                          .arg(room.height());
        }
    }
    return faults;
}

// Controls that stand over the border line of the framed panel holding them, and so hide a piece
// of it.
inline QStringList controlsOverFrameBorder(QWidget& window) {
    QStringList faults;
    for (QFrame* frame : shownControlsOf<QFrame>(window)) {
        if (!drawsBorder(frame)) {
            continue;
        }
        const QRect inside = frame->contentsRect();
        for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(frame) || child->isWindow()) {
                continue;
            }
            const QRect place = child->geometry().intersected(frame->rect());
            if (!place.isEmpty() && !inside.contains(place)) {
                faults << QStringLiteral("%1 covers the border of %2 (%3 x %4)")
                              .arg(placeText(child))
                              .arg(frame->objectName())
                              .arg(frame->width())
                              .arg(frame->height());
            }
        }
    }
    return faults;
}

// A window of fixed size does not offer the maximise button, which could do nothing.
inline QStringList inertMaximise(QWidget& window) {
    if (window.minimumSize() == window.maximumSize() &&
        window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) {
        return {QStringLiteral("a window of fixed size %1 x %2 offers the maximise button")
                    .arg(window.width())
                    .arg(window.height())};
    }
    return {};
}

// Scroll bars that stand as controls of their own (not the bars of a list or a scroll area) and
// cannot take the keyboard focus: their value cannot be set from the keyboard.
inline QStringList scrollBarsWithoutKeys(QWidget& window) {
    QStringList faults;
    for (QScrollBar* bar : shownControlsOf<QScrollBar>(window)) {
        bool ofAnArea = false;
        for (QWidget* up = bar->parentWidget(); up != nullptr && up != &window;
             up = up->parentWidget()) {
            ofAnArea = ofAnArea || qobject_cast<QAbstractScrollArea*>(up) != nullptr;
        }
        if (!ofAnArea && (bar->focusPolicy() & Qt::TabFocus) == 0) {
            faults << QStringLiteral("%1: a scroll bar the keyboard cannot reach")
                          .arg(bar->objectName());
        }
    }
    return faults;
}

// A colour of the day that the night scheme never shows (its entries are reds, with no more green
// nor blue than red, the lightest of them with no channel above 200 but white, the text of its
// title strips): more blue or green than red and not dark (the day's selection blue, a sky, a
// heading), or light in every channel (the day's white and light grey scroll bars, fields, pages
// and pictures, its pale yellow tooltips).
inline bool dayColour(QRgb colour) {
    const int red = qRed(colour);
    const int green = qGreen(colour);
    const int blue = qBlue(colour);
    const int most = std::max(green, blue);
    return (most >= 96 && most > red + 24) || std::min({red, green, blue}) >= 210;
}

// The surfaces of day colours in a picture of a window at night: the blocks of `block` x `block`
// pixels wholly of day colours (thinner strokes, the white letters of a title strip, are not
// surfaces), as one line naming `what`, the count and the first block's place and colour.
inline QStringList dayColouredSurfaces(const QImage& picture, const QString& what, int block = 3) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // The length of the run of day colours ending at each pixel of the row, left to right.
    std::vector<int> run(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            run[at] = dayColour(line[x]) ? (x > 0 ? run[at - 1] : 0) + 1 : 0;
        }
    }
    int count = 0;
    QPoint first;
    for (int x = block - 1; x < width; ++x) {
        int rows = 0; // rows in a column ending here with a run of `block` pixels
        for (int y = 0; y < height; ++y) {
            rows = run[static_cast<std::size_t>(y) * width + x] >= block ? rows + 1 : 0;
            if (rows >= block) {
                if (count == 0) {
                    first = QPoint(x, y);
                }
                ++count;
            }
        }
    }
    if (count == 0) {
        return {};
    }
    return {QStringLiteral("%1: %2 blocks of day colours, the first ending at %3,%4 (%5)")
                .arg(what)
                .arg(count)
                .arg(first.x())
                .arg(first.y())
                .arg(QColor(image.pixel(first)).name())};
}

// A colour of the day that a line or a caption at night must not keep: grey or of about as much
// green and blue as red (the day's grey grid lines and borders, a lavender caption, a cyan), or
// pale in green and blue alike (a white or pale-pink line or face). The night scheme's colours
// are reds with far less green and blue than red (the most, its highlighted boxes' 255, 140, 90);
// only the white text of its title strips and selected rows is such a colour, in thin strokes.
inline bool dayLineColour(QRgb colour) {
    const int least = std::min(qGreen(colour), qBlue(colour));
    return (least >= 96 && least + 32 >= qRed(colour)) || least >= 170;
}

// The share of a picture's pixels in day line colours (`dayLineColour`), 0 to 1.
inline double dayLineShare(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            count += dayLineColour(line[x]) ? 1 : 0;
        }
    }
    const qint64 all = static_cast<qint64>(image.width()) * image.height();
    return all == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(all);
}

// The lines, borders and captions of day colours in a picture of a window or control at night,
// thinner than `dayColouredSurfaces` finds: one line naming `what` when more than `limit` of its
// pixels (a share, 0.005 for 0.5 %) have a day line colour, with the share and the first such
// pixel's place and colour.
inline QStringList dayColouredLines(const QImage& picture, const QString& what,
                                    double limit = 0.005) {
    const double share = dayLineShare(picture);
    if (share <= limit) {
        return {};
    }
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QPoint first;
    for (int y = 0; y < image.height() && first.isNull(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (dayLineColour(image.pixel(x, y))) {
                first = QPoint(x, y);
                break;
            }
        }
    }
    return {QStringLiteral("%1: %2 % of its pixels in day colours, the first at %3,%4 (%5)")
                .arg(what)
                .arg(100.0 * share, 0, 'f', 1)
                .arg(first.x())
                .arg(first.y())
                .arg(QColor(image.pixel(first)).name())};
}

// The lines, borders and captions of day colours (`dayColouredLines`) of a shown window at night:
// of the whole window, its entry fields left out (checked as surfaces: their selected text is the
// night's white, their text cursor the inverse of their ground), and of the face of every closed
// drop-down list one cannot type in.
inline QStringList dayColouredLinesOf(QWidget& window) {
    QImage shown = window.grab().toImage();
    {
        QPainter painter(&shown);
        for (QLineEdit* field : shownControlsOf<QLineEdit>(window)) {
            painter.fillRect(QRect(field->mapTo(&window, QPoint(0, 0)), field->size()),
                             field->palette().color(QPalette::Base));
        }
    }
    QStringList faults = dayColouredLines(shown, window.objectName());
    for (QComboBox* box : shownControlsOf<QComboBox>(window)) {
        if (!box->isEditable()) {
            faults += dayColouredLines(box->grab().toImage(),
                                       box->objectName() + QStringLiteral(" (closed)"));
        }
    }
    return faults;
}

} // namespace zephrune::testing
