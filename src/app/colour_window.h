#pragma once

#include "data/colour_scheme.h"
#include "engine/outcome.h"

#include <QDialog>
#include <QFrame>

#include <array>

class QLabel;
class QPushButton;

namespace zephrune {

struct AppState;
class ColourChooser;
class RunAfterEvent;

// One colour box of the colour window: a flat box filled with its colour, drawn raised while it
// has the focus. A click, or Enter while it has the focus, asks for a new colour.
class ColourBox : public QFrame {
    Q_OBJECT
public:
    explicit ColourBox(QWidget* parent = nullptr);
    void setColour(Colour colour);
    Colour colour() const { return m_colour; }
    // Whether a click or Enter waits for the event loop to open the colour chooser.
    bool choicePending() const;

signals:
    // A click or Enter on the box, emitted from the event loop once the handler has returned (the
    // chooser is modal).
    void chooseRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Colour m_colour = 0;
    RunAfterEvent* m_choice = nullptr; // the colour chooser asked for by a click or Enter
};

// `Colors`: the colours of the port categories on the chart (main and subordinate ports of each
// database) and of the chart background and shoreline, the colour table's port category entries,
// ChartFill and Coastline.
// The rows of the fourth database show only in the unlocked mode; its colours are saved
// unchanged otherwise.
//
// Apply (`Command1`) stores the boxes' colours; Defaults (`Command3`) stores the default colours
// at once (the boxes are not shown with them); both save the preferences and close with
// Accepted, which tells the main window to redraw the chart. Back (`Command2`) and Escape close
// with Rejected and change nothing.
class ColoursWindow : public QDialog {
    Q_OBJECT
public:
    // The ten boxes' entries, in box order: Picture1(0) to Picture1(7), Picture2, Picture3.
    static constexpr std::array<ColourEntry, 10> kEntries = {
        ColourEntry::BuiltInMainPort,  ColourEntry::BuiltInSubordinatePort,
        ColourEntry::Wxtide32MainPort, ColourEntry::Wxtide32SubordinatePort,
        ColourEntry::OwnMainPort,      ColourEntry::OwnSubordinatePort,
        ColourEntry::FourthMainPort,   ColourEntry::FourthSubordinatePort,
        ColourEntry::ChartFill,        ColourEntry::Coastline};
    // The defaults button's colours, same order. OwnSubordinatePort differs from its first-start
    // colour.
    static constexpr std::array<Colour, 10> kDefaultColours = {
        rgb(255, 0, 0),   rgb(255, 0, 255), rgb(255, 128, 0), rgb(255, 255, 0),   rgb(0, 255, 0),
        rgb(0, 200, 200), rgb(0, 206, 0),   rgb(92, 239, 88), rgb(192, 192, 192), rgb(0, 0, 64)};

    ColoursWindow(AppState& state, ColourChooser& chooser, bool fourthDatabaseShown,
                  QWidget* parent = nullptr);

    void retranslate();
    void apply();
    void restoreDefaults();

    ColourBox* box(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }
    // Whether Apply or Defaults could not write the preferences (the colours then hold for this
    // run only); the caller tells the user.
    bool saveFailed() const { return !m_saved.ok(); }
    // The outcome of the last save of the preferences (the file and the system's reason when it
    // failed).
    const Status& saveStatus() const { return m_saved; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void loadFromState();
    void storeToState(const std::array<Colour, 10>& boxColours);
    void choose(int index);

    AppState& m_state;
    ColourChooser& m_chooser;
    bool m_fourthDatabaseShown;
    Status m_saved = success();
    std::array<ColourBox*, 10> m_boxes{};
    std::array<QLabel*, 10> m_boxLabels{};
    QLabel* m_stationColoursLabel = nullptr;
    QLabel* m_mapColoursLabel = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_defaultsButton = nullptr;
};

} // namespace zephrune
