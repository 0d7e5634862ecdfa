#pragma once

#include "engine/language.h"

#include <QColor>
#include <QDialog>

#include <array>

class QLabel;
class QPushButton;

namespace zephrune {

// The command chosen in the chart control window. `Back` is also the result of Escape.
enum class ChartCommand {
    Back,         // Command8: close without change
    Centre,       // Command1: centre the chart on the clicked point
    ZoomIn,       // Command2
    ZoomOut,      // Command3
    Reset,        // Command4: zoom 1, centre in the middle of the chart
    TogglePorts,  // Command5
    ToggleNames,  // Command6: port names under the pointer
    ToggleLegend, // Command7
    NewFesPort,   // Command9: new port at the clicked point from the FES 2004 grid
};

// What the window shows and enables, worked out by the chart before it opens.
struct ChartControlState {
    Language language = Language::French;
    bool toolTipsOn = true;
    bool showPortsOnMap = true;
    bool showPortNamesOnHover = true;
    bool showLegend = false;
    bool zoomInAllowed = true;        // the chart one step larger stays within the area limit
    bool zoomOutAllowed = false;      // zoom above 1
    bool pickInsideChart = false;     // the clicked point lies strictly inside the chart bounds
    bool fesCommandAvailable = false; // grids valid, node holds data, port form present
    // Why the FES 2004 command is greyed (a grid file missing or of the wrong size, no data at
    // the node): its tooltip, shown even with the tooltips off. Empty: no reason to give.
    QString fesUnavailableReason;
    QColor back = QColor(212, 208, 200); // ColourEntry::WindowBackground
    QColor text = Qt::black;             // ColourEntry::Text
};

// `ControleCarte`: the borderless panel of nine commands that a right click on the chart opens
// at the clicked point. Every command closes it at once; the chart carries the command out.
class ChartControlWindow : public QDialog {
    Q_OBJECT
public:
    explicit ChartControlWindow(const ChartControlState& state, QWidget* parent = nullptr);

    // The command chosen; Back until a button is clicked.
    ChartCommand command() const { return m_command; }
    // The button of a command (the buttons are named Command1 .. Command9).
    QPushButton* button(ChartCommand command) const;
    // Under the buttons, why the FES 2004 command is greyed ("LabelFesImport"): the window grows
    // to show it whole; empty and hidden while there is no reason to give.
    QLabel* fesReasonLabel() const { return m_fesReasonLabel; }

    // Captions and tooltips in the state's language (`SetMapControlCaptions`).
    void retranslate();

private:
    void buildUi();
    void connectSignals();
    void loadFromState();
    void showFesReason(const QString& reason);
    void choose(ChartCommand command);

    ChartControlState m_state;
    ChartCommand m_command = ChartCommand::Back;
    std::array<QPushButton*, 9> m_buttons{};
    QLabel* m_fesReasonLabel = nullptr;
};

} // namespace zephrune
