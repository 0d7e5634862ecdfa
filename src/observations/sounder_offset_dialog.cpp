#include "observations/sounder_offset_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "data/app_state.h"
#include "engine/height_unit.h"
#include "engine/sounder_texts.h"
#include "platform/depth_source.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "ui/controls.h"
#include "ui/settings_save.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

namespace zephrune {

namespace {

constexpr int kHelpTopic = kHelpTopicSounderOffset;
constexpr int kMessageHelpTopic = kHelpTopicEchoSounder;

constexpr TextPair kTitle = {"Offset du sondeur", "Echo-Sounder Offset"};
constexpr TextPair kCommand1 = {"&Lire les données du sondeur", "&Read Echo-Sounder Data"};
constexpr TextPair kCommand2 = {"&Enregistrer l'offset", "&Save new Offset"};
constexpr TextPair kCommand3 = {"&Annuler", "&Cancel"};
constexpr TextPair kLabel4 = {"Données émises par le sondeur", "Data received from Echo-Sounder"};
constexpr TextPair kLabel6 = {"Profondeur vraie", "True Depth"};
constexpr TextPair kLabel9 = {"Valeur de l'offset actuellement retenue :",
                              "Offset Value used by the Software :"};
constexpr TextPair kLabel12 = {"Offset recommandé :", "Recommended Offset Value :"};
// By display unit: metres, feet, fathoms.
constexpr TextPair kLabel1[] = {
    {"Profondeur sous le transducteur (mètres) :", "Depth below Transducer (Meters) :"},
    {"Profondeur sous le transducteur (pieds) :", "Depth below Transducer (Feet) :"},
    {"Profondeur sous le transducteur (brasses) :", "Depth below Transducer (Fathoms) :"}};
constexpr TextPair kOffsetCaption[] = {{"Offset (mètres) :", "Offset (Meters) :"},
                                       {"Offset (pieds) :", "Offset (Feet) :"},
                                       {"Offset (brasses) :", "Offset (Fathoms) :"}};
constexpr TextPair kLabel7[] = {{"Profondeur vraie (mètres) :", "True Depth (Meters) :"},
                                {"Profondeur vraie (pieds) :", "True Depth (Feet) :"},
                                {"Profondeur vraie (brasses) :", "True Depth (Fathoms) :"}};
constexpr TextPair kTipCommand1 = {"Cliquez ici pour lire les données du sondeur",
                                   "Click here to read Echo-Sounder data"};
constexpr TextPair kTipCommand2 = {"Cliquez ici pour enregistrer l'offset et fermer la fenêtre",
                                   "Click here to save Echo-Sounder Offset and close the window"};
constexpr TextPair kTipCommand3 = {
    "Cliquez ici pour fermer la fenêtre sans modifier l'offset enregistré",
    "Click here to close the window"};
constexpr TextPair kNoDataTitle = {"Réglage de l'offset du sondeur",
                                   "Echo-Sounder Offset Management"};
constexpr TextPair kNoData = {
    "Une erreur s'est produite lors de la lecture des données du sondeur\n\n"
    "Vérifiez que l'instrument est en marche et contrôlez les paramètres de la connexion NMEA.",
    "An error occurred when reading echo sounder data !\n\n"
    "Check this device and adjust NMEA connexion settings."};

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

} // namespace

SounderOffsetDialog::SounderOffsetDialog(SounderOffsetKind kind, AppState& state,
                                         WindowServices services, DepthSource& sounder,
                                         QWidget* parent)
    : QDialog(parent), m_kind(kind), m_state(state), m_services(std::move(services)),
      m_sounder(sounder) {
    setObjectName(kind == SounderOffsetKind::EchoSounder ? QStringLiteral("Offset")
                                                         : QStringLiteral("OffsetMaregraphe"));
    buildUi();
    connectSignals();
    retranslate();
    applyColours();
    const float stored = storedOffset();
    if (stored != kOffsetNotSet) {
        setValue(
            m_labels[11],
            QString::fromUtf8(OffsetValueText(stored, unit(), true, m_state.language).c_str()));
    } else {
        setNoValue(m_labels[11]);
    }
    setNoValue(m_labels[2]);
    setNoValue(m_labels[5]);
    update(0);
}

float SounderOffsetDialog::unit() const {
    const float factor = m_state.preferences.heightUnitFactor;
    return heightUnitOf(factor) ? factor : 1.0F;
}

float& SounderOffsetDialog::storedOffset() {
    return m_kind == SounderOffsetKind::EchoSounder ? m_state.preferences.echoSounderOffset
                                                    : m_state.preferences.tideGaugeSounderOffset;
}

void SounderOffsetDialog::buildUi() {
    setFixedSize(twipsRect(0, 0, 6615, 7800).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(windowFont());
    const QFont titleFont = windowFont(12, true, true);
    const QFont valueFont = windowFont(9.75, true);
    auto frame = [this](int number, int top, int height) {
        m_frames[static_cast<std::size_t>(number)] = addFrame(
            this, QStringLiteral("Frame%1").arg(number), twipsRect(120, top, 6375, height));
        return m_frames[static_cast<std::size_t>(number)];
    };
    auto title = [this, &titleFont](QFrame* parent, int number) {
        m_labels[static_cast<std::size_t>(number)] =
            addLabel(parent, QStringLiteral("Label%1").arg(number), twipsRect(60, 90, 6255, 375),
                     titleFont, Qt::AlignCenter);
    };
    auto pair = [this, &valueFont](QFrame* parent, int caption, int value, int top) {
        m_labels[static_cast<std::size_t>(caption)] = addLabel(
            parent, QStringLiteral("Label%1").arg(caption), twipsRect(120, top, 3975, 375));
        m_labels[static_cast<std::size_t>(value)] =
            addLabel(parent, QStringLiteral("Label%1").arg(value), twipsRect(4200, top, 1995, 375),
                     valueFont, Qt::AlignCenter);
    };
    QFrame* f1 = frame(1, 120, 2295);
    title(f1, 4);
    pair(f1, 1, 2, 600);
    pair(f1, 3, 5, 1080);
    m_commands[1] = addCommand(f1, QStringLiteral("Command1"), twipsRect(1440, 1620, 3495, 495));
    QFrame* f2 = frame(2, 2520, 1815);
    title(f2, 6);
    pair(f2, 7, 8, 600);
    m_scroll = addScrollBar(f2, QStringLiteral("HScroll1"), twipsRect(120, 1140, 6075, 375),
                            Qt::Horizontal);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(10);
    m_scroll->setRange(0, OffsetScaleMaximum(unit()));
    QFrame* f3 = frame(3, 4440, 1095);
    title(f3, 9);
    pair(f3, 10, 11, 600);
    QFrame* f4 = frame(4, 5640, 1095);
    title(f4, 12);
    pair(f4, 13, 14, 600);
    QFrame* f5 = frame(5, 6840, 840);
    m_commands[2] = addCommand(f5, QStringLiteral("Command2"), twipsRect(240, 180, 2895, 495));
    m_commands[3] = addCommand(f5, QStringLiteral("Command3"), twipsRect(3240, 180, 2895, 495));
    clearDefaultButtons(this);
    new HelpKey(this, m_services.help, kHelpTopic);
}

void SounderOffsetDialog::connectSignals() {
    connect(m_commands[1], &QPushButton::clicked, this, &SounderOffsetDialog::readSounder);
    connect(m_commands[2], &QPushButton::clicked, this, &SounderOffsetDialog::save);
    connect(m_commands[3], &QPushButton::clicked, this, &QDialog::reject);
    connect(m_scroll, &QScrollBar::valueChanged, this, &SounderOffsetDialog::update);
}

void SounderOffsetDialog::retranslate() {
    const Language language = m_state.language;
    const std::size_t u = unitIndex(unit());
    setWindowTitle(kTitle.in(language));
    m_commands[1]->setText(kCommand1.in(language));
    m_commands[2]->setText(kCommand2.in(language));
    m_commands[3]->setText(kCommand3.in(language));
    m_labels[4]->setText(kLabel4.in(language));
    m_labels[6]->setText(kLabel6.in(language));
    m_labels[9]->setText(kLabel9.in(language));
    m_labels[12]->setText(kLabel12.in(language));
    m_labels[1]->setText(kLabel1[u].in(language));
    for (const int label : {3, 10, 13}) {
        m_labels[static_cast<std::size_t>(label)]->setText(kOffsetCaption[u].in(language));
    }
    m_labels[7]->setText(kLabel7[u].in(language));
    const bool on = m_state.preferences.toolTipsOn;
    m_commands[1]->setToolTip(on ? kTipCommand1.in(language) : QString());
    m_commands[2]->setToolTip(on ? kTipCommand2.in(language) : QString());
    m_commands[3]->setToolTip(on ? kTipCommand3.in(language) : QString());
}

void SounderOffsetDialog::applyColours() {
    paintDialog(this, m_state.colours);
    for (QFrame* frame : m_frames) {
        if (frame != nullptr) {
            paintControl(frame, toQColor(m_state.colours[50]), toQColor(m_state.colours[52]));
        }
    }
    for (QPushButton* command : m_commands) {
        if (command != nullptr) {
            paintCommand(command, toQColor(m_state.colours[51]), toQColor(m_state.colours[52]));
        }
    }
}

void SounderOffsetDialog::setValue(QLabel* label, const QString& text) {
    styleControl(label, toQColor(m_state.colours[59]), toQColor(m_state.colours[52]), true);
    label->setText(text);
}

void SounderOffsetDialog::setNoValue(QLabel* label) {
    styleControl(label, toQColor(m_state.colours[61]), toQColor(m_state.colours[52]), true);
    label->setText(QString::fromLatin1(kNoSounderValue));
}

void SounderOffsetDialog::readAtOpening() {
    {
        WaitCursor busy;
        m_depth = m_sounder.readDepth(this);
        m_dptOffset = m_sounder.lastDptOffset();
    }
    showReading(true);
}

void SounderOffsetDialog::readSounder() {
    {
        WaitCursor busy;
        m_depth = m_sounder.readDepth(this);
        m_dptOffset = m_sounder.lastDptOffset();
    }
    showReading(false);
}

void SounderOffsetDialog::showReading(bool atOpening) {
    const Language language = m_state.language;
    if (!m_depth) {
        MessageRequest request;
        request.title = kNoDataTitle.in(language);
        request.text = kNoData.in(language);
        request.helpTopic = kMessageHelpTopic;
        m_services.messages.show(request);
        setNoValue(m_labels[2]);
    } else {
        setValue(m_labels[2],
                 QString::fromUtf8(OffsetValueText(*m_depth, unit(), false, language).c_str()));
    }
    if (m_dptOffset) {
        setValue(m_labels[5],
                 QString::fromUtf8(OffsetValueText(*m_dptOffset, unit(), true, language).c_str()));
    } else {
        setNoValue(m_labels[5]);
    }
    if (atOpening) {
        const float trueDepth = m_depth ? *m_depth + m_dptOffset.value_or(0.0F) : 0.0F;
        const int hundredths = HundredthsOfUnit(trueDepth, unit());
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setValue(hundredths);
        update(m_scroll->value());
    } else if (m_depth) {
        update(m_scroll->value());
    }
}

void SounderOffsetDialog::update(int hundredths) {
    const Language language = m_state.language;
    m_labels[8]->setText(QString::fromUtf8(HundredthsText(hundredths, unit(), language).c_str()));
    styleControl(m_labels[8], toQColor(m_state.colours[59]), toQColor(m_state.colours[52]), true);
    if (!m_depth) {
        setNoValue(m_labels[14]);
        m_commands[2]->setEnabled(false);
        m_pending.reset();
        return;
    }
    m_pending = RecommendedOffset(hundredths, unit(), *m_depth);
    setValue(m_labels[14],
             QString::fromUtf8(OffsetValueText(*m_pending, unit(), true, language).c_str()));
    m_commands[2]->setEnabled(true);
}

void SounderOffsetDialog::save() {
    if (!m_pending) {
        return;
    }
    storedOffset() = *m_pending;
    m_saved = true;
    saveSettingsOrTell(m_state, m_services.messages, SaveNotice::EveryFailure);
    accept();
}

} // namespace zephrune
