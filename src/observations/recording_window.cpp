/*
 * Window of the automatic recording: it lists the stations whose files pass the header check,
 * shows the chosen station's file, and drives a RecordingController through a 6-second timer. Each
 * activation repaints and retranslates, and when no recording runs it rebuilds the list and
 * reopens the stored station. Choosing a station stores it in the folder record and asks for a
 * rescan. Start opens the file again, asks about refused lines and the sounder offset, and then
 * starts the controller and the timer. Each tick's outcome is shown and told; a lost file or the
 * line limit stops the recording, and the shell state's monitoring flags follow start, stop and
 * close.
 */
#include "observations/recording_window.h"

#include "data/app_state.h"
#include "data/observation_file.h"
#include "data/preferences.h"
#include "data/tide_gauge_scan.h"
#include "observations/station_file_texts.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/run_after_event.h"
#include "ui/shell_state.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace zephrune {

namespace {
namespace recording_window {

constexpr int kHelpTopic = kHelpTopicAutomaticRecording;
constexpr int kOffsetHelpTopic = kHelpTopicRecordingOffset;
// The timer is restarted only after each tick has returned, so ticks are this far apart from the
// end of the previous one.
constexpr int kTickMilliseconds = 6000;

// The window's own name; the title adds the program banner before it.
const TextPair kTitle{"Enregistrement automatique de la hauteur d'eau",
                      "Automatic water height monitoring"};
const TextPair kStations{"Sites d'observation de la marée", "Tide gauge stations"};
const TextPair kDisplay{"Affichage des données", "Water height observations"};
const TextPair kMinimise{"&Réduire la fenêtre", "&Minimize the window"};
const TextPair kClose{"&Fermer la fenêtre", "&Close the window"};
const TextPair kStart{"&Acquisition des données", "&Start Monitoring"};
const TextPair kStop{"&Arrêt", "&Stop Monitoring"};
const TextPair kStartTip{"Cliquez ici pour démarrer l'enregistrement automatique de la hauteur "
                         "d'eau",
                         "Click here to start automatic monitoring of the water height"};
const TextPair kStopTip{"Cliquez ici pour arrêter l'enregistrement automatique de la hauteur "
                        "d'eau",
                        "Click here to stop automatic monitoring of the water height"};
const TextPair kListTip{"Sélectionnez ici le site d'enregistrement de la hauteur d'eau",
                        "Select here the tide gauge station"};
const TextPair kCloseTip{"Cliquez ici pour fermer la fenêtre", "Click here to close the window"};
const TextPair kMinimiseTip{"Cliquez ici pour réduire la fenêtre",
                            "Click here to show the window in taskbar"};

const TextPair kOtherStation{"    Il n'est pas possible de sélectionner une autre station quand "
                             "l'enregistrement automatique de la marée est en cours.",
                             "    It is not possible to select another station while automatic "
                             "water height monitoring is under way."};
// %1 takes the station name; kMissing's %2 takes the file's path.
const TextPair kCorrupted{"    Le fichier que vous tentez d'ouvrir est corrompu !\n    Contrôlez "
                          "les données concernant %1.",
                          "    The file you are trying to read is corrupted !\n    Check data "
                          "concerning %1."};
const TextPair kMissing{
    "    Le fichier « %2 » de %1 est introuvable : il a été supprimé, déplacé ou "
    "renommé.\n    L'enregistrement ne peut pas démarrer.",
    "    The file \"%2\" of %1 is missing: it was deleted, moved or "
    "renamed.\n    Monitoring cannot start."};
const TextPair kNoStation{
    "    Aucun site d'observation n'est sélectionné !\n    Choisissez dans la "
    "liste le site dont la hauteur d'eau sera enregistrée.",
    "    No tide gauge station is selected !\n    Choose in the list the "
    "station whose water height is to be monitored."};
const TextPair kRefusedLinesKept{
    " Elles sont laissées telles quelles et ne sont pas lues ; les nouvelles observations "
    "s'ajoutent à la fin du fichier.\n\nVoulez-vous démarrer l'enregistrement ?",
    " They are left as they are and are not read; new observations are added at the end of the "
    "file.\n\nDo you want to start monitoring?"};
const TextPair kNoOffsetDialog{
    "La fenêtre de réglage de l'offset du sondeur n'est pas disponible : l'enregistrement ne "
    "peut pas démarrer sans offset.",
    "The echo sounder offset window is not available: monitoring cannot start without an "
    "offset."};

// The parts of the three offset questions.
const TextPair kPart1{"Vous débutez l'enregistrement automatique de la profondeur pour %1.",
                      "You are about to start automatic monitoring of the true depth in %1."};
// Index 0 is the second part of question A, which question B replaces with kPartB2; indexes 1 to 8
// follow in all three questions.
const TextPair kParts2To10[] = {
    {"Veuillez contrôler l'offset du sondeur pour ce port.",
     "Please check the sounder offset for this location."},
    {"ATTENTION !", "WARNING !"},
    {"Cette valeur de l'offset devra être réajustée si :",
     "This offset correction has to be changed when :"},
    {"   - Vous déplacez le bateau dans un autre point du même port (par exemple en cas de "
     "changement de place).",
     "   - You move your ship in another place of the same station (for example if you shift the "
     "vessel to another berth)."},
    {"   - Vous modifiez les caractéristiques de votre sondeur (par exemple en cas de changement "
     "de bateau).",
     "   - You change the sounding device characteristics (for example if you operate from "
     "another vessel)."},
    {"En tout état de cause,", "In any case,"},
    {"   - La profondeur de référence, mesurée par exemple au sondeur à main sera toujours prise "
     "au même point du port.",
     "   - The true depth as given by the sounding line is always measured at exactly the same "
     "location."},
    {"   - La profondeur mesurée par le sondeur électronique sera celle fournie par votre "
     "instrument exactement au même moment.",
     "   - The instrumental measurement given by your electronic device must be performed at "
     "exactly the same time."},
    {"En cas de doute veuillez consulter l'aide en ligne.",
     "In case of any doubt it is advised to consult the online help."},
};
const TextPair kPartB2{"L'offset du sondeur n'est pas renseigné.",
                       "The echo sounder offset is not adjusted."};
// Question C opens with this part alone, %2 being the offset with its unit, and ends with
// kPartC11.
const TextPair kPartC1{"Vous débutez l'enregistrement automatique de la profondeur pour %1. La "
                       "valeur actuellement retenue pour l'offset du sondeur est de %2.",
                       "You are about to start automatic monitoring of the true depth in %1. The "
                       "echo-sounder offset value currently in use is %2."};
const TextPair kPartC11{"Voulez-vous conserver cette valeur (Oui), la modifier (Non) ou bien "
                        "annuler la procédure (Annuler)?",
                        "Do you want to proceed using this value (Yes), adjust echo sounder offset "
                        "(No) or cancel the depth monitoring (Cancel) ?"};

const TextPair kLimit{
    "    ARRET DE L'ENREGISTREMENT DES CONSTANTES HARMONIQUES\n\n    Le nombre d'observations de "
    "la hauteur d'eau ne doit pas être supérieur à %1.\n\n    La procédure va être interrompue.",
    "    WATER HEIGHT MONITORING STOP\n\n    The amount of water height observations cannot "
    "exceed %1.\n\n    Water height monitoring will be stopped."};
// %1 takes the folder record's drive, %2 the number of lines waiting.
const TextPair kWriteFailed{
    "Erreur dans la définition du chemin d'accès !\n\nVérifiez que le lecteur %1 n'est pas plein "
    "ou protégé en écriture.\n\nL'observation n'est pas perdue : elle reste affichée et sera "
    "écrite dès que le fichier sera de nouveau accessible (%2 en attente).",
    "Path/File access error !\n\nMake sure that drive %1 is not full or write-protected.\n\nThe "
    "observation is not lost: it stays on display and will be written as soon as the file can "
    "be written again (%2 waiting)."};
const TextPair kChanged{
    "Le fichier de %1 a été modifié en dehors du programme depuis sa lecture. Son contenu actuel "
    "est conservé tel quel et l'enregistrement se poursuit à sa suite.",
    "The file of %1 was changed outside the program since it was read. Its current content is "
    "kept as it is and monitoring goes on after it."};
const TextPair kFileLost{
    "Le fichier de %1 a été supprimé, déplacé ou n'est plus un fichier d'observations : "
    "l'enregistrement est arrêté.\n\n%2 observation(s) non écrite(s) restent affichées dans la "
    "fenêtre.",
    "The file of %1 was deleted, moved or is no longer an observation file: monitoring has "
    "stopped.\n\n%2 observation(s) not written stay on display in the window."};
const TextPair kHeightTooLarge{
    "La hauteur d'eau mesurée dépasse 999,99 m : elle n'est pas enregistrée. Vérifiez le sondeur "
    "et son offset.",
    "The measured water height exceeds 999.99 m: it is not recorded. Check the echo sounder and "
    "its offset."};
const TextPair kWarningTitle{"AVERTISSEMENT IMPORTANT", "IMPORTANT WARNING"};
const TextPair kCloseQuestion{
    "     Un enregistrement automatique de la hauteur d'eau est en cours afin de déterminer les "
    "constantes harmoniques pour %1.\r\n\n     La fermeture de cette feuille va interrompre "
    "cette procédure.\r\n\n     Voulez-vous néanmoins interrompre l'enregistrement automatique "
    "de la profondeur ?",
    "     To determine the harmonic constituents of the tide in %1, an automatic monitoring of "
    "water depth is under way.\r\n\n     This process will be interrupted if you close this "
    "window.\r\n\n     Do you want to stop automatic monitoring of water depth anyway ?"};

QString unitText(float factor) {
    // Exact float comparisons: only a factor of exactly 0.3048f gives feet and 1.8288f fathoms;
    // any other factor, 1 included, gives metres.
    if (factor == 0.3048f) {
        return QStringLiteral(" ft");
    }
    if (factor == 1.8288f) {
        return QStringLiteral(" fath");
    }
    return QStringLiteral(" m");
}

} // namespace recording_window
} // namespace

