/*
 * A serial-port window for an echo sounder: the user picks a device and line settings, presses
 * Read, and a repeating timer drains the port, decodes the NMEA text with m_reader and shows the
 * raw text, eight decoded values, a transducer diagram, one indicator per sentence type and the
 * reader's messages. The window shares the line with SounderLink: it calls displayTakesPort before
 * opening, displayReleasesPort on every release, and passes each decode to displayRead. A
 * single-shot watchdog stops the reading after a stretch of empty polls, and a lost line stops it
 * at once. m_inTick keeps polls and second messages out while one of the window's modal messages
 * is open.
 */
#include "observations/sounder_display.h"

#include "platform/nested_loops.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "data/app_state.h"
#include "engine/sounder_texts.h"
#include "observations/sounder_link.h"
#include "observations/transducer_view.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

namespace zephrune {

namespace {
namespace sounder_display {

// HelpKey uses this topic for F1, and so does every message box, because showSerialMessage puts
// the same topic in each request.
constexpr int kHelpTopic = kHelpTopicEchoSounder;

// Each TextPair holds the French and the English text, and in(language) picks the one that
// m_state.language asks for.
constexpr TextPair kTitle = {" Paramétrages de la connectivité du sondeur et affichage des données",
                             " Echo Sounder. NMEA Settings and Data Displaying"};
constexpr TextPair kRead = {"&Lecture", "&Read"};
// One caption for both languages, shown whenever m_readingCaption is set.
constexpr const char* kStop = "&Stop";
constexpr TextPair kRefresh = {"&Actualiser", "&Update list"};
constexpr TextPair kDefaults = {"&Valeurs par défaut", "Reset to &Default"};
constexpr TextPair kClose = {"&Fermeture", "&Close"};

// The captions of the line settings lists: speed, parity, data bits, stop bits (Label1 to Label4).
constexpr TextPair kSettingCaptions[] = {{"Vitesse :", "Speed :"},
                                         {"Parité :", "Parity bit :"},
                                         {"Bits de donnée :", "Data bits :"},
                                         {"Bits d'arrêt :", "Stop bits :"}};
constexpr TextPair kSettingsHeading = {"Paramètres avancés", "Advanced Settings"};
constexpr TextPair kRawHeading = {"Hyperterminal", "Hyperterminal"};
constexpr TextPair kPortHeading = {"Port COM", "COM Port"};
constexpr TextPair kSentencesHeading = {"Trames décodées", "Valid NMEA Sentences"};
constexpr TextPair kMessagesHeading = {"Messages système", "System Informations"};
constexpr TextPair kDepthHeading = {"Profondeur sous le transducteur", "Depth below Transducer"};
// Above the true heading, the magnetic heading and the temperature (Label23 to Label25).
constexpr TextPair kValueHeadings[] = {{"Cap vrai", "True Heading"},
                                       {"Cap compas", "Magn. Heading"},
                                       {"Température", "Sea Temperature"}};
constexpr TextPair kSpeedHeading = {"Vitesse surface", "Speed over Water"};

// The display order must follow kSounderParities: settingChosen maps a chosen entry through
// kSounderParities.at(entry), and selectStoredSettings maps back with entryOf.
// fillParityAndStopBits hard-codes the count 5.
constexpr TextPair kParities[] = {{"Paire", "Even"},
                                  {"Marque", "Mark"},
                                  {"Aucune", "None"},
                                  {"Impaire", "Odd"},
                                  {"Espace", "Space"}};
// These follow kSounderStopBits in the same way, and fillParityAndStopBits hard-codes the count 3.
constexpr TextPair kStopBits[] = {{"1,0", "1.0"}, {"1,5", "1.5"}, {"2,0", "2.0"}};
// Entry i of the baud list stands for kSounderBaudRates[i], in both settingChosen and baudEntry.
constexpr const char* kBaudTexts[] = {"   1 200", "   2 400", "   4 800",
                                      "   9 600", " 19 200",  " 38 400"};

constexpr TextPair kDeviceTip = {"Sélectionnez ici le port COM que vous souhaitez ouvrir",
                                 "Select here the COM Port to open"};
// Speed, parity, data bits, stop bits.
constexpr TextPair kSettingTips[] = {
    {"Sélectionnez ici la vitesse de transmission en bauds", "Select here the baudrate"},
    {"Sélectionnez ici le bit de parité", "Select here the parity bit"},
    {"Sélectionnez ici le nombre de bits de donnée", "Select here the number of data bits"},
    {"Sélectionnez ici le bit d'arrêt", "Select here the stop bits"},
};
constexpr TextPair kTipRead = {"Cliquez ici pour lire les données à partir du port COM sélectionné",
                               "Click here to open the selected COM Port"};
constexpr TextPair kTipStop = {"Cliquez ici pour suspendre la lecture des données",
                               "Click here to close the selected COM Port"};
constexpr TextPair kRefreshTip = {"Cliquez ici pour mettre à jour la liste des ports COM",
                                  "Update the COM Port list"};
constexpr TextPair kDefaultsTip = {"Cliquez ici pour restaurer les paramètres avancés par défaut",
                                   "Reset advanced settings to default"};
constexpr TextPair kCloseTip = {"Cliquez ici pour fermer la fenêtre",
                                "Click here to close the window"};
// The status labels of the sentence types, by NmeaSentence: the form's label number and the
// label's cell in the frame's two-by-two grid (DBT and DPT above, VHW and MTW below).
struct SentenceLabel {
    // The number that goes into the object name "Label%1".
    int label;
    // The cell becomes twips in buildUi as x = 60 + column * 1110 and y = 420 + row * 480. VHW at
    // column 0, row 1, for example, lands at (60, 900).
    int column;
    int row;
};
// Entry k belongs to the sentence that statusSentence(k) returns, so the order here must follow
// NmeaSentence's values from 0.
constexpr std::array<SentenceLabel, kNmeaStatusSentences> kSentenceLabels = {{
    {9, 0, 0},  // DBT
    {10, 1, 0}, // DPT
    {12, 1, 1}, // MTW
    {11, 0, 1}, // VHW
}};
// A status label's tooltip, "%1" the sentence type: unavailable, available.
constexpr TextPair kTipStatus[2] = {{"Trame %1 non disponible", "%1 sentence unavailable"},
                                    {"Trame %1 correctement lue", "%1 sentence available"}};

// Casts an index to the enum. This works only because the status sentences are the enum's first
// kNmeaStatusSentences values.
NmeaSentence statusSentence(std::size_t k) {
    return static_cast<NmeaSentence>(k);
}

// The sentence type name is turned from Latin-1 into a label text such as "DBT", which is shown on
// the indicator and put into its tooltip.
QString sentenceTypeText(NmeaSentence sentence) {
    const std::string_view type = NmeaSentenceType(sentence);
    return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size()));
}

// The eight value labels, in the order of m_valueLabels: label number, display, the text it shows,
// its tooltip.
struct ValueLabel {
    int label;
    SounderDisplay display;
    // A pointer to a member of NmeaFieldTexts. refreshDisplays reads m_fields.*text and gives it,
    // with display, to SounderDisplayText.
    std::string NmeaFieldTexts::*text;
    TextPair tip;
};
// The index here is the index into m_valueLabels. buildUi puts entries 0 to 2 in the depth row, 3
// to 5 under the three headings, and 6 and 7 in the speed row.
const ValueLabel kValues[] = {
    {16,
     SounderDisplay::DepthMetres,
     &NmeaFieldTexts::dbtMetres,
     {"Profondeur sous le transducteur, mètres", "Depth below transducer, meters"}},
    {15,
     SounderDisplay::DepthFeet,
     &NmeaFieldTexts::dbtFeet,
     {"Profondeur sous le transducteur, pieds", "Depth below transducer, feets"}},
    {14,
     SounderDisplay::DepthFathoms,
     &NmeaFieldTexts::dbtFathoms,
     {"Profondeur sous le transducteur, brasses", "Depth below transducer, fathoms"}},
    {18, SounderDisplay::TrueHeading, &NmeaFieldTexts::trueHeading, {"Cap vrai", "True Heading"}},
    {19,
     SounderDisplay::MagneticHeading,
     &NmeaFieldTexts::magneticHeading,
     {"Cap compas", "Magnetic Heading"}},
    {20,
     SounderDisplay::WaterTemperature,
     &NmeaFieldTexts::waterTemperature,
     {"Température de surface (°C)", "Sea surface temperature (°C)"}},
    {21,
     SounderDisplay::SpeedKnots,
     &NmeaFieldTexts::speedKnots,
     {"Vitesse surface, noeuds", "Speed over water, knots"}},
    {22,
     SounderDisplay::SpeedKmh,
     &NmeaFieldTexts::speedKmh,
     {"Vitesse surface, km/h", "Speed over water, km/h"}},
};
constexpr TextPair kTipMessages = {"Informations sur le système", "System informations"};
constexpr TextPair kTipRaw = {"Données NMEA", "NMEA Data"};

// These checks fail the build if a table and the window's arrays drift apart in size, so the loops
// that index both by the same k stay in range.
static_assert(std::size(kValues) == SounderDisplayWindow::kValueLabelCount);
static_assert(std::size(kSettingCaptions) == SounderDisplayWindow::kLineSettingCount &&
              std::size(kSettingTips) == SounderDisplayWindow::kLineSettingCount);
static_assert(std::size(kValueHeadings) == 3);

// The title of every message box the window shows.
constexpr TextPair kMessageTitle = {"Lecteur de données GPS", "Echo Sounder Management"};
// silenceElapsed shows this, with %1 the device.
constexpr TextPair kSilence = {
    "Le port COM %1 n'envoie pas d'information valide depuis 5 secondes !\n\n"
    "Veuillez contrôler que le sondeur est correctement connecté et en marche.\n\n"
    "Sinon vérifiez les paramètres du port COM utilisé.",
    "COM Port %1 doesn't send any valid sentence since 5 seconds !\n\n"
    "Please check depth sounder.\n\nOtherwise try other settings."};
// firstShown shows this when the stored device fails its test open.
constexpr TextPair kStoredAbsent = {
    "Une erreur s'est produite lors de l'ouverture du port COM %1 !\n\n"
    "Essayez une autre source de données.",
    "An error occurred while opening COM Port %1 !\n\nTry another source of data."};
// lineLost shows this once the port reports that the line was lost.
constexpr TextPair kLineLost = {
    "La liaison avec le port COM %1 a été interrompue : le sondeur, son câble ou l'adaptateur "
    "a été déconnecté.\n\nVérifiez la connexion, puis relancez la lecture.",
    "The connection with COM Port %1 was lost: the echo sounder, its cable or the adapter was "
    "disconnected.\n\nCheck the connection, then press Read again."};
// openPort shows this when the port refuses the chosen device and settings.
constexpr TextPair kOpenFailed = {
    "Une erreur s'est produite lors de l'ouverture du port COM %1 !\n\n"
    "Essayez d'autres paramètres.",
    "An error occurred while opening COM Port %1 !\n\nTry other settings."};
// confirmPortClose asks this before a change that would stop a reading.
constexpr TextPair kConfirmClose = {
    "Cette opération va entraîner la fermeture du port COM %1 !\n\n"
    "Voulez - vous néanmoins poursuivre ?",
    "This operation will close connexion with COM %1 !\n\nDo you want to continue ?"};
// readOrStop shows this when the settings file can't be written. The reading goes on with the
// settings held in memory.
constexpr TextPair kSettingsNotKept = {
    "Les réglages du port %1 n'ont pas pu être enregistrés : ils ne valent que pour cette session.",
    "The settings of port %1 could not be saved: they hold for this session only."};

// Finds the list entry of a stored rate by linear search. A rate that is not in kSounderBaudRates
// gives -1, and selectStoredSettings then leaves the list's current entry as it is.
int baudEntry(int baud) {
    for (int i = 0; i < static_cast<int>(kSounderBaudRates.size()); ++i) {
        if (kSounderBaudRates[static_cast<std::size_t>(i)] == baud) {
            return i;
        }
    }
    return -1;
}

// The same search for any std::array table, with -1 when nothing matches.
template <typename T, std::size_t N> int entryOf(const std::array<T, N>& values, T value) {
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Reads the reader's byte strings as Latin-1, so every byte maps to one character and nothing
// fails to decode.
QString fromLatin(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace sounder_display
} // namespace

// The order of the steps matters. buildUi creates every widget the later steps touch. retranslate
// fills the parity and stop-bit lists and loadFromState fills the baud and data-bit lists. After
// that, resetDisplay can select the stored settings in all four lists. applyColours comes last and
// restyles the indicators.
SounderDisplayWindow::SounderDisplayWindow(AppState& state, WindowServices services,
                                           SounderLink& link, PortMaker makePort,
                                           DeviceLister listDevices, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_services(std::move(services)), m_link(link),
      m_makePort(std::move(makePort)), m_listDevices(std::move(listDevices)) {
    setObjectName(QStringLiteral("AffichageSondeur"));
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
    applyColours();
}

SounderDisplayWindow::~SounderDisplayWindow() {
    // The device field loses its focus as the children go: no handler runs on a window that is
    // being destroyed.
    m_deviceBox->lineEdit()->disconnect(this);
    // Only the window's own port: the link is told that the display let go of the line when the
    // window closes, which its owner makes it do before the main window goes.
    if (m_port) {
        m_port->close();
    }
}

void SounderDisplayWindow::buildUi() {
    // The window has a fixed size, taken from the size of this twips rect; only the maximize
    // button is removed.
    setFixedSize(twipsRect(0, 0, 11850 + kWindowMarginTwips, 8025).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(windowFont());
    const QFont titleFont = windowFont(8.25, true);
    const QFont valueFont = windowFont(18, true, false, QStringLiteral("Arial"));

    // Every geometry below is in twips, relative to the parent frame. The top band holds the port,
    // settings and raw-text frames, the middle band the values and the diagram, and the bottom
    // band the messages and the sentence indicators.
    m_portFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 120, 1500, 2655));
    m_portHeadingLabel = addLabel(m_portFrame, QStringLiteral("Label7"),
                                  twipsRect(60, 90, 1380, 255), titleFont, Qt::AlignCenter);
    // Wide enough for a device path such as "/dev/ttyUSB0".
    m_deviceBox =
        addControl<QComboBox>(m_portFrame, QStringLiteral("Combo1"), twipsRect(60, 420, 1380, 315));
    // An editable box lets the user type a path that the scan didn't list. NoInsert keeps the
    // typed text out of the list, and openPort and deviceChosen read currentText either way.
    m_deviceBox->setEditable(true);
    m_deviceBox->setInsertPolicy(QComboBox::NoInsert);
    m_deviceBox->lineEdit()->setMaxLength(kSounderDeviceMaxLength);
    m_refreshButton =
        addCommand(m_portFrame, QStringLiteral("Command2"), twipsRect(60, 900, 1380, 495));
    m_readButton =
        addCommand(m_portFrame, QStringLiteral("Command1"), twipsRect(60, 1470, 1380, 495));
    m_closeButton =
        addCommand(m_portFrame, QStringLiteral("Command4"), twipsRect(60, 2040, 1380, 495));

    m_settingsFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(1605, 120, 2895, 2655));
    m_settingsHeadingLabel = addLabel(m_settingsFrame, QStringLiteral("Label5"),
                                      twipsRect(60, 90, 2775, 255), titleFont, Qt::AlignCenter);
    // There are four rows 420 twips apart, at tops 420, 840, 1260 and 1680. The lists are Combo2
    // to Combo5 because Combo1 is the device box. Index k is also the LineSetting value that
    // connectSignals gives each list.
    for (int i = 0; i < static_cast<int>(kLineSettingCount); ++i) {
        const int top = 420 + i * 420;
        const auto k = static_cast<std::size_t>(i);
        m_settingLabels[k] = addLabel(m_settingsFrame, QStringLiteral("Label%1").arg(i + 1),
                                      twipsRect(60, top, 1335, 315));
        m_settingBoxes[k] = addControl<QComboBox>(
            m_settingsFrame, QStringLiteral("Combo%1").arg(i + 2), twipsRect(1440, top, 1335, 315));
    }
    m_defaultsButton =
        addCommand(m_settingsFrame, QStringLiteral("Command3"), twipsRect(360, 2100, 2175, 435));

    m_rawFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(4485, 120, 7290, 2655));
    m_rawHeadingLabel = addLabel(m_rawFrame, QStringLiteral("Label6"), twipsRect(60, 90, 7170, 255),
                                 titleFont, Qt::AlignCenter);
    m_raw = addControl<QPlainTextEdit>(m_rawFrame, QStringLiteral("RichTextBox2"),
                                       twipsRect(60, 420, 7170, 2160));
    m_raw->setReadOnly(true);
    m_raw->setFont(windowFont(8.25, false, false, QStringLiteral("Courier New")));

