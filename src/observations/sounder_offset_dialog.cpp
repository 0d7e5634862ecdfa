/*
 * Sets the offset of the echo sounder or of the tide-gauge sounder, chosen by `SounderOffsetKind`.
 * A reading through `DepthSource` gives the depth below the transducer and any DPT offset; the
 * user sets the true depth on a scroll bar counted in hundredths of the display unit, and the
 * recommended offset is the true depth minus the measured depth. `readAtOpening` seeds the true
 * depth from the first reading, `readSounder` only refreshes the readings, and each bar move goes
 * through `update` to `showTrueDepth`, which recomputes the pending offset and enables Save only
 * while a depth is held. Save writes that offset into the preferences field of the kind and saves
 * the settings.
 */
#include "observations/sounder_offset_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "data/app_state.h"
#include "engine/height_list.h"
#include "engine/height_unit.h"
#include "engine/sounder_texts.h"
#include "platform/depth_source.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/controls.h"
#include "ui/settings_save.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

namespace zephrune {

namespace {
namespace sounder_offset_dialog {

constexpr int kHelpTopic = kHelpTopicSounderOffset;
constexpr int kMessageHelpTopic = kHelpTopicEchoSounder;

// Each pair holds the French and the English text; `in(language)` picks one.
constexpr TextPair kTitle = {"Offset du sondeur", "Echo-Sounder Offset"};
constexpr TextPair kRead = {"&Lire les données du sondeur", "&Read Echo-Sounder Data"};
constexpr TextPair kSave = {"&Enregistrer l'offset", "&Save new Offset"};
constexpr TextPair kCancel = {"&Annuler", "&Cancel"};
constexpr TextPair kReadingHeading = {"Données émises par le sondeur",
                                      "Data received from Echo-Sounder"};
constexpr TextPair kTrueDepthHeading = {"Profondeur vraie", "True Depth"};
constexpr TextPair kCurrentOffsetHeading = {"Valeur de l'offset actuellement retenue :",
                                            "Offset Value used by the Software :"};
constexpr TextPair kRecommendedHeading = {"Offset recommandé :", "Recommended Offset Value :"};
// By display unit: metres, feet, fathoms.
constexpr TextPair kDepthCaption[] = {
    {"Profondeur sous le transducteur (mètres) :", "Depth below Transducer (Meters) :"},
    {"Profondeur sous le transducteur (pieds) :", "Depth below Transducer (Feet) :"},
    {"Profondeur sous le transducteur (brasses) :", "Depth below Transducer (Fathoms) :"}};
// Rows follow `unitIndex`: metres, feet, fathoms.
constexpr TextPair kOffsetCaption[] = {{"Offset (mètres) :", "Offset (Meters) :"},
                                       {"Offset (pieds) :", "Offset (Feet) :"},
                                       {"Offset (brasses) :", "Offset (Fathoms) :"}};
constexpr TextPair kTrueDepthCaption[] = {
    {"Profondeur vraie (mètres) :", "True Depth (Meters) :"},
    {"Profondeur vraie (pieds) :", "True Depth (Feet) :"},
    {"Profondeur vraie (brasses) :", "True Depth (Fathoms) :"}};
constexpr TextPair kReadTip = {"Cliquez ici pour lire les données du sondeur",
                               "Click here to read Echo-Sounder data"};
constexpr TextPair kSaveTip = {"Cliquez ici pour enregistrer l'offset et fermer la fenêtre",
                               "Click here to save Echo-Sounder Offset and close the window"};
constexpr TextPair kCancelTip = {
    "Cliquez ici pour fermer la fenêtre sans modifier l'offset enregistré",
    "Click here to close the window"};
constexpr TextPair kNoDataTitle = {"Réglage de l'offset du sondeur",
                                   "Echo-Sounder Offset Management"};
constexpr TextPair kNoData = {
    "Une erreur s'est produite lors de la lecture des données du sondeur\n\n"
    "Vérifiez que l'instrument est en marche et contrôlez les paramètres de la connexion NMEA.",
    "An error occurred when reading echo sounder data !\n\n"
    "Check this device and adjust NMEA connexion settings."};

// Gives the row of the caption tables for a unit factor; a factor that names no known height unit
// falls back to metres, row 0.
std::size_t unitIndex(float factor) {
    switch (heightUnitOf(factor).value_or(HeightUnit::Metres)) {
    case HeightUnit::Feet:
        return 1;
    case HeightUnit::Fathoms:
        return 2;
    case HeightUnit::Metres:
        break;
    }
    return 0;
}

} // namespace sounder_offset_dialog
} // namespace

SounderOffsetDialog::SounderOffsetDialog(SounderOffsetKind kind, AppState& state,
                                         WindowServices services, DepthSource& sounder,
                                         QWidget* parent)
    : QDialog(parent), m_kind(kind), m_state(state), m_services(std::move(services)),
      m_sounder(sounder), m_follower(state, *this, &SounderOffsetDialog::followProgram) {
    m_follower.follow();
    setObjectName(kind == SounderOffsetKind::EchoSounder ? QStringLiteral("Offset")
                                                         : QStringLiteral("OffsetMaregraphe"));
    buildUi();
    connectSignals();
    retranslate();
    applyColours();
    // `kOffsetNotSet` marks an offset never saved; the label then shows the no-value text instead
    // of a number.
    const float stored = storedOffset();
    if (stored != kOffsetNotSet) {
        setValue(
            m_currentOffsetLabel,
            QString::fromUtf8(OffsetValueText(stored, unit(), true, m_state.language).c_str()));
    } else {
        setNoValue(m_currentOffsetLabel);
    }
    setNoValue(m_depthLabel);
    setNoValue(m_sounderOffsetLabel);
    // With no depth yet, this shows the true depth of 0 and leaves Save disabled.
    showTrueDepth();
}

// Returned by reference, so `save` writes straight into the preference of this dialog's kind.
float& SounderOffsetDialog::storedOffset() {
    return m_kind == SounderOffsetKind::EchoSounder ? m_state.preferences.echoSounderOffset
                                                    : m_state.preferences.tideGaugeSounderOffset;
}

void SounderOffsetDialog::followProgram(const FollowStep& step) {
    m_shown.follow(step);
}

float SounderOffsetDialog::unit() const {
    // The factor shown is used only when it names a known height unit; otherwise 1, the metres
    // factor, keeps `update` and the texts in metres.
    return heightUnitOf(m_shown.unit()) ? m_shown.unit() : 1.0F;
}

void SounderOffsetDialog::buildUi() {
    setFixedSize(twipsRect(0, 0, 6615, 7800).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(windowFont());
    const QFont titleFont = windowFont(12, true, true);
    const QFont valueFont = windowFont(9.75, true);
    auto frame = [this](int number, int top, int height) {
        return addFrame(this, QStringLiteral("Frame%1").arg(number),
                        twipsRect(120, top, 6375, height));
    };
    auto heading = [&titleFont](QFrame* parent, int number) {
        return addLabel(parent, QStringLiteral("Label%1").arg(number), twipsRect(60, 90, 6255, 375),
                        titleFont, Qt::AlignCenter);
    };
    // A caption on the left and its value on the right, at `top`.
    auto caption = [](QFrame* parent, int number, int top) {
        return addLabel(parent, QStringLiteral("Label%1").arg(number),
                        twipsRect(120, top, 3975, 375));
    };
    auto value = [&valueFont](QFrame* parent, int number, int top) {
        return addLabel(parent, QStringLiteral("Label%1").arg(number),
                        twipsRect(4200, top, 1995, 375), valueFont, Qt::AlignCenter);
    };
    m_readingFrame = frame(1, 120, 2295);
    m_readingHeadingLabel = heading(m_readingFrame, 4);
    m_depthCaptionLabel = caption(m_readingFrame, 1, 600);
    m_depthLabel = value(m_readingFrame, 2, 600);
    m_sounderOffsetCaptionLabel = caption(m_readingFrame, 3, 1080);
    m_sounderOffsetLabel = value(m_readingFrame, 5, 1080);
    m_readButton =
        addCommand(m_readingFrame, QStringLiteral("Command1"), twipsRect(1440, 1620, 3495, 495));
    m_trueDepthFrame = frame(2, 2520, 1815);
    m_trueDepthHeadingLabel = heading(m_trueDepthFrame, 6);
    m_trueDepthCaptionLabel = caption(m_trueDepthFrame, 7, 600);
    m_trueDepthLabel = value(m_trueDepthFrame, 8, 600);
    // The bar's value is the true depth in hundredths of the display unit: a single step is one
    // hundredth, a page step ten.
    m_trueDepthBar = addScrollBar(m_trueDepthFrame, QStringLiteral("HScroll1"),
                                  twipsRect(120, 1140, 6075, 375), Qt::Horizontal);
    m_trueDepthBar->setSingleStep(1);
    m_trueDepthBar->setPageStep(10);
    m_trueDepthBar->setRange(0, OffsetScaleMaximum(unit()));
    m_currentOffsetFrame = frame(3, 4440, 1095);
    m_currentOffsetHeadingLabel = heading(m_currentOffsetFrame, 9);
    m_currentOffsetCaptionLabel = caption(m_currentOffsetFrame, 10, 600);
    m_currentOffsetLabel = value(m_currentOffsetFrame, 11, 600);
    m_recommendedFrame = frame(4, 5640, 1095);
    m_recommendedHeadingLabel = heading(m_recommendedFrame, 12);
    m_recommendedCaptionLabel = caption(m_recommendedFrame, 13, 600);
    m_recommendedLabel = value(m_recommendedFrame, 14, 600);
    m_buttonFrame = frame(5, 6840, 840);
    m_saveButton =
        addCommand(m_buttonFrame, QStringLiteral("Command2"), twipsRect(240, 180, 2895, 495));
    m_cancelButton =
        addCommand(m_buttonFrame, QStringLiteral("Command3"), twipsRect(3240, 180, 2895, 495));
    clearDefaultButtons(this);
    new HelpKey(this, m_services.help, sounder_offset_dialog::kHelpTopic);
}

void SounderOffsetDialog::connectSignals() {
    connect(m_readButton, &QPushButton::clicked, this, &SounderOffsetDialog::readSounder);
    connect(m_saveButton, &QPushButton::clicked, this, &SounderOffsetDialog::save);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Every bar move, by the user or by code not blocked, replaces the true depth with the bar's
    // rounded value.
    connect(m_trueDepthBar, &QScrollBar::valueChanged, this, &SounderOffsetDialog::update);
}

void SounderOffsetDialog::retranslate() {
    const Language language = m_state.language;
    // `u` picks the caption row of the current unit for the depth, offset and true-depth captions.
    const std::size_t u = sounder_offset_dialog::unitIndex(unit());
    setWindowTitle(sounder_offset_dialog::kTitle.in(language));
    m_readButton->setText(sounder_offset_dialog::kRead.in(language));
    m_saveButton->setText(sounder_offset_dialog::kSave.in(language));
    m_cancelButton->setText(sounder_offset_dialog::kCancel.in(language));
    m_readingHeadingLabel->setText(sounder_offset_dialog::kReadingHeading.in(language));
    m_trueDepthHeadingLabel->setText(sounder_offset_dialog::kTrueDepthHeading.in(language));
    m_currentOffsetHeadingLabel->setText(sounder_offset_dialog::kCurrentOffsetHeading.in(language));
    m_recommendedHeadingLabel->setText(sounder_offset_dialog::kRecommendedHeading.in(language));
    m_depthCaptionLabel->setText(sounder_offset_dialog::kDepthCaption[u].in(language));
    // The sounder's DPT offset, the offset in use and the recommended offset share one caption.
    for (QLabel* label :
         {m_sounderOffsetCaptionLabel, m_currentOffsetCaptionLabel, m_recommendedCaptionLabel}) {
        label->setText(sounder_offset_dialog::kOffsetCaption[u].in(language));
    }
    m_trueDepthCaptionLabel->setText(sounder_offset_dialog::kTrueDepthCaption[u].in(language));
    // With tips turned off, the tips are set empty so earlier ones do not linger.
    const bool on = m_state.preferences.toolTipsOn;
    m_readButton->setToolTip(on ? sounder_offset_dialog::kReadTip.in(language) : QString());
    m_saveButton->setToolTip(on ? sounder_offset_dialog::kSaveTip.in(language) : QString());
    m_cancelButton->setToolTip(on ? sounder_offset_dialog::kCancelTip.in(language) : QString());
}

void SounderOffsetDialog::applyColours() {
    paintDialog(this, m_state.colours);
    for (QFrame* frame : {m_readingFrame, m_trueDepthFrame, m_currentOffsetFrame,
                          m_recommendedFrame, m_buttonFrame}) {
        paintControl(frame, toQColor(m_state.colours[ColourEntry::WindowBackground]),
                     toQColor(m_state.colours[ColourEntry::Text]));
    }
    for (QPushButton* button : {m_readButton, m_saveButton, m_cancelButton}) {
        paintCommand(button, toQColor(m_state.colours[ColourEntry::CommandBackground]),
                     toQColor(m_state.colours[ColourEntry::Text]),
                     m_state.preferences.nightVision());
    }
}

// The on-indicator colour marks a label that shows a read or computed value; `setNoValue` uses the
// off colour and the no-value text.
void SounderOffsetDialog::setValue(QLabel* label, const QString& text) {
    styleBorderedControl(label, toQColor(m_state.colours[ColourEntry::IndicatorOn]),
                         toQColor(m_state.colours[ColourEntry::Text]),
                         m_state.preferences.nightVision());
    label->setText(text);
}

void SounderOffsetDialog::setNoValue(QLabel* label) {
    styleBorderedControl(label, toQColor(m_state.colours[ColourEntry::IndicatorOff]),
                         toQColor(m_state.colours[ColourEntry::Text]),
                         m_state.preferences.nightVision());
    label->setText(QString::fromLatin1(kNoSounderValue));
}

// The wait cursor is scoped so that it is gone before any message of `showReading` appears;
// `readDepth` runs a nested loop until the reading ends.
void SounderOffsetDialog::readAtOpening() {
    {
        WaitCursor busy;
        m_depth = m_sounder.readDepth(this);
        m_dptOffset = m_sounder.lastDptOffset();
    }
    if (programEndBegun()) {
        return; // the end ended the reading: nothing is told
    }
    showReading(true);
}

void SounderOffsetDialog::readSounder() {
    {
        WaitCursor busy;
        m_depth = m_sounder.readDepth(this);
        m_dptOffset = m_sounder.lastDptOffset();
    }
    if (programEndBegun()) {
        return; // the end ended the reading: nothing is told
    }
    showReading(false);
}

void SounderOffsetDialog::showReading(bool atOpening) {
    const Language language = m_state.language;
    // No depth: the user is told, and the depth shows the no-value text; the DPT offset below is
    // shown on its own, since it may have come without a depth.
    if (!m_depth) {
        MessageRequest request;
        request.title = sounder_offset_dialog::kNoDataTitle.in(language);
        request.text = sounder_offset_dialog::kNoData.in(language);
        request.helpTopic = sounder_offset_dialog::kMessageHelpTopic;
        m_services.messages.show(request);
        setNoValue(m_depthLabel);
    } else {
        setValue(m_depthLabel,
                 QString::fromUtf8(OffsetValueText(*m_depth, unit(), false, language).c_str()));
    }
    if (m_dptOffset) {
        setValue(m_sounderOffsetLabel,
                 QString::fromUtf8(OffsetValueText(*m_dptOffset, unit(), true, language).c_str()));
    } else {
        setNoValue(m_sounderOffsetLabel);
    }
    if (atOpening) {
        // The true depth is the one the sounder measured, held in metres as measured: the bar
        // only shows it to the hundredth of the unit, and changes it when the user moves it.
        m_trueDepth = m_depth ? *m_depth + m_dptOffset.value_or(0.0F) : 0.0F;
        // Blocked so that setting the bar does not call `update`, which would replace the exact
        // true depth with the bar's rounded hundredths.
        const QSignalBlocker blocker(m_trueDepthBar);
        m_trueDepthBar->setValue(HundredthsOfUnit(m_trueDepth, unit()));
        showTrueDepth();
    } else if (m_depth) {
        showTrueDepth();
    }
}

void SounderOffsetDialog::update(int hundredths) {
    // Hundredths back to metres: in metres (factor 1) a bar value of 1250 gives 12.5.
    m_trueDepth = hundredths / 100.0 * unit();
    showTrueDepth();
}

void SounderOffsetDialog::showTrueDepth() {
    const Language language = m_state.language;
    const long shown = ShownSignedHundredths(static_cast<float>(m_trueDepth), unit());
    m_trueDepthLabel->setText(QString::fromUtf8(
        HundredthsText(static_cast<int>(std::min<long>(shown, INT_MAX)), unit(), language)
            .c_str()));
    styleBorderedControl(m_trueDepthLabel, toQColor(m_state.colours[ColourEntry::IndicatorOn]),
                         toQColor(m_state.colours[ColourEntry::Text]),
                         m_state.preferences.nightVision());
    // Without a measured depth there is nothing to subtract: the pending offset is cleared and
    // Save disabled.
    if (!m_depth) {
        setNoValue(m_recommendedLabel);
        m_saveButton->setEnabled(false);
        m_pending.reset();
        return;
    }
    // Negative when the true depth set is less than the depth measured below the transducer.
    m_pending = static_cast<float>(m_trueDepth - *m_depth);
    setValue(m_recommendedLabel,
             QString::fromUtf8(OffsetValueText(*m_pending, unit(), true, language).c_str()));
    m_saveButton->setEnabled(true);
}

void SounderOffsetDialog::save() {
    // Save is pressed only while it is enabled, when a pending offset exists; the guard keeps the
    // stored offset unchanged otherwise.
    if (!m_pending) {
        return;
    }
    storedOffset() = *m_pending;
    m_saved = true;
    // The offset is already in the preferences before the save is tried; `EveryFailure` has each
    // failure reported to the user before the dialog is accepted.
    saveSettingsOrTell(m_state, m_services.messages, SaveNotice::EveryFailure);
    accept();
}

} // namespace zephrune
