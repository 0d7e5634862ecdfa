#include "streams/atlas_viewer_page.h"

#include "data/app_state.h"
#include "streams/atlas_time_line.h"
#include "streams/atlas_viewer_texts.h"
#include "streams/atlas_viewer_window.h"
#include "ui/controls.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <vector>

namespace zephrune {

namespace {
namespace atlas_viewer_page {

constexpr int kColumnLefts[3] = {30, 3960, 7890};
constexpr int kRowTops[2] = {275, 3942};
constexpr int kEnlargedLefts[3] = {0, 1942, 3915};
// The captions' fonts, points; a caption too long for its label (the French dates) takes a
// smaller one, so that it shows whole.
constexpr qreal kCaptionPoints = 8.25;
constexpr qreal kEnlargedCaptionPoints = 9.75;

} // namespace atlas_viewer_page
} // namespace

// ---- The picture box ----------------------------------------------------------------------------

ChartBox::ChartBox(AtlasViewerWindow& viewer, int position, double pixelsPerTwip, QWidget* parent)
    : QWidget(parent), m_viewer(viewer), m_position(position), m_scale(pixelsPerTwip) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void ChartBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    m_viewer.paintPosition(painter, m_position, m_scale);
}

void ChartBox::mousePressEvent(QMouseEvent* event) {
    if (pressed) {
        pressed(m_position, event);
    }
}

void ChartBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF twips = event->position() / (m_pointScale > 0.0 ? m_pointScale : m_scale);
    setCursor(onChart && onChart(m_position, twips) ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ChartBox::keyPressEvent(QKeyEvent* event) {
    if (keyPressed) {
        keyPressed(m_position, event);
    }
}

void ChartBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (focusChanged) {
        focusChanged(m_position, true);
    }
}

void ChartBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (focusChanged) {
        focusChanged(m_position, false);
    }
}

// ---- The page -----------------------------------------------------------------------------------

AtlasViewerPage::AtlasViewerPage(AtlasViewerWindow& viewer, AtlasTimeLine& timeLine,
                                 const AppState& state, QFrame* frame)
    : m_timeLine(timeLine), m_state(state) {
    namespace vp = atlas_viewer_page;
    for (int p = 0; p < kSlotsPerPage; ++p) {
        const int left = vp::kColumnLefts[p % 3];
        const int top = vp::kRowTops[p / 3];
        m_captions[static_cast<std::size_t>(p)] = addLabel(
            frame, QStringLiteral("Label1(%1)").arg(p), twipsRect(left, top - 255, 3945, 255),
            windowFont(vp::kCaptionPoints, true), Qt::AlignCenter);
        auto* box = new ChartBox(viewer, p, kSlotScale, frame);
        box->setObjectName(QStringLiteral("Picture1(%1)").arg(p));
        box->setGeometry(twipsRect(left, top, 3945, 3412));
        m_boxes[static_cast<std::size_t>(p)] = box;
    }
    m_enlargedCaptionLabel =
        addLabel(frame, QStringLiteral("Label4"), twipsRect(0, 0, 7890, 250),
                 windowFont(vp::kEnlargedCaptionPoints, true), Qt::AlignCenter);
    m_enlargedPicture = new ChartBox(viewer, 0, kEnlargedScale, frame);
    m_enlargedPicture->setObjectName(QStringLiteral("Picture3"));
    m_enlargedPicture->setGeometry(twipsRect(0, 250, 7890, 6824));
    m_rightShadowPicture =
        addControl<QWidget>(frame, QStringLiteral("Picture4"), twipsRect(7890, 350, 60, 6824));
    m_bottomShadowPicture =
        addControl<QWidget>(frame, QStringLiteral("Picture5"), twipsRect(90, 7074, 7845, 70));
    for (QWidget* shadow : {m_rightShadowPicture, m_bottomShadowPicture}) {
        shadow->setAutoFillBackground(true);
        QPalette palette = shadow->palette();
        palette.setColor(QPalette::Window, QColor(60, 60, 60));
        shadow->setPalette(palette);
    }
    hideEnlarged();

    for (ChartBox* box : m_boxes) {
        box->focusChanged = [this](int p, bool in) {
            setCaptionColours(m_captions[static_cast<std::size_t>(p)], in);
            if (in) {
                m_selected = p;
            }
        };
    }
    // The enlarged view reports its points in twips of a slot box.
    m_enlargedPicture->setPosition(-1);
    m_enlargedPicture->setPointScale(kSlotScale);
    m_enlargedPicture->focusChanged = [this](int, bool in) {
        setCaptionColours(m_enlargedCaptionLabel, in);
        if (in) {
            m_selected = m_enlarged;
        }
    };
}

