/*
 * Builds the warning shown when the tide prediction method is switched, sums the amplitudes a
 * reduced constituent set leaves out, and ties the two method options to the application state.
 * PredictionMethodControls handles both user clicks and programmatic selection through the same
 * handlers. A choice that does not match the active port's constituent count (116 for simplified,
 * 21 for extended) must first be confirmed. The state's method is set and an input change is noted
 * only after that. The indicator blinks red and pink while the simplified method is chosen, shows
 * a steady colour for extended, and shows the window background when neither is chosen.
 */
#include "ports/prediction_method.h"

#include "data/app_state.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"

#include <QApplication>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zephrune {

// Adds the absolute amplitude of every constituent whose position is not in
// kTenConstituentPositions; for example, amplitudes -0.2 and 0.3 at two such positions give 0.5.
double extraConstituentAmplitudeSum(const ConstituentSet& constituents) {
    double sum = 0.0;
    for (int i = 0; i < kConstituentCount; ++i) {
        // Each of the kConstituentCount positions is looked up by a linear search of the
        // ten-position list.
        const bool oneOfTen =
            std::find(kTenConstituentPositions.begin(), kTenConstituentPositions.end(), i) !=
            kTenConstituentPositions.end();
        if (!oneOfTen) {
            // The absolute value keeps negative amplitudes from cancelling positive ones.
            sum += std::fabs(constituents.pairs[static_cast<std::size_t>(i)].amplitude);
        }
    }
    return sum;
}

// toSimplified picks the paragraphs written for leaving the 116-constituent method; the trimmed
// port name fills the first and last paragraphs.
QString methodSwitchWarning(bool toSimplified, const QString& portName, Language language) {
    const QString name = portName.trimmed();
    QStringList p;
    if (language == Language::French) {
        p << QStringLiteral("Vous êtes sur le point de modifier la méthode calcul de la marée pour "
                            "%1.")
                 .arg(name);
        if (toSimplified) {
            p << QStringLiteral("La méthode de calcul recommandée ici fait appel à 116 ondes "
                                "élémentaires.")
              << QStringLiteral("Le choix de la méthode simplifiée va affecter la précision des "
                                "calculs. Ne faite cela que si :")
              << QStringLiteral("- Vous souhaitez créer un nouveau port en n'utilisant que 21 "
                                "ondes élémentaires.")
              << QStringLiteral("- Vous souhaitez extraire 21 ondes élémentaires à partir d'une "
                                "série d'observations de la marée.")
              << QStringLiteral("- Vous souhaitez éditer %1 en n'utilisant qu'un nombre réduit "
                                "d'ondes élémentaires, en ce cas vous perdrez les informations "
                                "pour toutes les ondes élémentaires, à l'exceptions de Sa, K1, "
                                "O1, Q1, M2, N2, S2, MN4, M4 et MS4.")
                     .arg(name);
        } else {
            p << QStringLiteral("La méthode de calcul recommandée ici fait appel à 21 ondes "
                                "élémentaires.")
              << QStringLiteral("Le choix de la méthode étendue va affecter la précision des "
                                "calculs. Ne faite cela que si :")
              << QStringLiteral("- Vous souhaitez créer un nouveau port.")
              << QStringLiteral("- Vous souhaitez extraire 116 ondes élémentaires à partir d'une "
                                "série d'observations de la marée.")
              << QStringLiteral("- Vous souhaitez éditer %1 en définissant plus d'ondes "
                                "élémentaires.")
                     .arg(name);
        }
    } else {
        p << QStringLiteral("You are about to change the tide calculation method for %1.")
                 .arg(name);
        if (toSimplified) {
            p << QStringLiteral("The calculation method recommended here uses 116 harmonic "
                                "constituents.")
              << QStringLiteral("Choosing the simplified method will affect the accuracy of the "
                                "calculations. Do this only if :")
              << QStringLiteral("- You want to create a new station by using 21 harmonic "
                                "constituents")
              << QStringLiteral("- You want to extract 21 harmonic constituents from a series of "
                                "water height observations.")
              << QStringLiteral("- You want to edit %1 by using only a reduced number of harmonic "
                                "constituents, in this case you will lose information for all "
                                "harmonic constituents, except Sa, K1, O1, Q1, M2, N2, S2, MN4, "
                                "M4 and MS4.")
                     .arg(name);
        } else {
            p << QStringLiteral("The calculation method recommended here uses 21 harmonic "
                                "constituents.")
              << QStringLiteral("Choosing another method will affect the accuracy of tide "
                                "prediction. Do this only if :")
              << QStringLiteral("- You want to create a new station by using 116 harmonic "
                                "constituents.")
              << QStringLiteral("- You want to extract 116 harmonic constituents from a series of "
                                "water height observations.")
              << QStringLiteral("- You want to edit %1 by using a larger set of harmonic "
                                "constituents.")
                     .arg(name);
        }
    }
    // Each paragraph is separated from the next by a blank line.
    return p.join(QStringLiteral("\n\n"));
}