    m_valuesFrame = addFrame(this, QStringLiteral("Frame6"), twipsRect(120, 2760, 5775, 3690));
    m_depthHeadingLabel = addLabel(m_valuesFrame, QStringLiteral("Label17"),
                                   twipsRect(60, 90, 5655, 255), titleFont, Qt::AlignCenter);
    // The value label k of kValues, at `rect`.
    const auto addValue = [this, &valueFont](std::size_t k, const QRect& rect) {
        m_valueLabels[k] = addLabel(
            m_valuesFrame, QStringLiteral("Label%1").arg(sounder_display::kValues[k].label), rect,
            valueFont, Qt::AlignCenter);
    };
    // The columns start at x = 60, 1950 and 3840; each is 1815 wide, which leaves a gap of 75
    // twips.
    for (int i = 0; i < 3; ++i) { // metres, feet, fathoms
        addValue(static_cast<std::size_t>(i), twipsRect(60 + i * 1890, 420, 1815, 615));
    }
    for (int i = 0; i < 3; ++i) { // true heading, magnetic heading, temperature
        m_valueHeadingLabels[static_cast<std::size_t>(i)] =
            addLabel(m_valuesFrame, QStringLiteral("Label%1").arg(23 + i),
                     twipsRect(60 + i * 1890, 1200, 1815, 255), titleFont, Qt::AlignCenter);
        // Entries 3 to 5 of kValues go below the headings Label23 to Label25.
        addValue(static_cast<std::size_t>(3 + i), twipsRect(60 + i * 1890, 1500, 1815, 615));
    }
    m_speedHeadingLabel = addLabel(m_valuesFrame, QStringLiteral("Label26"),
                                   twipsRect(60, 2280, 5655, 255), titleFont, Qt::AlignCenter);
    // The speed row is split into two halves of 2775 twips.
    addValue(6, twipsRect(60, 2580, 2775, 615));   // knots
    addValue(7, twipsRect(2940, 2580, 2775, 615)); // km/h

