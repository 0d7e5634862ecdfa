#pragma once

#include "app/chart_control_window.h"
#include "data/chart_files.h"
#include "data/data_folder.h"
#include "data/port_database.h"
#include "engine/language.h"
#include "engine/mercator.h"
#include "ui/twips.h"
#include "ui/window_services.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QLabel;

namespace zephrune {

class MessageService;
class RunAfterEvent;
struct ColourTable;
struct PortList;
struct PreferencesState;

// One port as the chart shows it (from the port list).
struct ChartPort {
    QString name;
    double latitude = 0.0;  // degrees North-positive
    double longitude = 0.0; // degrees West-positive
    int database = 1;       // 1 built-in, 2 Wxtide32, 3 own, 4 the fourth database
    bool mainPort = true;   // record kind 1
    // Passes the data-source and kind filters of the port list; a port is listed when it is
    // included and lies in the visible chart, or, on the world chart, when no chart of the index
    // draws it shown whole (a port near a pole): such a port is in the lists but has no dot.
    bool included = true;
    // The port of the list it stands for: what a click on it chose, found again by this key when
    // the click's run comes, wherever the port then stands.
    PortKey key;
};

// Colours of the chart, from the colour table.
struct ChartColours {
    QColor background = QColor(0, 50, 0);     // ChartPicture: outside the chart area
    QColor chartFill = QColor(192, 192, 192); // ChartFill
    QColor coastline = QColor(0, 0, 64);      // Coastline
    std::array<QColor, 8> ports = {           // main, subordinate port of databases 1..4
        QColor(255, 0, 0), QColor(255, 0, 255),   QColor(255, 128, 0), QColor(255, 255, 0),
        QColor(0, 255, 0), QColor(128, 255, 230), QColor(0, 206, 0),   QColor(92, 239, 88)};
    QColor controlBack = QColor(212, 208, 200); // WindowBackground
    QColor controlText = Qt::black;             // Text
    // The name of the port under the pointer: pale yellow by day, IndicatorOn and IndicatorText
    // at night.
    QColor nameBack = QColor(255, 255, 128);
    QColor nameText = Qt::black;
};

// The display switches kept in the preferences record.
struct ChartDisplaySettings {
    bool showPortsOnMap = true;
    bool showPortNamesOnHover = true;
    bool showLegend = false;
    QPointF legendPosition = QPointF(15.0, 15.0); // left, top of the legend box, twips
};

// The world chart `Picture1`: the current chart of "Index atlas.dat" with its coastline, a dot
// for every listed port in the colour of its database and kind, a ring around the active port and
// a movable legend; the name of the port under the pointer; a left click picks the nearest port,
// a right click opens the chart control window at the clicked point.
//
// A click chooses at the press, on the chart shown then: the port nearest the press (its key), or
// the position under a right click on that chart. Its run, once the mouse handler has returned,
// carries that choice, never the press's place: a chart chosen, moved or given other ports
// meanwhile (a wheel notch over the chart list while the program is busy) does not change what
// the click chose. A port no longer listed when the run comes, or a right click's chart no longer
// shown, changes nothing.
//
// All geometry is in twips of the picture (15 to a pixel), as the projection's constants are.
// The frame and the coastline are drawn once per chart change into an image held in memory;
// `paint` draws that image and the symbols over it, for the screen and for a test image alike.
class ChartView : public QWidget {
    Q_OBJECT
public:
    // `requireProtectedAccess` is the access check of the guarded commands
    // (`RequireProtectedAccess`): true when access is granted, asking for the password when one
    // is set and not yet given. The hidden unlock and the FES 2004 command run it.
    ChartView(DataPaths paths, WindowServices services,
              std::function<bool()> requireProtectedAccess, QWidget* parent = nullptr);