// The blink timer is parented to this object and so lives as long as it does; the controls start
// with no method shown and neither option is checked here.
PredictionMethodControls::PredictionMethodControls(AppState& state, MessageService& messages,
                                                   QRadioButton* simplifiedOption,
                                                   QRadioButton* extendedOption, QWidget* indicator,
                                                   QObject* parent)
    : QObject(parent), m_state(state), m_messages(messages), m_simplifiedOption(simplifiedOption),
      m_extendedOption(extendedOption), m_indicator(indicator), m_blinkTimer(new QTimer(this)) {
    m_blinkTimer->setObjectName(QStringLiteral("Timer2"));
    m_blinkTimer->setInterval(500);
    connect(m_blinkTimer, &QTimer::timeout, this, &PredictionMethodControls::blinkTick);
    // Handlers hang on clicked, which setChecked does not emit, so only user clicks reach them
    // this way; programmatic choices go through selectSimplified and selectExtended.
    connect(m_simplifiedOption, &QRadioButton::clicked, this, [this] { onSimplifiedChosen(); });
    connect(m_extendedOption, &QRadioButton::clicked, this, [this] { onExtendedChosen(); });
    showNoMethod();
}

// Checks the option silently and then runs the click handler, so the confirmation question can
// still appear.
void PredictionMethodControls::selectSimplified() {
    setChecked(m_simplifiedOption);
    onSimplifiedChosen();
}

void PredictionMethodControls::selectExtended() {
    setChecked(m_extendedOption);
    onExtendedChosen();
}

// Both options are blocked so that their toggled signals stay silent, and the other option is
// unchecked explicitly.
void PredictionMethodControls::setChecked(QRadioButton* option) {
    const QSignalBlocker block4(m_simplifiedOption);
    const QSignalBlocker block5(m_extendedOption);
    option->setChecked(true);
    (option == m_simplifiedOption ? m_extendedOption : m_simplifiedOption)->setChecked(false);
}