    m_diagramFrame = addFrame(this, QStringLiteral("Frame7"), twipsRect(6000, 2760, 5775, 3690));
    m_diagram = new TransducerView(m_diagramFrame);
    m_diagram->setObjectName(QStringLiteral("Picture1"));
    m_diagram->setGeometry(twipsRect(60, 30, 5655, 3615));

    m_messageFrame = addFrame(this, QStringLiteral("Frame5"), twipsRect(120, 6480, 9255, 1455));
    m_messageHeadingLabel = addLabel(m_messageFrame, QStringLiteral("Label13"),
                                     twipsRect(60, 60, 9135, 255), titleFont, Qt::AlignCenter);
    m_messages = addControl<QPlainTextEdit>(m_messageFrame, QStringLiteral("RichTextBox1"),
                                            twipsRect(60, 360, 9135, 1035));
    m_messages->setReadOnly(true);

    m_sentenceFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(9480, 6480, 2295, 1455));
    m_sentenceHeadingLabel = addLabel(m_sentenceFrame, QStringLiteral("Label8"),
                                      twipsRect(60, 60, 2175, 255), titleFont, Qt::AlignCenter);
    // Each indicator shows its sentence type and sits in the cell that kSentenceLabels gives it.
    for (std::size_t k = 0; k < kNmeaStatusSentences; ++k) {
        const sounder_display::SentenceLabel& place = sounder_display::kSentenceLabels[k];
        QLabel* status =
            addLabel(m_sentenceFrame, QStringLiteral("Label%1").arg(place.label),
                     twipsRect(60 + place.column * 1110, 420 + place.row * 480, 1005, 375),
                     titleFont, Qt::AlignCenter);
        status->setText(sounder_display::sentenceTypeText(sounder_display::statusSentence(k)));
        m_sentenceLabels[k] = status;
    }

    // The poll timer repeats, and readOrStop sets its interval when it starts it. The silence
    // timer is a single-shot watchdog that openPort and poll start. Both are children of the
    // window.
    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("Timer1"));
    m_silenceTimer = new QTimer(this);
    m_silenceTimer->setObjectName(QStringLiteral("Timer2"));
    m_silenceTimer->setSingleShot(true);
    new HelpKey(this, m_services.help, sounder_display::kHelpTopic);
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