// The boxes are children of the viewer's frame, destroyed by QWidget after the viewer's members;
// a box that loses the focus then must not call back into the page or the viewer.
AtlasViewerPage::~AtlasViewerPage() {
    for (ChartBox* box : m_boxes) {
        box->focusChanged = nullptr;
    }
    m_enlargedPicture->focusChanged = nullptr;
}

QString AtlasViewerPage::captionOf(int position) const {
    if (position < 0) {
        return {};
    }
    return m_timeLine.describeSlot(slotAt(position));
}

void AtlasViewerPage::setCaptionColours(QLabel* label, bool active) const {
    if (m_state.preferences.nightVision()) {
        // At night from the scheme: the chart with the focus on the fields' colour.
        const ColourTable& c = m_state.colours;
        styleControl(
            label,
            toQColor(c[active ? ColourEntry::FieldBackground : ColourEntry::WindowBackground]),
            toQColor(c[ColourEntry::Text]));
        return;
    }
    styleControl(label, active ? QColor(255, 192, 192) : QColor(255, 224, 192),
                 active ? QColor(0, 0, 0) : QColor(192, 64, 0));
}

void AtlasViewerPage::applyColours(const QColor& window, const QColor& text) {
    for (QLabel* caption : m_captions) {
        setCaptionColours(caption, false);
    }
    setCaptionColours(m_enlargedCaptionLabel, false);
    // The boxes white by day; at night on the window's colour, their charts tinted red.
    const QColor boxBack = m_state.preferences.nightVision() ? window : QColor(255, 255, 255);
    for (ChartBox* box : m_boxes) {
        paintControl(box, boxBack, text);
    }
    paintControl(m_enlargedPicture, boxBack, text);
}

void AtlasViewerPage::retranslateCaptions() {
    for (int p = 0; p < kSlotsPerPage; ++p) {
        setFittedText(m_captions[static_cast<std::size_t>(p)], captionOf(p),
                      atlas_viewer_page::kCaptionPoints);
    }
    if (m_enlarged >= 0) {
        setFittedText(m_enlargedCaptionLabel, captionOf(m_enlarged),
                      atlas_viewer_page::kEnlargedCaptionPoints);
    }
}

void AtlasViewerPage::updateToolTips() {
    namespace vt = viewer_texts;
    const Language l = m_state.language;
    const ToolTipSetter tip(l, m_state.preferences.toolTipsOn);
    for (ChartBox* box : m_boxes) {
        tip(box, vt::kSlotTip);
    }
    QString enlarged;
    if (m_state.preferences.toolTipsOn) {
        enlarged = vt::kEnlargedFullScreenTip.in(l);
        if (m_enlarged > 0) {
            enlarged += vt::kEnlargedPreviousTip.in(l);
        }
        if (m_enlarged < kSlotsPerPage - 1) {
            enlarged += vt::kEnlargedNextTip.in(l);
        }
    }
    m_enlargedPicture->setToolTip(enlarged);
}

void AtlasViewerPage::showEnlarged(int position) {
    m_enlarged = position;
    placeEnlarged();
    m_enlargedCaptionLabel->show();
    m_enlargedPicture->show();
    m_rightShadowPicture->show();
    m_bottomShadowPicture->show();
    m_enlargedCaptionLabel->raise();
    m_enlargedPicture->raise();
    m_rightShadowPicture->raise();
    m_bottomShadowPicture->raise();
    m_enlargedPicture->setFocus();
}

void AtlasViewerPage::moveEnlarged(int position) {
    m_enlarged = position;
    placeEnlarged();
}

void AtlasViewerPage::placeEnlarged() {
    const int left = atlas_viewer_page::kEnlargedLefts[m_enlarged % 3];
    m_enlargedCaptionLabel->setGeometry(twipsRect(left, 0, 7890, 250));
    m_enlargedPicture->setGeometry(twipsRect(left, 250, 7890, 6824));
    m_rightShadowPicture->setGeometry(twipsRect(left + 7890, 350, 60, 6824));
    m_bottomShadowPicture->setGeometry(twipsRect(left + 90, 7074, 7845, 70));
    setFittedText(m_enlargedCaptionLabel, captionOf(m_enlarged),
                  atlas_viewer_page::kEnlargedCaptionPoints);
    // Every tooltip of the viewer again (those of the enlarged view name where it can move).
    m_timeLine.updateToolTips();
    m_enlargedPicture->update();
}

