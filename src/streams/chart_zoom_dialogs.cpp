/*
 * Provides two frameless dialogs for viewing a tidal stream chart. The first is a small button
 * dialog that asks what to do with the chart under a right click; the second is a full-screen
 * window that shows one chart of a page, scaled to the screen under a caption bar. The full-screen
 * window takes its picture, crop, caption and view from a Page. A right click posts a run that
 * opens the zoom dialog once the mouse handler has returned. The choice read from that dialog
 * becomes a new StreamChartView through the centre, zoom or fit helpers and is handed back with
 * viewChanged.
 */
#include "streams/chart_zoom_dialogs.h"

#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "streams/atlas_viewer_texts.h"
#include "ui/controls.h"
#include "ui/run_after_event.h"
#include "ui/twips.h"
#include "ui/window_look.h"
#include "ui/window_place.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include <cmath>

namespace zephrune {

namespace vt = viewer_texts;

namespace {

// Each button row is 375 twips high and the dialog is 3300 twips wide; twipsRect turns both into
// pixels.
constexpr int kButtonHeight = 375;
constexpr int kDialogWidth = 3300;
// The box, in twips, that a chart view is laid out in; the full-screen scale fits this box, not
// the picture, into the window.
constexpr double kSlotBoxWidth = 3945.0; // twips
constexpr double kSlotBoxHeight = 3412.0;

} // namespace

// Buttons are stacked one row per kButtonHeight in the order Centre, Zoom in, Zoom out, Reset,
// then the rows of this kind, then Back; top grows after each row and gives the fixed height.
// Example: the full-screen kind has seven rows, 7 × 375 = 2625 twips high, and the viewer kind
// six, 2250 twips.
ChartZoomDialog::ChartZoomDialog(const AppState& state, HelpService& help, Kind kind,
                                 const StreamChartView& view, int pagePosition, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state), m_kind(kind) {
    const bool full = kind == Kind::FullScreen;
    setObjectName(full ? QStringLiteral("ControleCarteCourantPleinEcran")
                       : QStringLiteral("ControleCarteCourantAffichette"));
    int top = 0;
    // The lambda holds top by reference, so each call places its button at the current row;
    // without the increments between calls the buttons would overlap.
    const auto next = [&top](int width = kDialogWidth, int left = 0) {
        return twipsRect(left, top, width, kButtonHeight);
    };
    m_centre = addButton(QStringLiteral("Command1"), next(), ChartZoomChoice::Centre);
    top += kButtonHeight;
    m_zoomIn = addButton(QStringLiteral("Command2"), next(), ChartZoomChoice::ZoomIn);
    top += kButtonHeight;
    m_zoomOut = addButton(QStringLiteral("Command3"), next(), ChartZoomChoice::ZoomOut);
    top += kButtonHeight;
    m_reset = addButton(QStringLiteral("Command4"), next(), ChartZoomChoice::Reset);
    top += kButtonHeight;
    if (full) {
        // Previous and Next share one row, each 1650 twips wide and side by side, together filling
        // the 3300-twip width.
        m_previous = addButton(QStringLiteral("Command6"), next(1650), ChartZoomChoice::Previous);
        m_next = addButton(QStringLiteral("Command7"), next(1650, 1650), ChartZoomChoice::Next);
        top += kButtonHeight;
        m_end = addButton(QStringLiteral("Command8"), next(), ChartZoomChoice::EndFullScreen);
        top += kButtonHeight;
        // Previous is enabled only past the first slot and Next only before the last, the same
        // bounds that moveTo enforces.
        m_previous->setEnabled(pagePosition > 0);
        m_next->setEnabled(pagePosition < kSlotsPerPage - 1);
    } else {
        m_fullScreen = addButton(QStringLiteral("Command6"), next(), ChartZoomChoice::FullScreen);
        top += kButtonHeight;
    }
    m_back = addButton(QStringLiteral("Command5"), next(), ChartZoomChoice::Back);
    top += kButtonHeight;
    setFixedSize(twipsRect(0, 0, kDialogWidth, top).size());
    // The zoom buttons follow whether the view can still zoom in or out; the other buttons stay
    // enabled.
    m_zoomIn->setEnabled(canZoomChartIn(view));
    m_zoomOut->setEnabled(canZoomChartOut(view));
    paintDialog(this, state.colours);
    clearDefaultButtons(this);
    new HelpKey(this, help, kHelpTopicChartZoom);
    retranslate();
}

QPushButton* ChartZoomDialog::addButton(const QString& name, const QRect& place,
                                        ChartZoomChoice choice) {
    QPushButton* button = addCommand(this, name, place);
    // Every button ends the dialog: Back rejects and every other choice accepts, and m_choice
    // keeps which button was pressed for the caller to read after the dialog closes.
    connect(button, &QPushButton::clicked, this, [this, choice] {
        m_choice = choice;
        if (choice == ChartZoomChoice::Back) {
            reject();
        } else {
            accept();
        }
    });
    return button;
}

void ChartZoomDialog::placeAt(QPoint globalPoint, const QRect& bounds) {
    // 40/15 and 350/15 are integer divisions, which give an offset of 2 pixels right and 23 pixels
    // down from the click. If the dialog would then cross the right or bottom edge of bounds, it
    // moves by its full width or height to the other side of the click.
    QPoint at = globalPoint + QPoint(40 / 15, 350 / 15);
    if (at.x() + width() > bounds.right()) {
        at.rx() -= width();
    }
    if (at.y() + height() > bounds.bottom()) {
        at.ry() -= height();
    }
    // Wholly on the screen, however near its edge the click was.
    placeFrameAt(this, at, parentWidget());
}

void ChartZoomDialog::retranslate() {
    const Language l = m_state.language;
    const ToolTipSetter tip(l, m_state.preferences.toolTipsOn);
    m_centre->setText(vt::kCentre.in(l));
    m_zoomIn->setText(vt::kZoomIn.in(l));
    // Zoom out has a separate caption in the full-screen kind.
    m_zoomOut->setText(m_kind == Kind::FullScreen ? vt::kZoomOutFullScreen.in(l)
                                                  : vt::kZoomOutViewer.in(l));
    m_reset->setText(vt::kReset.in(l));
    m_back->setText(vt::kBack.in(l));
    tip(m_centre, vt::kCentreTip);
    tip(m_zoomIn, vt::kZoomInTip);
    tip(m_zoomOut, vt::kZoomOutTip);
    tip(m_reset, vt::kResetTip);
    tip(m_back, vt::kBackTip);
    // Each kind creates only its own extra buttons, so these pointers are tested for null; m_next
    // and m_end are created together with m_previous.
    if (m_fullScreen != nullptr) {
        m_fullScreen->setText(vt::kFullScreen.in(l));
        tip(m_fullScreen, vt::kFullScreenTip);
    }
    if (m_previous != nullptr) {
        m_previous->setText(vt::kPrevious.in(l));
        m_next->setText(vt::kNext.in(l));
        m_end->setText(vt::kEndFullScreen.in(l));
        tip(m_previous, vt::kPreviousTip);
        tip(m_next, vt::kNextTip);
        tip(m_end, vt::kEndFullScreenTip);
    }
}

// Returns false and draws nothing when the picture is null, the view's size is not positive, or
// any view value is not finite; the !(x > 0) form also rejects NaN. Otherwise it maps the crop
// from twips to picture pixels at 15 twips a pixel and draws it into the view's rectangle, scaled
// by pixelsPerTwip and shifted by offset.
bool paintChartPicture(QPainter& painter, const QImage& picture, const QRectF& cropTwips,
                       const StreamChartView& view, double pixelsPerTwip, QPointF offset) {
    const auto finite = [](double v) { return std::isfinite(v); };
    if (picture.isNull() || !(view.paintWidth > 0.0f) || !(view.paintHeight > 0.0f) ||
        !finite(view.panX) || !finite(view.panY) || !finite(view.paintWidth) ||
        !finite(view.paintHeight)) {
        return false;
    }
    // Example: a crop that starts at 150 twips and is 3945 twips wide gives a source that starts
    // at pixel 10 and is 263 pixels wide.
    const QRectF source(cropTwips.left() / 15.0, cropTwips.top() / 15.0, cropTwips.width() / 15.0,
                        cropTwips.height() / 15.0);
    const QRectF target(offset.x() + view.panX * pixelsPerTwip,
                        offset.y() + view.panY * pixelsPerTwip, view.paintWidth * pixelsPerTwip,
                        view.paintHeight * pixelsPerTwip);
    // Saving and restoring keeps the smoothing hint out of the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A crop with no width or height gives an invalid source, and the whole picture is drawn
    // instead.
    painter.drawImage(target, picture, source.isValid() ? source : QRectF(picture.rect()));
    painter.restore();
    return true;
}

// ---- Full screen
// ---------------------------------------------------------------------------------

ChartFullScreenWindow::ChartFullScreenWindow(const AppState& state, HelpService& help, Page page,
                                             int position, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state), m_help(help),
      m_page(std::move(page)), m_position(position) {
    new HelpKey(this, help, kHelpTopicChartZoom);
    setObjectName(QStringLiteral("CarteCourantPleinEcran"));
    // The RunAfterEvent holds the modal zoom dialog back until the current event has been handled.
    m_zoomDialog = new RunAfterEvent(this);
    setWindowState(Qt::WindowFullScreen);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_captionLabel = new QLabel(this);
    m_captionLabel->setObjectName(QStringLiteral("Label1"));
    m_captionLabel->setAlignment(Qt::AlignCenter);
    m_captionLabel->setAutoFillBackground(true);
    m_captionLabel->setFrameShape(QFrame::Box);
    // The caption lets mouse events through, so a click on it reaches the window like a click
    // anywhere else.
    m_captionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    retranslate();
}

QFont ChartFullScreenWindow::captionFont() const {
    // The point size grows with the width, 12 points per 800 pixels, and is never below 8.
    // Example: a width of 1920 gives 28.8, rounded to 29, and a width of 400 gives 6, raised to 8.
    return windowFont(std::max(8, static_cast<int>(std::lround(width() / 800.0 * 12.0))), true);
}

int ChartFullScreenWindow::captionHeight() const {
    return QFontMetrics(captionFont()).height() + 8;
}

double ChartFullScreenWindow::chartAreaHeight() const {
    // At least 1 pixel, so a window no taller than its caption still gives a positive height to
    // scale by.
    return std::max(1, height() - captionHeight());
}

double ChartFullScreenWindow::scale() const {
    // Pixels per twip: the tighter of the two ratios fits the whole slot box into the area under
    // the caption. Example: 1920 pixels wide with 1040 pixels of chart area gives min(0.487,
    // 0.305) = 0.305.
    return std::min(width() / kSlotBoxWidth, chartAreaHeight() / kSlotBoxHeight);
}

QPointF ChartFullScreenWindow::offset() const {
    const StreamChartView view = m_page.view(m_position);
    const double s = scale();
    const double area = chartAreaHeight();
    // The chart stands below the caption bar, which would hide its top and its title.
    QPointF o(0.0, captionHeight());
    // The chart is centred horizontally only when its pan is not negative and it fits the width at
    // this scale; otherwise x stays 0 and the pan alone places it. Example: width 1920, scale
    // 0.305, paintWidth 3945 and panX 0 give a drawn width of about 1203 and an x of about 358.
    if (view.panX >= 0.0f && width() >= (view.panX + view.paintWidth) * s) {
        o.setX((width() - view.paintWidth * s) / 2.0 - view.panX * s);
    }
    if (view.panY >= 0.0f && area >= (view.panY + view.paintHeight) * s) {
        // The same rule applies vertically within the chart area, and the result is added to the
        // caption height.
        o.setY(o.y() + (area - view.paintHeight * s) / 2.0 - view.panY * s);
    }
    return o;
}

QRectF ChartFullScreenWindow::chartRect() const {
    // The chart's drawn rectangle in window pixels, using the same scale and offset as the paint,
    // so the cursor and the right-click test match what is shown.
    const StreamChartView view = m_page.view(m_position);
    const double s = scale();
    const QPointF o = offset();
    return {o.x() + view.panX * s, o.y() + view.panY * s, view.paintWidth * s,
            view.paintHeight * s};
}

void ChartFullScreenWindow::retranslate() {
    const Language l = m_state.language;
    QString tip;
    // With tooltips off the tooltip is cleared; with them on, the Page Up and Page Down hints are
    // added only where a neighbouring slot exists.
    if (m_state.preferences.toolTipsOn) {
        tip = viewer_texts::kFullScreenPictureTip.in(l);
        if (m_position > 0) {
            tip += viewer_texts::kFullScreenPreviousTip.in(l);
        }
        if (m_position < kSlotsPerPage - 1) {
            tip += viewer_texts::kFullScreenNextTip.in(l);
        }
    }
    setToolTip(tip);
    m_captionLabel->setText(m_page.caption(m_position));
    update();
}

void ChartFullScreenWindow::moveTo(int position) {
    // Positions that are out of range or unchanged are ignored, so Page Up on the first slot and
    // Page Down on the last do nothing.
    if (position < 0 || position >= kSlotsPerPage || position == m_position) {
        return;
    }
    m_position = position;
    // Set only on an actual move, never on a refused one.
    m_pageMoved = true;
    // retranslate refreshes the caption and tooltip for the new slot and asks for a repaint.
    retranslate();
}

void ChartFullScreenWindow::placeCaption() {
    m_captionLabel->setFont(captionFont());
    m_captionLabel->setGeometry(0, 0, width(), captionHeight());
}

void ChartFullScreenWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeCaption();
}