void SounderDisplayWindow::connectSignals() {
    // Close goes through QWidget::close, so closeEvent releases the port on every way the window
    // can close.
    connect(m_readButton, &QPushButton::clicked, this, &SounderDisplayWindow::readOrStop);
    connect(m_refreshButton, &QPushButton::clicked, this, &SounderDisplayWindow::refreshList);
    connect(m_defaultsButton, &QPushButton::clicked, this, &SounderDisplayWindow::restoreDefaults);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    // One choice can fire both activated and editingFinished. deviceChosen returns when the text
    // hasn't changed, so the second call does nothing.
    connect(m_deviceBox, &QComboBox::activated, this, &SounderDisplayWindow::deviceChosen);
    connect(m_deviceBox->lineEdit(), &QLineEdit::editingFinished, this,
            &SounderDisplayWindow::deviceChosen);
    // Each lambda captures its own LineSetting, so settingChosen knows which of the four lists
    // changed.
    for (std::size_t k = 0; k < m_settingBoxes.size(); ++k) {
        const auto setting = static_cast<LineSetting>(k);
        connect(m_settingBoxes[k], &QComboBox::activated, this,
                [this, setting](int entry) { settingChosen(setting, entry); });
    }
    connect(m_pollTimer, &QTimer::timeout, this, &SounderDisplayWindow::poll);
    connect(m_silenceTimer, &QTimer::timeout, this, &SounderDisplayWindow::silenceElapsed);
}