// Leaves m_state.predictionMethod as it was; only the options and the indicator are reset.
void PredictionMethodControls::clearMethod() {
    for (QRadioButton* option : {m_simplifiedOption, m_extendedOption}) {
        const QSignalBlocker blocker(option);
        // An exclusive option cannot be cleared while it is exclusive.
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
    showNoMethod();
    m_blinkTimer->stop();
}

// Beeps, then asks with Cancel as the default answer; the switch goes ahead only when OK is
// chosen.
bool PredictionMethodControls::confirmSwitch(bool toSimplified) {
    QApplication::beep();
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = methodSwitchWarning(
        toSimplified, QString::fromStdString(m_state.activePort.port.name), m_state.language);
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::OkCancel;
    request.defaultAnswer = MessageAnswer::Cancel;
    request.helpTopic = kHelpTopicMethodSwitch;
    return m_messages.show(request) == MessageAnswer::Ok;
}

void PredictionMethodControls::onSimplifiedChosen() {
    // For example, a 116-constituent port where the user cancels: selectExtended checks extended
    // and runs onExtendedChosen, which asks nothing for 116, so the state ends Extended and the
    // change is still noted. Ports with any other count are never asked.
    if (m_state.activePort.constituentCount == 116 && !confirmSwitch(true)) {
        selectExtended();
        return;
    }
    // The first colour change comes at the first tick, 500 ms later.
    m_blinkTimer->start();
    m_state.predictionMethod = PredictionMethod::Simplified;
    noteMethodChange();
}

void PredictionMethodControls::onExtendedChosen() {
    // Mirror of the simplified case: only a 21-constituent port asks, and a refusal reverts to
    // simplified without a second question.
    if (m_state.activePort.constituentCount == 21 && !confirmSwitch(false)) {
        selectSimplified();
        return;
    }
    m_blinkTimer->stop();
    setIndicator(kExtendedColour);
    m_state.predictionMethod = PredictionMethod::Extended;
    noteMethodChange();
}

// Called after every accepted choice, including the choice made when a refusal reverts the option.
void PredictionMethodControls::noteMethodChange() {
    m_state.inputChanges.note(InputChange::Method);
}

// Extended alone gives the steady colour and stops; any other checked state toggles the blink; no
// checked option restores the background and stops.
void PredictionMethodControls::blinkTick() {
    if (m_extendedOption->isChecked() && !m_simplifiedOption->isChecked()) {
        setIndicator(kExtendedColour);
        m_blinkTimer->stop();
    } else if (m_simplifiedOption->isChecked() || m_extendedOption->isChecked()) {
        // Anything other than red, including the invalid colour left by showNoMethod or the
        // extended colour, turns red first.
        setIndicator(m_indicatorColour == kBlinkRed ? kBlinkPink : kBlinkRed);
    } else {
        showNoMethod();
        m_blinkTimer->stop();
    }
}

// True from a simplified choice until an extended choice, clearMethod, or a tick that finds the
// blink no longer needed.
bool PredictionMethodControls::blinking() const {
    return m_blinkTimer->isActive();
}

// Re-applies only the steady extended colour so that it switches between the day and night
// variants with the current preference; a blinking or empty indicator is left as it is.
void PredictionMethodControls::applyColours() {
    if (m_indicatorColour == kExtendedColour || m_indicatorColour == kNightExtendedColour) {
        setIndicator(kExtendedColour);
    }
}

void PredictionMethodControls::showNoMethod() {
    // No colour of its own: the window's background shows through, in the scheme in force.
    m_indicatorColour = QColor();
    // With auto-fill off, the palette colour set by setIndicator is no longer painted.
    m_indicator->setAutoFillBackground(false);
    m_indicator->update();
}

// Reports what is actually seen, which is the configured window background when no colour of its
// own is set.
QColor PredictionMethodControls::indicatorColour() const {
    return m_indicatorColour.isValid() ? m_indicatorColour : backgroundColour();
}

void PredictionMethodControls::setIndicator(const QColor& colour) {
    // Auto-fill is needed for the Window palette role to be painted behind the widget.
    m_indicator->setAutoFillBackground(true);
    // The steady extended-method colour is a dim amber in the night scheme.
    m_indicatorColour = colour == kExtendedColour && m_state.preferences.nightVision()
                            ? kNightExtendedColour
                            : colour;
    const QColor shown = m_indicatorColour;
    QPalette palette = m_indicator->palette();
    palette.setColor(QPalette::Window, shown);
    m_indicator->setPalette(palette);
}

// Colour keeps red in the low byte, green in the next, and blue in the third; for example,
// 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
QColor PredictionMethodControls::backgroundColour() const {
    const Colour rgb = m_state.colours[ColourEntry::WindowBackground];
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace zephrune