void AtlasViewerPage::hideEnlarged() {
    m_enlarged = -1;
    m_enlargedCaptionLabel->hide();
    m_enlargedPicture->hide();
    m_rightShadowPicture->hide();
    m_bottomShadowPicture->hide();
}

bool AtlasViewerPage::enlargedCovers(int position, QPointF twips) const {
    const QWidget* box = m_boxes[static_cast<std::size_t>(position)];
    const QPoint point = box->geometry().topLeft() + (twips * kSlotScale).toPoint();
    return m_enlarged >= 0 && !m_enlargedPicture->isHidden() &&
           m_enlargedPicture->geometry().contains(point);
}

void AtlasViewerPage::show() {
    for (int p = 0; p < kSlotsPerPage; ++p) {
        setFittedText(m_captions[static_cast<std::size_t>(p)], captionOf(p),
                      atlas_viewer_page::kCaptionPoints);
        m_boxes[static_cast<std::size_t>(p)]->update();
    }
    if (m_enlarged < 0 || m_enlarged >= kSlotsPerPage) {
        hideEnlarged();
    } else if (m_enlargedPicture->isVisible()) {
        placeEnlarged();
    }
}

void AtlasViewerPage::turnBy(int step) {
    AtlasTimeLine& t = m_timeLine;
    if (!t.isShowingAtlas() || t.chartSlots().empty()) {
        return;
    }
    WaitCursor wait;
    // The page moves in slot order, never by time: where the slots of two high waters overlap, a
    // slot lies before the one ahead of it in the list, and the page that holds a time is not the
    // page one slot on or back. The page on show (`origin`) and the page asked for (`target`) are
    // indices into the slots on show.
    int origin = m_first;
    int target = m_first + step;
    // A page that leaves the period computes it again around the page's first slot (or the slot
    // of the period nearest it, when the page starts beyond the period), which is then found in
    // the new slots by its chart; both pages keep their distance in slots from it. The new period
    // holds days of slots on either side of it.
    for (int attempt = 0;
         attempt < 2 && !PageLiesInPeriod(target, static_cast<int>(t.chartSlots().size()));
         ++attempt) {
        const int pivot = std::clamp(target, 0, static_cast<int>(t.chartSlots().size()) - 1);
        const ChartSlot anchor = t.chartSlots()[static_cast<std::size_t>(pivot)];
        t.setDisplayStartDate(anchor.time);
        if (!t.computePeriod()) {
            return;
        }
        const auto same = FindSameSlot(t.chartSlots(), anchor);
        if (!same) {
            if (m_enlarged >= 0) {
                m_enlarged -= step;
            }
            if (turnToStartDate()) {
                show();
            }
            return;
        }
        origin += *same - pivot;
        target += *same - pivot;
    }
    const std::vector<ChartSlot>& period = t.chartSlots();
    const int lastPage = std::max(0, static_cast<int>(period.size()) - kSlotsPerPage);
    target = std::clamp(target, 0, lastPage); // a period of a few slots only
    // At the calendar's limits the page goes as far as its dates allow, and no further.
    const int back = step > 0 ? -1 : 1;
    while (target != origin && target + back >= 0 && target + back <= lastPage &&
           !PageKeepsWithinCalendar(period, target, step)) {
        target += back;
    }
    if (m_enlarged >= 0) {
        // The enlarged view keeps its chart while it stays on the page.
        m_enlarged -= target - origin;
    }
    m_first = target;
    t.setDisplayStartDate(period[static_cast<std::size_t>(target)].time);
    show();
}

bool AtlasViewerPage::turnToStartDate() {
    AtlasTimeLine& t = m_timeLine;
    // At most one recomputation around the date: its window then holds the date.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (const auto page = FindStartPage(t.chartSlots(), t.displayStartDate())) {
            m_first = PageWithinCalendar(t.chartSlots(), *page);
            return true;
        }
        if (attempt == 0 && !t.computePeriod()) {
            return false;
        }
    }
    // A date the slots still do not frame (an atlas of a few charts): the nearest full page.
    const std::vector<ChartSlot>& period = t.chartSlots();
    const int last = static_cast<int>(period.size()) - kSlotsPerPage;
    int nearest = 0;
    while (nearest < last &&
           period[static_cast<std::size_t>(nearest + 1)].time <= t.displayStartDate()) {
        ++nearest;
    }
    m_first = PageWithinCalendar(period, std::clamp(nearest, 0, last));
    return true;
}

} // namespace zephrune