// Sets every caption in the current language. Only the parity and stop-bit lists are filled again,
// because the baud and data-bit items are numbers. refreshDisplays runs too, because
// SounderDisplayText and the diagram depend on the language.
void SounderDisplayWindow::retranslate() {
    const Language language = m_state.language;
    setWindowTitle(sounder_display::kTitle.in(language));
    for (std::size_t k = 0; k < m_settingLabels.size(); ++k) {
        m_settingLabels[k]->setText(sounder_display::kSettingCaptions[k].in(language));
    }
    m_settingsHeadingLabel->setText(sounder_display::kSettingsHeading.in(language));
    m_rawHeadingLabel->setText(sounder_display::kRawHeading.in(language));
    m_portHeadingLabel->setText(sounder_display::kPortHeading.in(language));
    m_sentenceHeadingLabel->setText(sounder_display::kSentencesHeading.in(language));
    m_messageHeadingLabel->setText(sounder_display::kMessagesHeading.in(language));
    m_depthHeadingLabel->setText(sounder_display::kDepthHeading.in(language));
    for (std::size_t k = 0; k < m_valueHeadingLabels.size(); ++k) {
        m_valueHeadingLabels[k]->setText(sounder_display::kValueHeadings[k].in(language));
    }
    m_speedHeadingLabel->setText(sounder_display::kSpeedHeading.in(language));
    // The button keeps showing Stop after a change of language when a reading was started.
    m_readButton->setText(m_readingCaption ? QString::fromLatin1(sounder_display::kStop)
                                           : sounder_display::kRead.in(language));
    m_refreshButton->setText(sounder_display::kRefresh.in(language));
    m_defaultsButton->setText(sounder_display::kDefaults.in(language));
    m_closeButton->setText(sounder_display::kClose.in(language));
    fillParityAndStopBits();
    refreshDisplays();
}

// Fills both lists again in the new language and keeps the chosen index, so parity entry 3,
// "Impaire", becomes "Odd" at entry 3. The blocker keeps clear and setCurrentIndex from sending
// signals.
void SounderDisplayWindow::fillParityAndStopBits() {
    const Language language = m_state.language;
    for (const auto& [setting, texts, count] :
         {std::tuple{LineSetting::Parity, sounder_display::kParities, 5},
          std::tuple{LineSetting::StopBits, sounder_display::kStopBits, 3}}) {
        QComboBox* combo = m_settingBoxes[static_cast<std::size_t>(setting)];
        const QSignalBlocker blocker(combo);
        const int chosen = combo->currentIndex();
        combo->clear();
        for (int i = 0; i < count; ++i) {
            combo->addItem(texts[i].in(language));
        }
        combo->setCurrentIndex(chosen);
    }
}

// Runs only once, from the constructor: a second call would add the baud and data-bit items again.
// It reads m_file from the paths the link gives, then resetDisplay selects the stored entries.
void SounderDisplayWindow::loadFromState() {
    for (const char* baud : sounder_display::kBaudTexts) {
        m_settingBoxes[static_cast<std::size_t>(LineSetting::Baud)]->addItem(
            QString::fromLatin1(baud));
    }
    for (const int bits : kSounderDataBits) {
        m_settingBoxes[static_cast<std::size_t>(LineSetting::DataBits)]->addItem(
            QString::number(bits));
    }
    m_file = ReadSounderSettings(m_link.settingsPaths());
    m_fields = {};
    resetDisplay();
}

// Repaints the frames, buttons and fields from m_state.colours. Indicators and value labels are
// styled again from m_status and m_fields, because their colour shows the state.
void SounderDisplayWindow::applyColours() {
    const ColourTable& colours = m_state.colours;
    const QColor window = toQColor(colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    paintControl(this, window, text);
    for (QFrame* frame : {m_portFrame, m_settingsFrame, m_rawFrame, m_sentenceFrame, m_messageFrame,
                          m_valuesFrame, m_diagramFrame}) {
        paintControl(frame, window, text);
    }
    for (QPushButton* button : {m_readButton, m_refreshButton, m_defaultsButton, m_closeButton}) {
        paintCommand(button, toQColor(colours[ColourEntry::CommandBackground]), text,
                     m_state.preferences.nightVision());
    }
    const QColor field = toQColor(colours[ColourEntry::FieldBackground]);
    paintControl(m_deviceBox, field, text);
    for (QComboBox* box : m_settingBoxes) {
        paintControl(box, field, text);
    }
    paintControl(m_raw, field, text);
    paintControl(m_messages, field, text);
    for (std::size_t k = 0; k < kNmeaStatusSentences; ++k) {
        setStatus(m_sentenceLabels[k], m_status[k]);
    }
    m_diagram->setNight(m_state.preferences.nightVision());
    refreshDisplays();
}

// The work is done only on the first show, and postUnlessEnding runs it later so the window can
// paint before the scan.
void SounderDisplayWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_firstShown) {
        m_firstShown = true;
        // After the window has painted: the scan and the check of the stored port.
        postUnlessEnding(this, [this] { firstShown(); });
    }
}