void ChartFullScreenWindow::paintEvent(QPaintEvent*) {
    // A dark blue ground and a pale blue caption bar by day; at night the ground's red tint and
    // the caption in the window colours of the night scheme (a tint of the bar would leave it
    // less readable than the scheme's texts).
    const bool night = m_state.preferences.nightVision();
    QPainter painter(this);
    painter.fillRect(rect(), tintedAtNight(night, QColor(0, 0, 100)));
    // The caption is placed on every paint as well as on resize, so its font and height always
    // follow the current width.
    placeCaption();
    QPalette palette = m_captionLabel->palette();
    // The palette is set on every paint, so a switch to or from the night scheme shows at the next
    // repaint.
    palette.setColor(QPalette::Window,
                     night ? toQColor(m_state.colours[ColourEntry::WindowBackground])
                           : QColor(180, 180, 220));
    palette.setColor(QPalette::WindowText,
                     night ? toQColor(m_state.colours[ColourEntry::Text]) : QColor(0, 0, 150));
    m_captionLabel->setPalette(palette);
    const QImage* picture = m_page.picture(m_position);
    // With no picture for the slot, only the ground and the caption are drawn.
    if (picture != nullptr) {
        paintChartPicture(painter, *picture, m_page.crop(m_position), m_page.view(m_position),
                          scale(), offset());
    }
}

void ChartFullScreenWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageUp:
        moveTo(m_position - 1);
        break;
    case Qt::Key_PageDown:
        moveTo(m_position + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Return, Enter and Escape all close the window with accept; other keys are not passed on
        // to QDialog.
        accept();
        break;
    default:
        break;
    }
}

void ChartFullScreenWindow::mousePressEvent(QMouseEvent* event) {
    // A left click anywhere closes the window.
    if (event->button() == Qt::LeftButton) {
        accept();
    } else if (event->button() == Qt::RightButton) {
        // The zoom dialog is modal: it runs once the mouse handler has returned. The run carries
        // the chart pressed (its position on the page, which does not move while the window is
        // open): after Page Up or Page Down the window shows another, and nothing opens.
        m_zoomDialog->post([this, pressed = m_position, point = event->position()] {
            if (m_position == pressed) {
                zoomAt(point);
            }
        });
    }
}

void ChartFullScreenWindow::mouseMoveEvent(QMouseEvent* event) {
    // The cursor is a crosshair over the drawn chart and an arrow elsewhere, using the same
    // rectangle as the hit test in zoomAt.
    setCursor(chartRect().contains(event->position()) ? Qt::CrossCursor : Qt::ArrowCursor);
}

bool ChartFullScreenWindow::zoomPending() const {
    // Tells callers whether a posted zoom dialog is still waiting to run.
    return m_zoomDialog->pending();
}

