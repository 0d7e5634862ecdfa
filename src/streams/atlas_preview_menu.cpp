/*
 * Builds a borderless dialog of stacked, equal-width buttons, one per caption, that records which
 * one was pressed. Every click goes through `choose`, which ignores disabled or out-of-range
 * indexes and otherwise stores the index and accepts. Escape stores the last index and rejects
 * instead. A button that is given a dot colour gets a `CornerDot` child drawn over its left
 * padding. The caller positions the dialog with `placeAt` before showing it and reads `choice()`
 * afterwards.
 */
#include "streams/atlas_preview_menu.h"

#include "data/app_state.h"
#include "platform/help_key.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/window_look.h"
#include "ui/window_place.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace zephrune {

namespace {

// The dot that tells which corner a button places: a disabled box on the dialog's background that
// lets the clicks through to its button.
class CornerDot : public QWidget {
public:
    // Parented to the button so that it moves with it. It is disabled and transparent for mouse
    // events, so a click on the dot still reaches the button underneath.
    CornerDot(QColor dot, QColor background, QWidget* button)
        : QWidget(button), m_dot(dot), m_background(background) {
        setGeometry(twipsRect(kLeft, kLeft, kSide, kSide));
        setEnabled(false);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Room the caption leaves at the button's left for the dot, pixels.
    static int room() { return twipsToPixels(kLeft + kSide) + 2; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The box is first filled with the dialog's background, so the dot sits on that colour
        // rather than on the button face.
        painter.fillRect(rect(), m_background);
        painter.setPen(m_dot);
        painter.setBrush(m_dot);
        // The twips are divided by 15, so a radius of 70 gives about 4.67 pixels. The centre is
        // placed that far from the box's top-left corner on both axes, which puts the dot's edge
        // against the box's top and left sides.
        const double radius = kRadius / 15.0;
        painter.drawEllipse(QPointF(radius, radius), radius, radius);
    }

private:
    static constexpr int kLeft = 110;  // twips from the button's left and top
    static constexpr int kSide = 200;  // twips
    static constexpr int kRadius = 70; // twips; the dot's centre is as far from the box's corner
    QColor m_dot;
    QColor m_background;
};

} // namespace

AtlasPreviewMenu::AtlasPreviewMenu(const QString& objectName, std::span<const TextPair> captions,
                                   std::span<const TextPair> tips, AppState& state,
                                   WindowServices services, int helpTopic, QWidget* parent,
                                   std::span<const QRgb> dots)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state),
      m_services(std::move(services)) {
    setObjectName(objectName);
    // Three buttons give the narrower width of 2535 twips; any other count gives 2775.
    const int width = captions.size() == 3 ? 2535 : 2775;
    const int count = static_cast<int>(captions.size());
    // The first button is 375 twips tall and each later one starts 360 twips below the previous,
    // so neighbours overlap by 15 twips. Five buttons give a height of 375 + 4 × 360 = 1815 twips.
    setFixedSize(twipsRect(0, 0, width, 375 + 360 * (count - 1)).size());
    setFont(windowFont());
    const ToolTipSetter tip(m_state.language, m_state.preferences.toolTipsOn);
    for (int i = 0; i < count; ++i) {
        QPushButton* button = addCommand(this, QStringLiteral("Command%1").arg(i + 1),
                                         twipsRect(0, 360 * i, width, 375));
        button->setText(captions[static_cast<std::size_t>(i)].in(m_state.language));
        // `tips` may be shorter than `captions`; buttons past its end get no tip.
        if (static_cast<std::size_t>(i) < tips.size()) {
            tip(button, tips[static_cast<std::size_t>(i)]);
        }
        // `i` is captured by value, so each button reports its own index.
        connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
        paintCommand(button, toQColor(m_state.colours[ColourEntry::WindowBackground]),
                     toQColor(m_state.colours[ColourEntry::Text]),
                     m_state.preferences.nightVision());
        // The padding is appended to whatever style sheet the button already has, which keeps
        // earlier rules and moves the caption right of the dot by `room()` pixels.
        if (static_cast<std::size_t>(i) < dots.size()) {
            auto* dot =
                new CornerDot(QColor(dots[static_cast<std::size_t>(i)]),
                              toQColor(m_state.colours[ColourEntry::WindowBackground]), button);
            dot->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
            button->setStyleSheet(
                button->styleSheet() +
                QStringLiteral("QPushButton { padding-left: %1px; }").arg(CornerDot::room()));
        }
        m_buttons.push_back(button);
    }
    paintDialog(this, m_state.colours);
    clearDefaultButtons(this);
    new HelpKey(this, m_services.help, helpTopic);
}

// `at` throws std::out_of_range for an index past the buttons.
void AtlasPreviewMenu::setEnabledButton(int index, bool enabled) {
    m_buttons.at(static_cast<std::size_t>(index))->setEnabled(enabled);
}

// The dialog opens below and to the right of the click by fixed offsets, and flips to the other
// side when it would pass the box's edge by more than that offset. Example: with a click at x 900,
// an offset of 3, a width of 200 and box.right at 1000, left is first 903; 1103 > 1003, so left
// becomes 703 and the dialog ends at x 903.
void AtlasPreviewMenu::placeAt(const QPoint& click, const QRect& box) {
    const int right = twipsToPixels(40);
    const int down = twipsToPixels(350);
    int left = click.x() + right;
    if (left + width() > box.right() + right) {
        left -= width();
    }
    int top = click.y() + down;
    if (top + height() > box.bottom() + down) {
        top -= height();
    }
    // Wholly on the screen, however near its edge the click was.
    placeFrameAt(this, QPoint(left, top), parentWidget());
}

// An out-of-range or disabled index leaves `m_choice` unchanged and the dialog open.
void AtlasPreviewMenu::choose(int index) {
    if (index < 0 || index >= static_cast<int>(m_buttons.size()) ||
        !m_buttons[static_cast<std::size_t>(index)]->isEnabled()) {
        return;
    }
    m_choice = index;
    accept();
}

void AtlasPreviewMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape counts as the last button, but the dialog is rejected, so callers can tell it
        // apart by the dialog's result while `choice()` gives the same index.
        m_choice = static_cast<int>(m_buttons.size()) - 1;
        reject();
        return;
    }
    // Any other key keeps QDialog's own handling.
    QDialog::keyPressEvent(event);
}

} // namespace zephrune