// Lists the ports and shows the stored settings, then tests the stored device once. Nothing is
// tested when no device is stored, when this window is already reading, or when the link's
// one-shot reading holds the line.
void SounderDisplayWindow::firstShown() {
    scanPorts();
    resetDisplay();
    const QString device = m_file.current.device;
    if (device.isEmpty() || reading()) {
        return;
    }
    // The stored port is tried, unless the one-shot reader holds it for a reading now.
    if (m_link.readingInFlight()) {
        return;
    }
    // The test uses a port of its own, not m_port, and it is freed as the function returns. An
    // open that succeeds is closed at once and says nothing.
    std::unique_ptr<SerialPort> probe = m_makePort();
    SerialLineSettings line;
    line.device = device;
    line.baudRate = m_file.current.baudRate;
    line.parity = m_file.current.parity;
    line.dataBits = m_file.current.dataBits;
    line.stopBits = m_file.current.stopBits;
    if (probe->open(line)) {
        probe->close();
        return;
    }
    showSerialMessage(sounder_display::kStoredAbsent.in(m_state.language).arg(device));
}

// Without a lister the list starts empty. The stored device is put first when the scan misses it,
// so it stays selectable, and selectStoredSettings then picks it again.
void SounderDisplayWindow::scanPorts() {
    WaitCursor busy;
    const QSignalBlocker blocker(m_deviceBox);
    m_deviceBox->clear();
    QStringList devices = m_listDevices ? m_listDevices() : QStringList();
    if (!m_file.current.device.isEmpty() && !devices.contains(m_file.current.device)) {
        devices.prepend(m_file.current.device); // a pseudo-terminal or a typed path
    }
    m_deviceBox->addItems(devices);
    selectStoredSettings();
}

// Puts the lists back to m_file.current. A device that is not in the list is shown as typed text.
// A stored value with no entry (-1) leaves that list unchanged. Blockers keep these changes from
// reaching the handlers.
void SounderDisplayWindow::selectStoredSettings() {
    const SounderSettings& settings = m_file.current;
    {
        const QSignalBlocker blocker(m_deviceBox);
        const int device = m_deviceBox->findText(settings.device);
        if (device >= 0) {
            m_deviceBox->setCurrentIndex(device);
        } else {
            m_deviceBox->setEditText(settings.device);
        }
    }
    const int entries[] = {sounder_display::baudEntry(settings.baudRate),
                           sounder_display::entryOf(kSounderParities, settings.parity),
                           sounder_display::entryOf(kSounderDataBits, settings.dataBits),
                           sounder_display::entryOf(kSounderStopBits, settings.stopBits)};
    static_assert(std::size(entries) == kLineSettingCount);
    for (std::size_t k = 0; k < kLineSettingCount; ++k) {
        QComboBox* combo = m_settingBoxes[k];
        const QSignalBlocker blocker(combo);
        if (entries[k] >= 0) {
            combo->setCurrentIndex(entries[k]);
        }
    }
}

// The indicator's background is the on or off indicator colour, with a border drawn by
// styleBorderedControl.
void SounderDisplayWindow::setStatus(QLabel* label, bool available) {
    const ColourTable& colours = m_state.colours;
    styleBorderedControl(
        label, toQColor(colours[available ? ColourEntry::IndicatorOn : ColourEntry::IndicatorOff]),
        toQColor(colours[ColourEntry::Text]), m_state.preferences.nightVision());
}

// Clears the raw text, the indicators and the decoded values, sets the button back to Read and
// shows the stored settings. It doesn't close the port, so callers that were reading stop first.
void SounderDisplayWindow::resetDisplay() {
    m_raw->clear();
    m_readingCaption = false;
    m_readButton->setText(sounder_display::kRead.in(m_state.language));
    m_status = {};
    for (QLabel* status : m_sentenceLabels) {
        setStatus(status, false);
    }
    m_fields = {};
    selectStoredSettings();
    refreshDisplays();
}

// A value label counts as present unless SounderDisplayText returns kNoSounderValue, and its
// colour follows. The diagram is rebuilt from the same fields. Tooltips are set again because they
// follow the indicators and the button's caption.
void SounderDisplayWindow::refreshDisplays() {
    const Language language = m_state.language;
    const ColourTable& colours = m_state.colours;
    for (std::size_t k = 0; k < m_valueLabels.size(); ++k) {
        const sounder_display::ValueLabel& value = sounder_display::kValues[k];
        QLabel* label = m_valueLabels[k];
        const std::string shown = SounderDisplayText(value.display, m_fields.*value.text, language);
        const bool present = shown != kNoSounderValue;
        styleBorderedControl(
            label,
            toQColor(colours[present ? ColourEntry::IndicatorOn : ColourEntry::IndicatorOff]),
            toQColor(colours[ColourEntry::Text]), m_state.preferences.nightVision());
        setFittedText(label, QString::fromUtf8(shown.c_str()), 18);
    }
    m_diagram->setDiagram(TransducerDiagramOf(m_fields, language));
    setToolTips();
}

// With tooltips off, every tip is set to an empty string, which removes the ones already shown.
void SounderDisplayWindow::setToolTips() {
    const Language language = m_state.language;
    const bool on = m_state.preferences.toolTipsOn;
    auto tip = [on, language](const TextPair& text) { return on ? text.in(language) : QString(); };
    m_deviceBox->setToolTip(tip(sounder_display::kDeviceTip));
    for (std::size_t k = 0; k < m_settingBoxes.size(); ++k) {
        m_settingBoxes[k]->setToolTip(tip(sounder_display::kSettingTips[k]));
    }
    m_readButton->setToolTip(
        tip(m_readingCaption ? sounder_display::kTipStop : sounder_display::kTipRead));
    m_refreshButton->setToolTip(tip(sounder_display::kRefreshTip));
    m_defaultsButton->setToolTip(tip(sounder_display::kDefaultsTip));
    m_closeButton->setToolTip(tip(sounder_display::kCloseTip));
    // The tip follows m_status[k]: a DBT sentence that was seen reads "DBT sentence available".
    for (std::size_t k = 0; k < kNmeaStatusSentences; ++k) {
        m_sentenceLabels[k]->setToolTip(
            on ? sounder_display::kTipStatus[m_status[k] ? 1 : 0].in(language).arg(
                     sounder_display::sentenceTypeText(sounder_display::statusSentence(k)))
               : QString());
    }
    for (std::size_t k = 0; k < m_valueLabels.size(); ++k) {
        m_valueLabels[k]->setToolTip(tip(sounder_display::kValues[k].tip));
    }
    m_messages->setToolTip(tip(sounder_display::kTipMessages));
    m_raw->setToolTip(tip(sounder_display::kTipRaw));
}