// The follower is bound to followProgram, which keeps m_listedFolder current; the widgets are
// built before the signals are connected and before texts and colours are set on them.
RecordingWindow::RecordingWindow(AppState& state, ShellState& shell, const WindowServices& services,
                                 DepthSource& depths, TideGaugeOffsetEditor editOffset,
                                 QWidget* parent, ObservationWriter write)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(state), m_shell(shell), m_services(services), m_editOffset(std::move(editOffset)),
      m_controller(services.clock, depths, std::move(write)),
      m_follower(state, *this, &RecordingWindow::followProgram) {
    buildUi();
    connectSignals();
    retranslate();
    applyColours();
}

void RecordingWindow::buildUi() {
    setObjectName(QStringLiteral("MaregrapheAutomatique"));
    // Closing destroys the window, and with it the controller and any line still waiting in it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    // Positions and sizes are in twips; the window keeps a fixed 9600 × 7200 twips size.
    setFixedSize(twipsRect(0, 0, 9600, 7200).size());

    m_stationFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(60, 0, 9480, 780));
    m_stationHeadingLabel =
        addLabel(m_stationFrame, QStringLiteral("Label1"), twipsRect(120, 90, 9240, 255));
    m_stationBox = addControl<QComboBox>(m_stationFrame, QStringLiteral("Combo1"),
                                         twipsRect(120, 380, 9240, 315));
    m_fileFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(60, 810, 9480, 5370));
    m_fileHeadingLabel =
        addLabel(m_fileFrame, QStringLiteral("Label2"), twipsRect(120, 90, 9240, 255));
    m_fileField = addControl<QPlainTextEdit>(m_fileFrame, QStringLiteral("RichTextBox1"),
                                             twipsRect(120, 380, 9240, 4890));
    m_fileField->setReadOnly(true);
    m_fileField->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_fileField->setFont(QFont(QStringLiteral("Courier New"), 9));
    m_buttonFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(60, 6210, 9480, 900));
    m_startStopButton =
        addCommand(m_buttonFrame, QStringLiteral("Command1"), twipsRect(120, 200, 3000, 495));
    m_minimiseButton =
        addCommand(m_buttonFrame, QStringLiteral("Command2"), twipsRect(3240, 200, 3000, 495));
    m_closeButton =
        addCommand(m_buttonFrame, QStringLiteral("Command3"), twipsRect(6360, 200, 3000, 495));
    // Not started here: only startRecording and the end of a tick that leaves the recording
    // running start it.
    m_tickTimer = new QTimer(this);
    m_tickTimer->setObjectName(QStringLiteral("Timer1"));
    new HelpKey(this, m_services.help, recording_window::kHelpTopic);
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

