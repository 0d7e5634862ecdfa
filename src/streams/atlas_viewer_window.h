#pragma once

#include "data/app_state.h"
#include "data/stream_reference_port.h"
#include "engine/chart_slots.h"
#include "engine/stream_chart_view.h"
#include "streams/atlas_time_line.h"
#include "streams/atlas_viewer_zone.h"
#include "streams/chart_zoom_dialogs.h"
#include "ui/shown_inputs.h"
#include "ui/window_services.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zephrune {

class AtlasViewerPage;
class AtlasViewerZoneList;
class AtlasViewerZoom;
class HelpKey;

// Shows the clock `HorlogeCourant` for a new start of the display (`start`, a Julian day in the
// viewer's zone `zone`, hours east, with which the clock labels its time) and returns the date
// chosen in that zone, or nothing when the user cancelled. The program passes the calculators'
// clock picker; tests pass a function that answers.
using AtlasClockRunner =
    std::function<std::optional<double>(double start, float zone, QWidget* owner)>;

// `CourantsDeMaree`: the atlas viewer. For a start date it shows the charts of the atlas on a time
// line, six to a page (`Picture1(0)` to `Picture1(5)` under their captions `Label1(p)`): the slots
// of the reference port's high and low waters over twelve days (engine/chart_slots.h). The user
// pages chart by chart or page by page (`Command1` to `Command4`), goes to now (`Command5`) or to
// another date (`Command6`, the clock), changes the display zone (`Combo2`), links the zoom of all
// charts or keeps one per slot (`Option1`, `Option2`, saved at once in the preferences), opens the
// enlarged view of a chart (`Picture3`, `Label4`: left click or Enter), zooms (right click: the
// zoom dialog) and shows a chart on the whole screen. Every view change is saved at once in the
// atlas folder ("Cartes Liées.dat" or "Cartes Affichées.dat").
//
// The viewer keeps the atlas, its charts and the time line of their slots
// (atlas_viewer_loading.cpp); its parts keep the rest, each with the state it works on: the page,
// the slot it starts at and its paging (AtlasViewerPage, streams/atlas_viewer_page.h), the views of
// the slots with the zoom dialog and full-screen chart that presses and keys ask for
// (AtlasViewerZoom, streams/atlas_viewer_zoom.h), and its own zone list (AtlasViewerZoneList,
// streams/atlas_viewer_zone.h). The page and the zoom read the atlas and turn the time line
// through the viewer's AtlasTimeLine (streams/atlas_time_line.h), which only they are handed.
class AtlasViewerWindow : public QWidget, private AtlasTimeLine {
    Q_OBJECT
public:
    static constexpr float kBoxWidth = 3945.0f; // twips of a slot box
    static constexpr float kBoxHeight = 3412.0f;

    AtlasViewerWindow(AppState& state, WindowServices services, AtlasClockRunner clock,
                      QWidget* parent = nullptr);
    ~AtlasViewerWindow() override;

    // Loads the atlas `name` of the atlas root (its reference port, charts and views) and shows
    // the page of the display start (now at the first opening; the date on show after). False,
    // the user told and the window closed, when the atlas cannot be shown; false too when the
    // user declines the atlas of a mixed tide in a viewer on show, whose atlas then stays.
    bool openAtlas(const QString& name);
    QString atlasName() const { return m_atlasName; }
    bool isShowingAtlas() const override { return m_showing; }

    // The user's commands, callable from tests.
    // -6, -1, +1, +6: the page moves that many slots in slot order (the period computed again
    // around its first slot when the page leaves it), the enlarged view keeping its chart. At the
    // calendar's limits it moves only as far as the page shows dates the calendar takes
    // (PageKeepsWithinCalendar), then no more.
    void pageBy(int step);
    void showCurrentDate();
    void chooseDate();
    void chooseZoneEntry(int entry);
    void setLinkedZoom(bool linked);
    void showEnlarged(int position);
    void hideEnlarged();
    // The zoom dialog of page position `position` (-1: the enlarged view) for a right click at
    // (x, y) in twips of its box.
    void zoomAt(int position, float x, float y);
    void showFullScreen(int position, bool fromEnlarged);
    // Whether a click or key on a chart waits for the event loop to open the zoom dialog or the
    // full-screen chart: the handlers only post them, so that no modal loop runs inside them.
    bool chartDialogPending() const;
    void retranslate();
    void applyColours();
    // The zone mode of the main window changed: the viewer shows the zone it imposes on every
    // port (its zone list disabled), or again its own zone (the list enabled), keeping the
    // instant on show. The viewer's follow step: it takes the program's unit with it.
    void followCommonZone();