    void setLanguage(Language language);
    void setToolTipsOn(bool on);
    void setColours(const ChartColours& colours);
    void setDisplaySettings(const ChartDisplaySettings& settings);
    const ChartDisplaySettings& displaySettings() const { return m_settings; }
    // The ports of the port list, in list order; redraws the symbols and the listed flags.
    void setPorts(std::vector<ChartPort> ports);
    const std::vector<ChartPort>& ports() const { return m_ports; }
    // Sets which ports pass the list filters (one flag per port, in list order; missing flags
    // count as included) and gives the listed flags: included and inside the visible chart, or
    // on the world chart and drawn by no chart of the index shown whole (at zoom 1, centred as
    // the reset command centres it, at this picture size: its picture may show less than its
    // bounds).
    std::vector<bool> showPorts(const std::vector<bool>& included);
    // The active port (0-based index in the port list), or -1.
    void setActivePort(int index);
    int activePort() const { return m_activePort; }
    // Makes the FES 2004 command available: called with the picked latitude and West longitude
    // (0..360), it opens the port form and returns whether a port was saved. Without a handler
    // the command stays disabled.
    void setNewPortHandler(std::function<bool(float latitude, float longitudeWest)> handler);
    bool offersNewPort() const { return static_cast<bool>(m_newPortHandler); }

    // Loads chart `index` (1-based) of the index and its coastline and draws it. A missing index
    // or coastline, or a damaged chart record, is told to the user; false then, and the chart
    // shown is left as it was.
    bool selectChart(int index);
    int currentChartIndex() const { return m_chart ? m_chart->index : 0; }
    // Chooses the chart for a port (the regional chart of highest number that holds it, else the
    // world chart), writes its centre and zoom into the index and gives its number (0 when the
    // index cannot be read). The caller selects that chart (`selectChart`).
    int pickChartForPort(int portIndex);

    // Draws the chart again from the current chart's requested centre and zoom.
    void redraw();
    // Paints the chart, the symbols and the legend at the widget's size.
    void paint(QPainter& painter) const;
    QImage renderImage() const;

    const MercatorTransform* transform() const { return m_chart ? &m_transform : nullptr; }
    const std::optional<MapChart>& chart() const { return m_chart; }
    // Whether each port is listed (see `showPorts`).
    const std::vector<bool>& listedFlags() const { return m_listed; }
    // Whether each port is drawn and found by a click or the pointer: included and inside the
    // visible chart.
    const std::vector<bool>& drawnFlags() const { return m_drawn; }
    // The picture point of a port, twips.
    QPointF portPoint(int index) const;
    // The legend box, twips.
    QRectF legendRect() const;
    // The picture size, twips.
    QSizeF pictureSize() const;

    QSize sizeHint() const override;

    // Whether a right click waits for the event loop to ask for the password or to open the
    // control window: the mouse handler only records the click, so that no modal loop runs inside
    // it.
    bool rightClickPending() const;
    // Whether a left click waits for the event loop to make its port active, or a press's end to
    // save the legend's place.
    bool leftClickPending() const;

signals:
    // A click on the chart picked this port (0-based; its index when the signal comes), or none
    // (-1: no port was near the press). The owner makes it active. It comes once the click's
    // mouse handler has returned, and only while the port picked is listed.
    void portPicked(int index);
    // The display switches or the legend position changed: the owner saves the preferences. It
    // comes once the mouse handler has returned.
    void displaySettingsChanged();
    // The legend position may have changed, inside the mouse handler: the owner takes the display
    // settings into its preferences at once, opening no window, so that they hold the place shown
    // whether or not `displaySettingsChanged` follows (it is dropped under another modal window).
    void displaySettingsTaken();
    // The chart was drawn again: the listed flags may have changed.
    void chartRedrawn();
    // The user moved or zoomed the chart (centre, zoom in or out, reset of the control window):
    // the ports on the chart have changed, the port lists follow.
    void viewChanged();
    // Ctrl+Alt (or Ctrl+Shift) with a right click, access granted: switch the unlocked mode.
    void unlockToggled();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The legend box's size, twips.
    static constexpr double kLegendWidth = 4215.0;
    static constexpr double kLegendHeight = 2175.0;
    // Pixels of a length in twips, unrounded.
    static double pixels(double twips) { return twips / kTwipsPerPixel; }