void RecordingWindow::connectSignals() {
    // activated fires only on a user's choice, while currentIndexChanged also fires when the code
    // changes the index, unless a QSignalBlocker holds it; Start is enabled only with a station
    // chosen.
    connect(m_stationBox, &QComboBox::activated, this, &RecordingWindow::chooseStation);
    connect(m_stationBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_startStopButton->setEnabled(index >= 0); });
    connect(m_startStopButton, &QPushButton::clicked, this, &RecordingWindow::startOrStop);
    connect(m_minimiseButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_tickTimer, &QTimer::timeout, this, &RecordingWindow::recordingTick);
}

void RecordingWindow::retranslate() {
    const Language language = m_state.language;
    const bool tips = m_state.preferences.toolTipsOn;
    const bool running = m_controller.running();
    // Reads the running state, so start and stop call this again to switch the button's text and
    // tip between Start and Stop.
    m_startStopButton->setToolTip(
        tips ? (running ? recording_window::kStopTip : recording_window::kStartTip).in(language)
             : QString());
    m_stationBox->setToolTip(tips ? recording_window::kListTip.in(language) : QString());
    m_closeButton->setToolTip(tips ? recording_window::kCloseTip.in(language) : QString());
    m_minimiseButton->setToolTip(tips ? recording_window::kMinimiseTip.in(language) : QString());
    setWindowTitle(programWindowTitle(recording_window::kTitle.in(language)));
    // Run after the title is set, so the fixed width is fitted to the new title.
    fitFixedWidthToTitle(this);
    m_minimiseButton->setText(recording_window::kMinimise.in(language));
    m_closeButton->setText(recording_window::kClose.in(language));
    m_stationHeadingLabel->setText(recording_window::kStations.in(language));
    m_fileHeadingLabel->setText(recording_window::kDisplay.in(language));
    m_startStopButton->setText(
        (running ? recording_window::kStop : recording_window::kStart).in(language));
}

