#pragma once

#include "data/colour_scheme.h"
#include "engine/datum_search.h"
#include "engine/height_unit.h"
#include "engine/language.h"
#include "engine/outcome.h"
#include "engine/port_types.h"
#include "engine/tide_day.h"
#include "platform/help_topics.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QString>

#include <array>
#include <atomic>
#include <optional>
#include <thread>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

// The chart-datum window `CalculeZ0`: over a port being created (constants from the FES 2004
// grids or from a harmonic analysis), it predicts 19 years minute by minute (EstimateDatumLevels)
// and offers to keep Z0 or to set it to the lowest astronomical tide (LAT) or to the mean lowest
// low water (MLLW). The estimation runs on a worker thread: the window stays responsive, shows
// its progress once a day of the 6,941, and takes the result on its own thread. Closing the
// window (close box, Escape) stops the estimation and leaves Z0 as it was.
namespace zephrune {

class HelpKey;

inline constexpr int kDatumHelpTopic = kHelpTopicChartDatum;

// What the window works on. The zone must be the zone of the constants' phases: the window
// refuses an unset one (999999) with a message instead of searching a century away.
struct DatumWindowInputs {
    ConstituentSet constituents; // Z0 in cm, read as the current value
    float constituentZone = 999999.0f;
    PredictionMethod method = PredictionMethod::Simplified;
    HeightUnit unit = HeightUnit::Metres;
    Language language = Language::French;
    ColourTable colours;
    bool night = false; // night vision on: `colours` hold the night scheme
};

// A value of the window as written in its options: plain decimal notation of the single, at most
// seven significant digits, no trailing zeros, no point for a whole number, "0" before the point
// below 1, the decimal comma in French ("0,5", "-1038,2", "250").
QString datumValueText(float value, Language language);

// The three values' texts, " : " value and unit (" cm " in the metres setting, " feet ",
// " fath "): current Z0 (cm as stored, else Z0 / 100 / factor; "0" with " (MSL)" in front of
// its " : " when Z0 is exactly 0), LAT and MLLW (-metres x 100 or -metres / factor).
struct DatumTexts {
    QString current;
    QString lowest;
    QString meanLowest;
};
DatumTexts datumTexts(float z0Cm, float lowestMetres, double meanLowestMetres, HeightUnit unit,
                      Language language);

class DatumWindow : public QDialog {
    Q_OBJECT

public:
    DatumWindow(const DatumWindowInputs& inputs, const WindowServices& services,
                QWidget* parent = nullptr);
    ~DatumWindow() override;

    const DatumWindowInputs& inputs() const { return m_inputs; }
    // Z0 in cm that the user confirmed (Command1): nothing when the window was closed otherwise.
    std::optional<float> chosenZ0() const { return m_chosenZ0; }

    // Timer1's tick: starts the estimation (once); called by the timer 100 ms after the window
    // is shown, or directly by tests.
    void startEstimation();
    bool estimating() const { return m_worker.joinable() && !m_finished; }
    // The result of the finished estimation (Refused when the inputs were refused).
    const std::optional<Outcome<DatumSearch>>& result() const { return m_result; }
    // Fraction of the days done, 0 to 1, as the progress bar shows it.
    double progress() const;

    // The close box and Escape: stops the estimation; Z0 stays as it was.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void retranslate();
    void applyColours();
    void loadFromState();

    void showProgress();
    void finishEstimation(Outcome<DatumSearch> outcome);
    void confirm();
    void stopWorker();

    DatumWindowInputs m_inputs;
    WindowServices m_services;
    HelpKey* m_helpKey = nullptr;

    QFrame* m_choiceFrame = nullptr;
    QFrame* m_progressFrame = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QWidget* m_progressPicture = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_lowestTimeLabel = nullptr;
    QRadioButton* m_keepOption = nullptr;
    QRadioButton* m_lowestOption = nullptr;
    QRadioButton* m_meanLowestOption = nullptr;
    QPushButton* m_confirmButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QTimer* m_startTimer = nullptr;
    QTimer* m_progressTimer = nullptr;

    bool m_activated = false;
    bool m_started = false;
    bool m_finished = false;
    bool m_closed = false;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_daysDone{0};
    std::optional<Outcome<DatumSearch>> m_result;
    std::optional<float> m_chosenZ0;
};

// Shows the window modally over `parent` (through services.run) and gives the Z0 to keep: the
// confirmed one, or the current Z0 of `inputs` when the window was closed.
float RunDatumEstimation(const DatumWindowInputs& inputs, const WindowServices& services,
                         QWidget* parent);

} // namespace zephrune