    void buildUi();
    void retranslate();
    void drawBackground();
    // The colours of the port name under the pointer.
    void paintNameLabel();
    void refreshListed();
    void readAllCharts();
    void paintSymbols(QPainter& painter) const;
    bool stampDots(QPainter& painter, double radius) const;
    void paintLegend(QPainter& painter) const;
    void applyChartView(float centreLatitude, float centreLongitude, float zoom);
    // Writes the centre and zoom of chart `chart` (1-based) to the chart index; a failure is told.
    void storeChartView(int chart, float centreLatitude, float centreLongitude, float zoom) const;
    // What a right click chose: the chart shown at the press and the position under it there.
    struct ChartPick {
        int chart = 0;          // the chart's index (1-based)
        QPointF clickTwips;     // where the press was: where the control window stands
        float latitude = 0.0f;  // the position under the press, single precision
        float longitude = 0.0f; // West-positive, not wrapped
    };
    ChartPick pickAt(QPointF clickTwips) const;
    void openControlWindow(const ChartPick& pick);
    // The hidden unlock of the read-only databases, asked for by a right click: guarded like the
    // protected commands.
    void toggleUnlock();
    // Makes the port of `key` active, `indexThen` being where it stood at the press (the first
    // place to look); none for a press near no port.
    void pickPort(const std::optional<PortKey>& key, int indexThen);
    void hoverAt(QPointF pointer);
    void hideLabel();
    void setChartToolTip();
    void tell(const QString& fr, const QString& en) const;
    int nearestListedPort(QPointF point, bool namedOnly, double* distance) const;
    static std::size_t portColourSlot(const ChartPort& port);
    QColor portColour(const ChartPort& port) const;
    QString indexPath() const;

    DataPaths m_paths;
    WindowServices m_services;
    std::function<bool()> m_requireProtectedAccess;
    Language m_language = Language::French;
    bool m_toolTipsOn = true;
    ChartColours m_colours;
    ChartDisplaySettings m_settings;
    std::vector<ChartPort> m_ports;
    std::vector<bool> m_listed;
    std::vector<bool> m_drawn;
    // Every undamaged chart of the index, read with each chart.
    std::vector<MapChart> m_allCharts;
    int m_activePort = -1;
    std::function<bool(float, float)> m_newPortHandler;

    std::optional<MapChart> m_chart;
    std::vector<CoastlineSegment> m_coastline;
    MercatorTransform m_transform;
    QImage m_background;

    RunAfterEvent* m_rightClick = nullptr; // the question or control window of a right click
    RunAfterEvent* m_leftClick = nullptr;  // the port picked by a left click, made active
    RunAfterEvent* m_legendSave = nullptr; // the legend's place saved at the press's end
    bool m_legendDragging = false;
    QPointF m_legendGrab;
    QLabel* m_portNameLabel = nullptr;
    QString m_labelText;
};

// The chart's view of the program-wide records.
std::vector<ChartPort> chartPortsFrom(const PortList& list);
// `night`: the table holds the night scheme.
ChartColours chartColoursFrom(const ColourTable& table, bool night = false);
ChartDisplaySettings chartSettingsFrom(const PreferencesState& preferences);
// Copies the display switches and the legend position back into the preferences.
void storeChartSettings(const ChartDisplaySettings& settings, PreferencesState& preferences);

// The text of the port label: name, two blanks, latitude, two blanks, longitude, as
// "Brest  48° 22,9' N  004° 29,7' W" (tenths of minutes truncated, decimal comma in both
// languages; two blanks for latitude 0 and four for longitude 0 in place of the letters).
QString portLabelText(const QString& name, double latitude, double longitudeWest);

} // namespace zephrune