void RecordingWindow::applyColours() {
    const ColourTable& c = m_state.colours;
    paintDialog(this, c);
    paintControl(m_stationBox, toQColor(c[ColourEntry::FieldBackground]),
                 toQColor(c[ColourEntry::Text]));
    for (QPushButton* button : {m_startStopButton, m_minimiseButton, m_closeButton}) {
        paintCommand(button, toQColor(c[ColourEntry::WindowBackground]),
                     toQColor(c[ColourEntry::Text]), m_state.preferences.nightVision());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_stationFrame, m_fileFrame, m_buttonFrame,
                                                      m_stationHeadingLabel, m_fileHeadingLabel}) {
        paintControl(w, toQColor(c[ColourEntry::WindowBackground]), toQColor(c[ColourEntry::Text]));
    }
    paintControl(m_fileField, toQColor(c[ColourEntry::ResultBackground]),
                 toQColor(c[ColourEntry::Text]));
}

void RecordingWindow::changeEvent(QEvent* event) {
    // Skipped while the program ends, so that no list rebuild, file read or folder save runs then.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isProgramEnding(*this)) {
        activate();
    }
    QWidget::changeEvent(event);
}

void RecordingWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After the base class, so the first show already fills the list.
    activate();
}

QString RecordingWindow::stationPath(const QString& name) const {
    return stationFilePath(QString::fromStdString(m_state.tideGaugeFolder.path), name);
}