// This is the port's state. m_readingCaption is the button's state, and it is set before openPort
// tries the port.
bool SounderDisplayWindow::reading() const {
    return m_port && m_port->isOpen();
}

// A press while the button shows Stop stops the reading. Otherwise the caption switches first,
// closePort drops any earlier port and messages, and the port is opened. The settings are written
// only after an open that succeeds, and polling starts even if the write failed.
void SounderDisplayWindow::readOrStop() {
    if (m_readingCaption) {
        stopReading();
        return;
    }
    m_readingCaption = true;
    m_readButton->setText(QString::fromLatin1(sounder_display::kStop));
    setToolTips();
    m_raw->clear();
    m_silenceTimer->stop();
    closePort();
    if (!openPort()) {
        return;
    }
    // The settings that opened the port are the ones the one-shot reader will use.
    m_file.current.comPort = SounderPortNumberOf(m_file.current.device);
    if (const Status written = WriteSounderSettings(m_link.settingsPaths(), m_file); !written) {
        // The file that could not be written and why, after the message.
        showSerialMessage(withUnwritableReason(
            m_state.language, written,
            sounder_display::kSettingsNotKept.in(m_state.language).arg(m_file.current.device)));
    }
    m_pollTimer->start(m_intervals.pollMs);
}

// The device is taken from the box text, trimmed, so a typed path counts even without
// editingFinished. The port object is made once and reused, and the lost-line callback is
// registered only then. m_reader is reset so each reading starts with a fresh decoder.
bool SounderDisplayWindow::openPort() {
    m_file.current.device = m_deviceBox->currentText().trimmed();
    m_link.displayTakesPort();
    if (!m_port) {
        m_port = m_makePort();
        m_port->onLineLost([this] { lineLost(); });
    }
    m_reader.reset();
    SerialLineSettings line;
    line.device = m_file.current.device;
    line.baudRate = m_file.current.baudRate;
    line.parity = m_file.current.parity;
    line.dataBits = m_file.current.dataBits;
    line.stopBits = m_file.current.stopBits;
    if (m_port->open(line)) {
        // Silent from the start: the watchdog runs until the first text arrives.
        m_silenceTimer->start(m_intervals.silenceMs);
        return true;
    }
    // On failure the link is told the display let go of the line, the messages are cleared and the
    // button goes back to Read.
    closePort();
    showSerialMessage(sounder_display::kOpenFailed.in(m_state.language).arg(line.device));
    m_readingCaption = false;
    m_readButton->setText(sounder_display::kRead.in(m_state.language));
    setToolTips();
    return false;
}

// The shared release: it stops both timers, closes the port but keeps the object for the next
// open, resets the decoder and tells the link. It leaves the displays alone.
void SounderDisplayWindow::releasePort() {
    m_pollTimer->stop();
    m_silenceTimer->stop();
    if (m_port) {
        m_port->close();
    }
    m_reader.reset();
    m_link.displayReleasesPort();
}

// The same as releasePort, and the message pane is cleared as well.
void SounderDisplayWindow::closePort() {
    releasePort();
    m_messages->clear();
}

// Releases the line and sets the button back to Read, but keeps the displays and messages for the
// message that follows.
void SounderDisplayWindow::stopBeforeTelling() {
    releasePort();
    m_readingCaption = false;
    m_readButton->setText(sounder_display::kRead.in(m_state.language));
    setToolTips();
}

void SounderDisplayWindow::stopReading() {
    m_readingCaption = false;
    m_readButton->setText(sounder_display::kRead.in(m_state.language));
    closePort();
    setToolTips();
}

// Nothing runs while a message of the window is open or the port is closed. An empty read sends
// empty fields to the link, and the watchdog starts only if it isn't running. It therefore counts
// from the first empty poll of a run and fires after silenceMs of nothing but empty polls.
void SounderDisplayWindow::poll() {
    if (m_inTick || !reading()) {
        return;
    }
    const QByteArray received = m_port->readAll();
    if (received.isEmpty()) {
        m_fields = {};
        m_link.displayRead(m_fields);
        if (!m_silenceTimer->isActive()) {
            m_silenceTimer->start(m_intervals.silenceMs);
        }
        return;
    }
    // Text arrived, so the watchdog stops until an empty poll starts it again. The raw pane shows
    // only this batch, because setPlainText replaces what was there.
    m_silenceTimer->stop();
    m_raw->setPlainText(QString::fromLatin1(received));
    const NmeaRead read = m_reader.read(
        std::string_view(received.constData(), static_cast<std::size_t>(received.size())));
    m_fields = read.fields;
    m_link.displayRead(m_fields);
    // Each indicator shows whether its sentence was seen in this batch, not in earlier ones.
    for (std::size_t k = 0; k < kNmeaStatusSentences; ++k) {
        m_status[k] = read.seen(sounder_display::statusSentence(k));
    }
    for (std::size_t k = 0; k < kNmeaStatusSentences; ++k) {
        setStatus(m_sentenceLabels[k], m_status[k]);
    }
    appendMessages(read.messages);
    refreshDisplays();
}

