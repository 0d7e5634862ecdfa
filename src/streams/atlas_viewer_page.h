#pragma once

#include "engine/chart_slots.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QColor;
class QFrame;
class QKeyEvent;
class QLabel;
class QMouseEvent;

namespace zephrune {

class AtlasTimeLine;
class AtlasViewerWindow;
struct AppState;

// A picture box of the atlas viewer: a slot box `Picture1(p)` or the enlarged view `Picture3`. It
// paints through the viewer (AtlasViewerWindow::paintPosition, its `position`: 0..5, -1 for the
// enlarged view) and hands presses, keys and focus to its handlers, which are left unset until the
// viewer sets them.
class ChartBox : public QWidget {
public:
    ChartBox(AtlasViewerWindow& viewer, int position, double pixelsPerTwip, QWidget* parent);

    std::function<void(int position, QMouseEvent*)> pressed;
    std::function<void(int position, QKeyEvent*)> keyPressed;
    std::function<void(int position, bool in)> focusChanged;
    // Whether the point `twips` lies on the chart the box shows: the cross cursor there.
    std::function<bool(int position, QPointF twips)> onChart;

    void setPosition(int position) { m_position = position; }
    // Pixels a twip of the point handed to `onChart` (the enlarged view reports slot-box twips).
    void setPointScale(double pixelsPerTwip) { m_pointScale = pixelsPerTwip; }
    int position() const { return m_position; }
    double pixelsPerTwip() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    AtlasViewerWindow& m_viewer;
    int m_position;
    double m_scale;
    double m_pointScale = 0.0;
};

// The page of the atlas viewer, in its `Frame1`: the six slot boxes `Picture1(0)` to
// `Picture1(5)` (two rows of three, in slot order) under their captions `Label1(p)`, and the
// enlarged view `Picture3` of one page position at twice the slot scale, under its caption `Label4`
// and over its shadows `Picture4` and `Picture5`, in the columns of its position. The page shows
// the slots of the viewer's time line from its first slot on (`firstSlot`); the chart that has the
// focus is the selected one, its caption in the active colours.
//
// Paging (`turnBy`) moves the page in slot order, the display start date with it, and computes the
// period again through the time line when the page leaves it; the enlarged view keeps its chart
// while it stays on the page.
class AtlasViewerPage {
public:
    static constexpr double kSlotScale = 1.0 / 15.0;     // pixels a twip in a slot box
    static constexpr double kEnlargedScale = 2.0 / 15.0; // the enlarged view: twice the slot scale

    // Builds the boxes, captions and enlarged view inside `frame` (the viewer's `Frame1`), the
    // enlarged view hidden; the boxes paint through `viewer`. `timeLine` is the viewer's atlas and
    // time line; `state` gives the colours and night vision of the captions.
    AtlasViewerPage(AtlasViewerWindow& viewer, AtlasTimeLine& timeLine, const AppState& state,
                    QFrame* frame);
    // The boxes outlive the page (children of the frame): they call it no more.
    ~AtlasViewerPage();
    AtlasViewerPage(const AtlasViewerPage&) = delete;
    AtlasViewerPage& operator=(const AtlasViewerPage&) = delete;

    // The slot the page starts at (an index into the time line's slots), and the slot at page
    // position `position` (0..5).
    int firstSlot() const { return m_first; }
    int slotAt(int position) const { return m_first + position; }
    // The caption of page position `position`: its slot's caption; empty for no position (-1),
    // beyond the period or while no atlas is on show.
    QString captionOf(int position) const;

    const std::array<ChartBox*, kSlotsPerPage>& boxes() const { return m_boxes; }
    ChartBox* box(int position) const { return m_boxes[static_cast<std::size_t>(position)]; }
    ChartBox* enlargedBox() const { return m_enlargedPicture; }
    // The page position the enlarged view shows (0..5), -1 while it is hidden; a page turned may
    // leave it outside 0..5 until the page is shown again (`show`), which then hides it.
    int enlarged() const { return m_enlarged; }
    // The page position last given the focus (0..5, the enlarged one when the enlarged view had
    // it): the chart whose view becomes the linked one.
    int selected() const { return m_selected; }
    void select(int position) { m_selected = position; }

    // The enlarged view over page position `position` (0..5: the viewer lets no other through),
    // given the focus.
    void showEnlarged(int position);
    // The enlarged view moved to page position `position` (0..5), placed and painted again.
    void moveEnlarged(int position);
    // The enlarged view placed in the columns of its position, with its caption, and painted
    // again; every tooltip of the viewer is set again (those of the enlarged view name where it
    // can move).
    void placeEnlarged();
    void hideEnlarged();
    // Whether the enlarged view, on show, covers the point `twips` (twips of a slot box) of the
    // slot box at `position` (0..5).
    bool enlargedCovers(int position, QPointF twips) const;

    // Every caption written again and every box painted again; the enlarged view hidden when its
    // position left the page, else, while it shows, placed again.
    void show();
    // -6, -1, +1, +6: the page moves that many slots in slot order (AtlasViewerWindow::pageBy).
    void turnBy(int step);
    // Makes the page that shows the display start date the page on show, the period computed again
    // around the date when its slots do not frame it; false when that failed. A date near the
    // calendar's limits shows the nearest page whose dates all keep within them. The page is not
    // painted again (`show`).
    bool turnToStartDate();

    // The captions of the page and of the enlarged view in the viewer's language (the viewer
    // showing an atlas).
    void retranslateCaptions();
    // The tooltips of the boxes and of the enlarged view (which names the positions it can move
    // to) in the viewer's language, cleared while tooltips are off.
    void updateToolTips();
    // The boxes white by day, at night on the window's colour `window`; the captions in their
    // colours.
    void applyColours(const QColor& window, const QColor& text);

private:
    // A caption's colours: those of the chart that has the focus (`active`) or of the others.
    void setCaptionColours(QLabel* label, bool active) const;

    AtlasTimeLine& m_timeLine;
    const AppState& m_state;
    int m_first = 0;
    int m_enlarged = -1;
    int m_selected = 0;
    std::array<ChartBox*, kSlotsPerPage> m_boxes{};
    std::array<QLabel*, kSlotsPerPage> m_captions{};
    ChartBox* m_enlargedPicture = nullptr;
    QLabel* m_enlargedCaptionLabel = nullptr;
    QWidget* m_rightShadowPicture = nullptr;
    QWidget* m_bottomShadowPicture = nullptr;
};

} // namespace zephrune