void RecordingWindow::activate() {
    // While a recording runs only colours and texts are refreshed: the list stays as it is, so the
    // recorded station stays chosen.
    applyColours();
    retranslate();
    if (m_controller.running()) {
        return;
    }
    // Brings the listed folder up to date before the list is rebuilt from it.
    m_follower.follow();
    {
        // Blocked while rebuilding, so neither clearing nor filling reopens a file or stores a
        // station.
        const QSignalBlocker block(m_stationBox);
        m_stationBox->clear();
        for (const QString& entry : m_shell.tideGaugeFiles) {
            const QString name = trimStationName(entry);
            // Only names whose file still passes the header check are offered; empty names are
            // dropped.
            if (!name.isEmpty() && CheckTideGaugeHeaderFile(stationPath(name))) {
                m_stationBox->addItem(name);
            }
        }
        // No item is chosen until the stored station is found below.
        m_stationBox->setCurrentIndex(-1);
    }
    const QString stored = trimStationName(QString::fromStdString(m_state.tideGaugeFolder.station));
    // Exact match after trimming, as the list's names are trimmed too.
    const int index = m_stationBox->findText(stored, Qt::MatchExactly);
    if (index >= 0) {
        const QSignalBlocker block(m_stationBox);
        m_stationBox->setCurrentIndex(index);
        m_startStopButton->setEnabled(true);
        // The file is read again only when another station is shown.
        if (stored != m_stationName || m_controller.path() != stationPath(stored)) {
            chooseStation(index);
        }
    } else {
        // The station of the record is not listed (its file is gone or no longer a station's):
        // none is chosen, and no station's file stays on display.
        m_stationName.clear();
        m_fileField->clear();
        m_shownLength = 0;
    }
}

void RecordingWindow::followProgram(const FollowStep& step) {
    // Records the folder the list was built from, which listFollowsFolder compares with the folder
    // record.
    m_listedFolder = QString::fromStdString(m_state.tideGaugeFolder.path);
    m_shown.follow(step);
}

bool RecordingWindow::listFollowsFolder() {
    // True while a recording runs or when the folder is unchanged. Otherwise the list belongs to
    // the old folder: it is rebuilt, and false tells the caller to go no further, since its index
    // or text came from the old list.
    if (m_controller.running() ||
        m_listedFolder == QString::fromStdString(m_state.tideGaugeFolder.path)) {
        return true;
    }
    activate();
    return false;
}

void RecordingWindow::chooseStation(int index) {
    m_startStopButton->setEnabled(index >= 0);
    // A recording keeps its station: the user is told, and the recorded station is chosen again
    // without signals.
    if (m_controller.running()) {
        ask(recording_window::kOtherStation.in(m_state.language),
            static_cast<int>(MessageIcon::Exclamation), static_cast<int>(MessageButtons::Ok),
            recording_window::kHelpTopic);
        const QSignalBlocker block(m_stationBox);
        m_stationBox->setCurrentIndex(m_stationBox->findText(m_stationName, Qt::MatchExactly));
        return;
    }
    if (!listFollowsFolder()) {
        return;
    }
    // After a rebuild, or with nothing chosen, there is nothing to open.
    if (index < 0) {
        return;
    }
    const QString name = trimStationName(m_stationBox->itemText(index));
    m_stationName = name;
    // The display is cleared when the file cannot be read, yet the name is still stored and saved
    // below.
    if (m_controller.open(stationPath(name)).ok()) {
        m_shownLength = 0;
        showText();
    } else {
        m_fileField->clear();
        m_shownLength = 0;
    }
    m_state.tideGaugeFolder.station = name.toStdString();
    SaveTideGaugeFolder(m_state.paths, m_state.tideGaugeFolder);
    // Sent after every choice that gets this far, whether or not its file opened.
    emit rescanRequested();
}

void RecordingWindow::showText() {
    const QString& text = m_controller.text();
    // When the display already holds the first m_shownLength characters, only the rest is
    // appended: with 120 shown and a text of 160, 40 characters are added. A zero length, or a
    // shorter text, replaces the whole display.
    if (m_shownLength > 0 && m_shownLength <= text.size() &&
        m_fileField->document()->characterCount() > 0) {
        // Only what was added since is appended.
        QTextCursor cursor = m_fileField->textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text.mid(m_shownLength));
    } else {
        m_fileField->setPlainText(text);
    }
    m_shownLength = text.size();
    // The view then follows the latest line.
    m_fileField->moveCursor(QTextCursor::End);
    m_fileField->verticalScrollBar()->setValue(m_fileField->verticalScrollBar()->maximum());
}