void ChartFullScreenWindow::zoomAt(QPointF point) {
    // A right click outside the drawn chart opens nothing.
    if (!chartRect().contains(point)) {
        return;
    }
    StreamChartView view = m_page.view(m_position);
    ChartZoomDialog dialog(m_state, m_help, ChartZoomDialog::Kind::FullScreen, view, m_position,
                           this);
    dialog.placeAt(mapToGlobal(point.toPoint()), geometry());
    const ChartZoomChoice choice = m_page.runDialog(dialog);
    // Crop, scale and offset are read after the dialog closes, so they describe the window as it
    // stands when the choice is applied.
    const QRectF crop = m_page.crop(m_position);
    const double s = scale();
    const QPointF o = offset();
    switch (choice) {
    // Back leaves the view as it was; FullScreen has no button in this kind of dialog.
    case ChartZoomChoice::Back:
    case ChartZoomChoice::FullScreen:
        return;
    case ChartZoomChoice::EndFullScreen:
        accept();
        return;
    case ChartZoomChoice::Previous:
        moveTo(m_position - 1);
        return;
    case ChartZoomChoice::Next:
        moveTo(m_position + 1);
        return;
    case ChartZoomChoice::Centre:
        // Converts the click from window pixels to twips in the slot box. Example: a click at x
        // 500 with an offset of 358 and a scale of 0.305 centres on about 466 twips.
        view = CentreChartView(view, kSlotBoxWidth, kSlotBoxHeight,
                               static_cast<float>((point.x() - o.x()) / s),
                               static_cast<float>((point.y() - o.y()) / s));
        break;
    case ChartZoomChoice::ZoomIn:
    case ChartZoomChoice::ZoomOut:
        view =
            ZoomChartView(view, kSlotBoxWidth, kSlotBoxHeight, choice == ChartZoomChoice::ZoomIn);
        break;
    case ChartZoomChoice::Reset:
        // Reset builds a fresh view from the slot box and the crop's size alone, not from the
        // current view.
        view = FitChartView(kSlotBoxWidth, kSlotBoxHeight, static_cast<float>(crop.width()),
                            static_cast<float>(crop.height()));
        break;
    }
    // Only Centre, the two zooms and Reset reach this point; the page stores the new view and the
    // window repaints with it.
    m_page.viewChanged(m_position, view);
    update();
}

} // namespace zephrune