    const std::vector<ChartSlot>& chartSlots() const override { return m_slots; }
    const std::vector<AtlasChart>& charts() const override { return m_charts; }
    int pageFirstSlot() const;
    double displayStartDate() const override { return m_start; }
    float displayZone() const override { return m_zone; }
    int enlargedPosition() const;
    // The view a slot is painted with (the linked view, or the slot's own).
    StreamChartView viewOfSlot(int slot) const;
    QString captionOf(int position) const;
    int helpTopic() const;

    // Paints page position `position` (0..5) into a box of `size` pixels at `twipsScale` pixels a
    // twip of the view (1/15 for a slot box, 2/15 for the enlarged view).
    void paintPosition(QPainter& painter, int position, double pixelsPerTwip);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    bool loadAtlas(const QString& name);
    // The time line as the parts read and turn it (AtlasTimeLine).
    QString atlasFolder() const override { return m_atlasFolder; }
    void setDisplayStartDate(double date) override { m_start = date; }
    bool computePeriod() override;
    QString describeSlot(int slot) const override;
    void updateTitle();
    void updateToolTips() override;
    // The zone list shows the zone on show, disabled while the main window imposes its zone.
    void selectZoneInList();
    // The viewer's follow step: the program's unit, and the main window's zone mode (whether it
    // imposes a zone on every port, and which).
    void followProgram(const FollowStep& step);
    // The zone the viewer shows (AtlasViewerZoneToShow): the one the main window imposes on every
    // port, else the one last chosen in its list, else (none chosen yet) the zone of the atlas's
    // reference port.
    float zoneToShow() const;
    bool refuse(const QString& text);
    // Closes the viewer after the user declined to go on (the atlas is not shown): false.
    bool closeWithoutMessage();
    // The picture of chart `chart`, read at its first use; null when it cannot be read, which is
    // told once (tellPictureFailure, called after the painting that read it).
    const QImage* pictureOf(int chart);
    // Tells the charts found unreadable since the last message, each named, in one message.
    void tellPictureFailure();
    // Whether the page shows a chart that is not among those found unreadable.
    bool pageShowsAReadableChart() const;
    // The picture of chart `chart` as it shows: tinted red at night (tinted once, then kept).
    const QImage* shownPictureOf(int chart) override;

    AppState& m_state;
    WindowServices m_services;
    AtlasClockRunner m_clock;
    HelpKey* m_helpKey = nullptr;

    QString m_atlasName;
    QString m_atlasFolder;
    std::optional<LoadedReferencePort> m_reference;
    // The unit the reference port's period is computed in, taken when the atlas is opened and at
    // each follow step; the viewer's own zone (`m_zone`) is kept beside it.
    ShownInputs m_shown;
    // The main window's zone mode at the last follow step: whether it keeps one zone for every
    // port (the zone list is then disabled), and which.
    CommonZoneMode m_commonZone;
    std::vector<AtlasChart> m_charts;
    std::vector<ChartSlot> m_slots;
    double m_start = 0.0;
    bool m_startSet = false;
    float m_zone = 0.0f;
    bool m_showing = false;
    bool m_filling = false;
    // The charts found unreadable as the boxes painted, until told: each file and what the reader
    // said of it (its path is the detail).
    struct UnreadableChart {
        QString fileName;
        ErrorCode error = ErrorCode::None;
        QString path;
    };
    std::vector<UnreadableChart> m_unreadableCharts;

    QFrame* m_chartsFrame = nullptr;
    QFrame* m_commandsFrame = nullptr;
    QFrame* m_zoneFrame = nullptr;
    QFrame* m_zoomModeFrame = nullptr;
    QFrame* m_minimiseFrame = nullptr;
    std::unique_ptr<AtlasViewerPage> m_page; // in m_chartsFrame
    std::unique_ptr<AtlasViewerZoom> m_zoom; // on m_page
    // Command1 .. Command4: a page back, a chart back, a chart on, a page on.
    std::array<QPushButton*, 4> m_pagingButtons{};
    QPushButton* m_currentDateButton = nullptr; // Command5
    QPushButton* m_newDateButton = nullptr;     // Command6
    QPushButton* m_minimiseButton = nullptr;    // Command7
    QPushButton* m_helpButton = nullptr;
    QLabel* m_zoomModeLabel = nullptr;
    QRadioButton* m_linkedZoomOption = nullptr;
    QRadioButton* m_independentZoomOption = nullptr;
    AtlasViewerZoneList* m_zoneList = nullptr; // in m_zoneFrame
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<AtlasViewerWindow> m_follower;
};

// The viewer's install: the atlas menu's opener shows the viewer (one window, made at the first
// opening, closed by the main window on the language and colour switches), the clock of
// `HorlogeCourant` chooses its dates. (The root the viewer reads when none was chosen yet is
// decided at start, before it is recovered: decideAtlasRootAtStart of streams/atlas_root_check.h.)
void installAtlasViewer(class WindowShell& shell, AppState& state, const WindowServices& services,
                        AtlasClockRunner clock);

} // namespace zephrune