int RecordingWindow::ask(const QString& title, const QString& text, int icon, int buttons,
                         int topic) {
    // Every message beeps first.
    QApplication::beep();
    MessageRequest request;
    request.title = title;
    request.text = text;
    request.icon = static_cast<MessageIcon>(icon);
    request.buttons = static_cast<MessageButtons>(buttons);
    request.helpTopic = topic;
    // The box stands over this window, which the window manager then keeps above the main window.
    request.owner = this;
    // A Yes/No question defaults to No; other button sets keep the default the message service
    // gives them.
    if (request.buttons == MessageButtons::YesNo) {
        request.defaultAnswer = MessageAnswer::No;
    }
    return static_cast<int>(m_services.messages.show(request));
}

int RecordingWindow::ask(const QString& text, int icon, int buttons, int topic) {
    // The title is a default MessageRequest's own title.
    return ask(MessageRequest().title, text, icon, buttons, topic);
}

bool RecordingWindow::editOffset() {
    // Without an editor the user is told and false is returned, so no question can lead on to an
    // offset edit.
    if (!m_editOffset) {
        ask(recording_window::kNoOffsetDialog.in(m_state.language),
            static_cast<int>(MessageIcon::Exclamation), static_cast<int>(MessageButtons::Ok),
            recording_window::kOffsetHelpTopic);
        return false;
    }
    return m_editOffset(this);
}

// `which` is 'A', 'B' or 'C'. A gives kPart1, kParts2To10[0], then indexes 1 to 8; B the same with
// kPartB2 as its second part; C kPartC1, indexes 1 to 8 and kPartC11. Each makes 10 parts, joined
// by blank lines.
QString RecordingWindow::offsetQuestion(int which, const QString& station) const {
    const Language language = m_state.language;
    QStringList parts;
    if (which == 'C') {
        const float factor = m_shown.unit();
        // The stored offset is divided by the unit factor: 1.5 with factor 0.3048 gives 4.92126,
        // shown "4.92 ft".
        const QString offset =
            formatRoundedTwoDecimals(m_state.preferences.tideGaugeSounderOffset / factor,
                                     language == Language::French) +
            recording_window::unitText(factor);
        parts << recording_window::kPartC1.in(language).arg(station, offset);
    } else {
        parts << recording_window::kPart1.in(language).arg(station);
        parts << (which == 'B' ? recording_window::kPartB2 : recording_window::kParts2To10[0])
                     .in(language);
    }
    for (int i = 1; i < 9; ++i) {
        parts << recording_window::kParts2To10[i].in(language);
    }
    if (which == 'C') {
        parts << recording_window::kPartC11.in(language);
    }
    return parts.join(QStringLiteral("\n\n"));
}

void RecordingWindow::startOrStop() {
    if (m_controller.running()) {
        stopRecording();
    } else {
        startRecording();
    }
}

