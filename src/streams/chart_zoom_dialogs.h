#pragma once

#include "data/app_state.h"
#include "engine/chart_slots.h"
#include "engine/stream_chart_view.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QRectF>

#include <functional>

class QLabel;
class QPushButton;

namespace zephrune {
class HelpService;
class RunAfterEvent;
} // namespace zephrune

namespace zephrune {

// What the user chose in a zoom dialog.
enum class ChartZoomChoice {
    Back,          // `Command5`, Escape: nothing
    Centre,        // `Command1`: the clicked point to the centre of the box
    ZoomIn,        // `Command2`
    ZoomOut,       // `Command3`
    Reset,         // `Command4`: the fitted view
    FullScreen,    // `Command6` of the viewer's dialog
    Previous,      // `Command6` of the full-screen dialog
    Next,          // `Command7` of the full-screen dialog
    EndFullScreen, // `Command8` of the full-screen dialog
};

// The zoom dialogs of the atlas viewer: `ControleCarteCourantAffichette` (over a chart of the page
// or the enlarged view: centre, zoom in, zoom out, reset, full screen, back) and
// `ControleCarteCourantPleinEcran` (over the full-screen chart: the same less full screen, with
// previous, next and end of full screen). A small borderless window of stacked buttons placed at
// the click; it only tells what was chosen (`choice()`), its opener changes and saves the view.
// Zoom in is disabled from a factor of 8, zoom out at 1 or less; in the full-screen dialog
// previous is disabled on the first chart of the page and next on the last.
class ChartZoomDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Viewer, FullScreen };
    ChartZoomDialog(const AppState& state, HelpService& help, Kind kind,
                    const StreamChartView& view, int pagePosition, QWidget* parent = nullptr);

    ChartZoomChoice choice() const { return m_choice; }
    // Places the dialog at `globalPoint` (pixels), 40 twips right and 350 below, moved to the left
    // or above when it would leave `bounds`, then no more than needed for its frame to lie wholly
    // on the screen's available area (`placeFrameAt`).
    void placeAt(QPoint globalPoint, const QRect& bounds);
    void retranslate();

private:
    QPushButton* addButton(const QString& name, const QRect& place, ChartZoomChoice choice);

    const AppState& m_state;
    Kind m_kind;
    ChartZoomChoice m_choice = ChartZoomChoice::Back;
    QPushButton* m_centre = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_fullScreen = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_end = nullptr;
};

// Paints the crop rectangle `cropTwips` of `picture` (twips of the picture at its natural size,
// 15 to a pixel) into `target` (pixels of the painter) at the view `view` given in twips of a box
// of `boxTwips`, scaled by `pixelsPerTwip`. False when the picture is null or the view cannot be
// painted (a size that is not a positive finite number).
bool paintChartPicture(QPainter& painter, const QImage& picture, const QRectF& cropTwips,
                       const StreamChartView& view, double pixelsPerTwip, QPointF offset);

// `CarteCourantPleinEcran`: one chart of the page on the whole screen, under a caption bar. Page
// Up and Page Down move through the six charts of the page; Enter, Escape and a left click leave;
// a right click on the chart opens the full-screen zoom dialog. Every view change is handed to
// the viewer at once through `viewChanged` (which saves it).
class ChartFullScreenWindow : public QDialog {
    Q_OBJECT
public:
    // What the window reads of the viewer's page and asks it to do.
    struct Page {
        std::function<QString(int position)> caption;
        std::function<const QImage*(int position)> picture;
        std::function<QRectF(int position)> crop;
        std::function<StreamChartView(int position)> view;
        std::function<void(int position, const StreamChartView& view)> viewChanged;
        std::function<ChartZoomChoice(ChartZoomDialog& dialog)> runDialog;
    };
    ChartFullScreenWindow(const AppState& state, HelpService& help, Page page, int position,
                          QWidget* parent = nullptr);

    int position() const { return m_position; }
    bool pageMoved() const { return m_pageMoved; }
    // Scale (pixels per slot-box twip) and centring offsets of the chart shown, which stands in the
    // window below the caption bar.
    double scale() const;
    QPointF offset() const;
    // Where the chart is painted, pixels of the window.
    QRectF chartRect() const;
    // The height of the caption bar across the top of the window, pixels.
    int captionHeight() const;
    void retranslate();
    // Moves to another chart of the page (0..5), as Page Up and Page Down do.
    void moveTo(int position);
    // A right click at `point` (pixels of the window): the zoom dialog when it is on the chart.
    void zoomAt(QPointF point);
    // Whether a right click waits for the event loop to open the zoom dialog.
    bool zoomPending() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    void resizeEvent(QResizeEvent* event) override;

private:
    QFont captionFont() const;
    double chartAreaHeight() const;
    void placeCaption();

    const AppState& m_state;
    HelpService& m_help;
    Page m_page;
    int m_position;
    bool m_pageMoved = false;
    QLabel* m_captionLabel = nullptr;
    RunAfterEvent* m_zoomDialog = nullptr; // the zoom dialog asked for by a right click
};

} // namespace zephrune
