#pragma once

#include "engine/language.h"
#include "engine/port_types.h"

#include <QColor>
#include <QObject>
#include <QString>

class QRadioButton;
class QTimer;
class QWidget;

namespace zephrune {

struct AppState;
class MessageService;

// The sum of the absolute amplitudes of the 106 constituents outside the ten of the simplified
// method; not 0 means the port calls for the extended method.
double extraConstituentAmplitudeSum(const ConstituentSet& constituents);

// The confirmation asked before switching a port away from the method its data call for:
// `toSimplified` is the simplified-method warning, else the extended-method one. Paragraphs are
// separated by an empty line; `portName` is shown trimmed.
QString methodSwitchWarning(bool toSimplified, const QString& portName, Language language);

// The prediction-method options of the main window: `Option4` (simplified, 21 constituents) and
// `Option5` (extended, 116), and the `MethodIndicator` square `Picture10`, green while the
// extended method is in use and blinking red and pink every 500 ms (`Timer2`) while the
// simplified method is. Switching away from what the port's data call for
// (`ActivePortState::constituentCount`) asks first; Cancel restores the other option.
class PredictionMethodControls : public QObject {
    Q_OBJECT
public:
    static inline const QColor kExtendedColour = QColor(0, 255, 0);
    static inline const QColor kNightExtendedColour = QColor(190, 90, 0); // night vision
    static inline const QColor kBlinkRed = QColor(255, 0, 0);
    static inline const QColor kBlinkPink = QColor(255, 125, 125);

    PredictionMethodControls(AppState& state, MessageService& messages,
                             QRadioButton* simplifiedOption, QRadioButton* extendedOption,
                             QWidget* indicator, QObject* parent = nullptr);

    // Selects an option as a click does, running its handling.
    void selectSimplified();
    void selectExtended();
    // The no-method state: both options clear (no handling runs), the indicator in the window's
    // background colour, the blink stopped.
    void clearMethod();
    // One tick of the blink timer (`Timer2`).
    void blinkTick();
    // Paints the indicator again in the colours of the scheme in force (after a day and night
    // switch).
    void applyColours();

    // The indicator's colour; with no method, the window's background of the scheme in force.
    QColor indicatorColour() const;
    bool blinking() const;
    QTimer* blinkTimer() const { return m_blinkTimer; }

private:
    void onSimplifiedChosen();
    void onExtendedChosen();
    bool confirmSwitch(bool toSimplified);
    void setChecked(QRadioButton* option);
    void setIndicator(const QColor& colour);
    void showNoMethod();
    QColor backgroundColour() const;
    void noteMethodChange();

    AppState& m_state;
    MessageService& m_messages;
    QRadioButton* m_simplifiedOption;
    QRadioButton* m_extendedOption;
    QWidget* m_indicator;
    QTimer* m_blinkTimer;
    QColor m_indicatorColour; // invalid with no method
};

} // namespace zephrune