void RecordingWindow::startRecording() {
    // A changed folder rebuilds the list, and Start must be clicked again.
    if (!listFollowsFolder()) {
        return;
    }
    // The window shows no height of its own: its offset questions name the offset in the unit of
    // the moment, that of the offset dialog they lead to.
    m_follower.follow();
    const Language language = m_state.language;
    const QString name = trimStationName(m_stationBox->currentText());
    const auto exclamation = static_cast<int>(MessageIcon::Exclamation);
    const auto ok = static_cast<int>(MessageButtons::Ok);
    const auto okCancel = static_cast<int>(MessageButtons::OkCancel);
    if (name.isEmpty()) {
        ask(recording_window::kNoStation.in(language), exclamation, ok,
            recording_window::kHelpTopic);
        return;
    }
    const QString path = stationPath(name);
    // Opened again even when chooseStation already did, so the header, scan, count and latest day
    // are those on disk now.
    const Status opened = m_controller.open(path);
    if (!opened) {
        // A file removed since the list was filled is missing, not corrupted.
        ask(opened.error() == ErrorCode::FileMissing
                ? recording_window::kMissing.in(language).arg(name, path)
                : withFileRefusal(language, opened,
                                  recording_window::kCorrupted.in(language).arg(name)),
            exclamation, ok, recording_window::kHelpTopic);
        // The list is rebuilt from the files as they are now, as an activation rebuilds it: a
        // station whose file is gone leaves the list and the display, and Start then says that
        // none is chosen.
        activate();
        return;
    }
    m_stationName = name;
    // A zero length makes showText replace the whole display with the file just read.
    m_shownLength = 0;
    showText();
    const ObservationScan& scan = m_controller.content().scan;
    // Asked only when the scan refused lines; any answer but OK ends here, the file being shown
    // but not recorded.
    if (scan.refusedCount > 0 &&
        ask(refusedLinesText(language, name, scan.refusedCount, scan.refused.front().lineNumber) +
                recording_window::kRefusedLinesKept.in(language),
            exclamation, okCancel,
            recording_window::kHelpTopic) != static_cast<int>(MessageAnswer::Ok)) {
        return;
    }
    // A reference, so the checks after each offset edit see the value the editor saved.
    const float& offset = m_state.preferences.tideGaugeSounderOffset;
    // A file with no observation yet needs question A answered OK and the editor to return true.
    if (m_controller.lastJulianDay() < 0.0) {
        if (ask(offsetQuestion('A', name), exclamation, okCancel,
                recording_window::kOffsetHelpTopic) != static_cast<int>(MessageAnswer::Ok) ||
            !editOffset()) {
            return;
        }
    }
    // Question B, then the editor whatever it returns; only the offset's value decides whether to
    // go on.
    if (offset == kOffsetNotSet) {
        if (ask(offsetQuestion('B', name), exclamation, okCancel,
                recording_window::kOffsetHelpTopic) != static_cast<int>(MessageAnswer::Ok)) {
            return;
        }
        editOffset();
        if (offset == kOffsetNotSet) {
            return;
        }
    }
    // Question C until the user keeps the offset, saves a new one or cancels.
    for (int round = 0;; ++round) {
        const auto answer = static_cast<MessageAnswer>(
            ask(offsetQuestion('C', name), static_cast<int>(MessageIcon::Question),
                static_cast<int>(MessageButtons::YesNoCancel), recording_window::kOffsetHelpTopic));
        if (answer == MessageAnswer::Yes) {
            break;
        }
        if (answer != MessageAnswer::No || round >= 100) {
            return;
        }
        if (editOffset() && offset != kOffsetNotSet) {
            break;
        }
    }
    // The controller runs before the timer starts; the flags that tell a write failure or an
    // outside change once per recording are cleared for this one.
    m_controller.start();
    m_shell.monitoringActive = true;
    m_shell.monitoredStationName = m_stationName;
    m_writeFailureTold = false;
    m_changeTold = false;
    m_tickTimer->start(recording_window::kTickMilliseconds);
    // Switches the button to Stop.
    retranslate();
}

void RecordingWindow::stopRecording() {
    // The timer stops first so no tick follows; nothing on disk is touched.
    m_tickTimer->stop();
    m_controller.stop();
    m_shell.monitoringActive = false;
    m_shell.monitoredStationName.clear();
    retranslate();
}

void RecordingWindow::stopAtExit() {
    if (!m_controller.running()) {
        return;
    }
    // The lines waiting get one last attempt before the recording stops.
    m_controller.finish();
    stopRecording();
}

void RecordingWindow::saveWhatWaits() {
    if (m_controller.running()) {
        // Lines waiting get an attempt; the recording and the timer go on.
        m_controller.writeKept();
    }
}