// Scrolls to the newest line only when something was added.
void SounderDisplayWindow::appendMessages(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
        m_messages->appendPlainText(sounder_display::fromLatin(message));
    }
    if (!messages.empty()) {
        m_messages->verticalScrollBar()->setValue(m_messages->verticalScrollBar()->maximum());
    }
}

// m_inTick is set before the modal message so that poll and the message posted by lineLost stay
// out while it is open. The QPointer tells whether the window was destroyed while the message was
// open; if it was, nothing is touched after it.
void SounderDisplayWindow::silenceElapsed() {
    if (m_inTick || !reading()) {
        return;
    }
    m_inTick = true;
    const QString device = m_file.current.device;
    // The port is freed before the message, so that a one-shot reading started meanwhile opens
    // it itself instead of waiting on a display that no longer reads; the displays keep the last
    // read until the user has closed the message.
    stopBeforeTelling();
    const QPointer<SounderDisplayWindow> self(this);
    showSerialMessage(sounder_display::kSilence.in(m_state.language).arg(device));
    if (self) {
        clearAfterStop();
        m_inTick = false;
    }
}

// The port's lost-line callback calls this.
void SounderDisplayWindow::lineLost() {
    // The line is closed already: the reading stops at once, and the message comes once the
    // serial port's own event has returned. The displays keep the last read until the message
    // is closed.
    const QString device = m_file.current.device;
    stopBeforeTelling();
    // The message waits until the port's event has returned, and it is posted only if the window
    // isn't closing.
    postUnlessEnding(this, [this, device] {
        if (m_inTick) {
            return; // another message of the window is open: its own stop said enough
        }
        m_inTick = true;
        const QPointer<SounderDisplayWindow> self(this);
        showSerialMessage(sounder_display::kLineLost.in(m_state.language).arg(device));
        if (self) {
            clearAfterStop();
            m_inTick = false;
        }
    });
}

// Called after a stop message is closed. It clears the last read unless a new reading has started
// in the meantime.
void SounderDisplayWindow::clearAfterStop() {
    if (reading()) {
        return; // the user pressed Read again meanwhile: what shows is the new reading
    }
    m_messages->clear();
    resetDisplay();
    setToolTips();
}

// Returns true at once when the button shows Read. Otherwise it returns true only if the user
// answers Ok.
bool SounderDisplayWindow::confirmPortClose() {
    if (!m_readingCaption) {
        return true;
    }
    MessageAnswer answer = MessageAnswer::Cancel;
    showSerialMessage(
        sounder_display::kConfirmClose.in(m_state.language).arg(m_file.current.device),
        MessageButtons::OkCancel, &answer);
    return answer == MessageAnswer::Ok;
}

// A refused change calls selectStoredSettings, which puts the list back to the stored value the
// user just moved away from. An accepted change is stored only in m_file.current; it reaches the
// file when the next Read opens the port.
void SounderDisplayWindow::settingChosen(LineSetting setting, int entry) {
    if (entry < 0) {
        return;
    }
    if (!confirmPortClose()) {
        selectStoredSettings();
        return;
    }
    stopReading();
    SounderSettings& settings = m_file.current;
    const auto index = static_cast<std::size_t>(entry);
    switch (setting) {
    case LineSetting::Baud:
        settings.baudRate = kSounderBaudRates.at(index);
        break;
    case LineSetting::Parity:
        settings.parity = kSounderParities.at(index);
        break;
    case LineSetting::DataBits:
        settings.dataBits = kSounderDataBits.at(index);
        break;
    case LineSetting::StopBits:
        settings.stopBits = kSounderStopBits.at(index);
        break;
    }
    resetDisplay();
}

// A new device stops any reading without asking, and it is stored only in memory until the next
// Read.
void SounderDisplayWindow::deviceChosen() {
    const QString device = m_deviceBox->currentText().trimmed();
    if (device == m_file.current.device) {
        return;
    }
    stopReading();
    m_file.current.device = device;
}

// Asks first, then stops, lists the ports again and shows the stored settings.
void SounderDisplayWindow::refreshList() {
    if (!confirmPortClose()) {
        return;
    }
    stopReading();
    scanPorts();
    resetDisplay();
}

// The line settings go back to the file's defaults, but the device and comPort are kept. The file
// is written only when the next Read opens the port.
void SounderDisplayWindow::restoreDefaults() {
    if (!confirmPortClose()) {
        return;
    }
    const QString device = m_file.current.device;
    const int port = m_file.current.comPort;
    m_file.current = m_file.defaults;
    m_file.current.device = device;
    m_file.current.comPort = port;
    stopReading();
    resetDisplay();
}

// A message with only Ok gets the exclamation icon, and one with other buttons gets the question
// icon. The answer is copied out only when the caller passes a place for it.
void SounderDisplayWindow::showSerialMessage(const QString& text, MessageButtons buttons,
                                             MessageAnswer* answer) {
    MessageRequest request;
    request.title = sounder_display::kMessageTitle.in(m_state.language);
    request.text = text;
    request.icon = buttons == MessageButtons::Ok ? MessageIcon::Exclamation : MessageIcon::Question;
    request.buttons = buttons;
    request.helpTopic = sounder_display::kHelpTopic;
    request.owner = this;
    const MessageAnswer given = m_services.messages.show(request);
    if (answer != nullptr) {
        *answer = given;
    }
}

// Closing the window always releases the line and tells the link, whether a reading was running or
// not.
void SounderDisplayWindow::closeEvent(QCloseEvent* event) {
    closePort();
    QWidget::closeEvent(event);
}

} // namespace zephrune