void RecordingWindow::recordingTick() {
    // A tick whose messages are still open makes any other call do nothing.
    if (m_inTick || !m_controller.running()) {
        return;
    }
    m_inTick = true;
    // The next tick comes one interval after this one has returned.
    m_tickTimer->stop();
    const Language language = m_state.language;
    const TickOutcome outcome = m_controller.tick(m_state.preferences.tideGaugeSounderOffset, this);
    const auto critical = static_cast<int>(MessageIcon::Critical);
    const auto exclamation = static_cast<int>(MessageIcon::Exclamation);
    const auto ok = static_cast<int>(MessageButtons::Ok);
    // The file was read again: the display is rebuilt whole, and the change is told once per
    // recording.
    if (outcome.fileChangedOnDisk) {
        m_shownLength = 0; // the file was read again: shown whole
        if (!m_changeTold) {
            m_changeTold = true;
            ask(recording_window::kChanged.in(language).arg(m_stationName), exclamation, ok,
                recording_window::kHelpTopic);
        }
    }
    // Shown on every tick, so a line kept after a failed write stays on display.
    showText();
    bool keepTicking = true;
    switch (outcome.result) {
    case TickResult::Recorded:
        m_writeFailureTold = false;
        break;
    case TickResult::WriteFailed:
        // A refusal at the program's end is told each time; other failures are told once until a
        // line is recorded again.
        if (outcome.refusedAtTheEnd) {
            // No failure of the disk: the line waits, as after one, for the end's own saves.
            ask(programEndingText(language), exclamation, ok, recording_window::kHelpTopic);
        } else if (!m_writeFailureTold) {
            m_writeFailureTold = true;
            ask(withUnwritableReason(
                    language,
                    recording_window::kWriteFailed.in(language)
                        .arg(QString::fromStdString(m_state.tideGaugeFolder.drive).trimmed())
                        .arg(m_controller.pendingCount()),
                    outcome.writeCause, m_controller.path()),
                critical, ok, recording_window::kHelpTopic);
        }
        break;
    case TickResult::HeightTooLarge:
        ask(recording_window::kHeightTooLarge.in(language), exclamation, ok,
            recording_window::kHelpTopic);
        break;
    case TickResult::FileLost:
        // The recording stops before the message, so no tick can come while it is open.
        keepTicking = false;
        stopRecording();
        ask(recording_window::kFileLost.in(language)
                .arg(m_stationName)
                .arg(m_controller.pendingCount()),
            critical, ok, recording_window::kHelpTopic);
        break;
    case TickResult::LimitReached: {
        keepTicking = false;
        QString limit = QString::number(kMaxObservationLines);
        // One separator before the last three digits: a limit of 12345 shows as "12 345" in French
        // and "12,345" in English.
        limit.insert(limit.size() - 3,
                     language == Language::French ? QStringLiteral(" ") : QStringLiteral(","));
        ask(recording_window::kLimit.in(language).arg(limit), exclamation, ok,
            recording_window::kHelpTopic);
        stopRecording();
        // Lets closeEvent close without its question.
        m_closingAtLimit = true;
        close();
        break;
    }
    case TickResult::Idle:
    case TickResult::NotDue:
    case TickResult::NoDepth:
        break;
    }
    // Restarted only when the recording goes on, one interval after this tick.
    if (keepTicking && m_controller.running()) {
        m_tickTimer->start(recording_window::kTickMilliseconds);
    }
    m_inTick = false;
}

void RecordingWindow::closeEvent(QCloseEvent* event) {
    // While recording, closing needs a Yes; any other answer keeps the window open and the
    // recording running. Closing at the limit skips the question.
    if (m_controller.running() && !m_closingAtLimit) {
        const Language language = m_state.language;
        // The station being recorded: the folder record's current station may have changed since
        // (a new station made meanwhile becomes the current one).
        if (ask(recording_window::kWarningTitle.in(language),
                recording_window::kCloseQuestion.in(language).arg(m_stationName),
                static_cast<int>(MessageIcon::Question), static_cast<int>(MessageButtons::YesNo),
                recording_window::kHelpTopic) != static_cast<int>(MessageAnswer::Yes)) {
            event->ignore();
            return;
        }
        stopRecording();
    }
    // Cleared on every close that goes through, whether or not a recording ran.
    m_shell.monitoringActive = false;
    m_shell.monitoredStationName.clear();
    QWidget::closeEvent(event);
}

} // namespace zephrune
