/*
 * Collects a new tide-gauge station's name, position and time zone, and writes the header of its
 * observation file. The constructor builds the controls, connects the two commands, sets the texts
 * for the current language, then paints the window and fills the lists. Ok runs `confirm`, which
 * asks, checks the name, the seven lists, the port names and the file already on disk, in that
 * order, stopping at the first refusal. `write` then builds the header bytes and saves the file
 * together with the current-station record. On success it updates the state, sets `m_rescan` and
 * accepts; a failed save rejects.
 */
#include "observations/new_station_window.h"

#include "data/app_state.h"
#include "data/observation_file.h"
#include "data/preferences.h"
#include "engine/port_entry_text.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/position_lists.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"
#include "ui/zone_list.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <initializer_list>

namespace zephrune {

namespace {
namespace new_station_window {

// The same topic serves the window's help key and every message it shows.
constexpr int kHelpTopic = kHelpTopicNewTideGauge;

// The window's own name; the title adds the program banner before it.
const TextPair kTitle{"Nouveau lieu d'observation de la marée", "New place for tide observation"};
// Each pair holds the French text first and the English second; `in(language)` picks one of them
// each time the window is translated or a message is shown.
const TextPair kOk{"&Valider", "&Ok"};
const TextPair kCancel{"&Annuler", "&Cancel"};
const TextPair kLatitude{"Latitude :", "Latitude :"};
const TextPair kLongitude{"Longitude :", "Longitude :"};
const TextPair kZone{"Fuseau horaire de la saisie :", "Local time for tide gauge observations :"};
const TextPair kName{"Nom du nouveau lieu d'observation", "Name of the station"};
const TextPair kDefaultName{"Nouveau Port", "New Station"};

// The tooltip of each list and its message when nothing is chosen, in the order of the checks:
// zone, latitude degrees, minutes and hemisphere, longitude degrees, minutes and side (the order of
// NewStationWindow::checkedLists()).
struct ListText {
    // Shown only while tooltips are on in the preferences; `retranslate` clears it otherwise.
    TextPair tip;
    TextPair missing; // the message when nothing is chosen
};
// Entry i belongs to list i of `checkedLists()`: `retranslate` and `listsChosen` index both arrays
// with the same i. Reordering one without the other gives a list the wrong tooltip and the wrong
// message.
const ListText kLists[] = {
    {{"Heure légale des saisies", "Local time for tide gauge observations"},
     {"Veuillez sélectionner un fuseau horaire valide dans la liste !",
      "Please select the timezone in the list !"}},
    {{"Latitude du port (degrés)", "Latitude (degrees)"},
     {"Veuillez sélectionner la valeur des degrés de latitude dans la liste !",
      "Please select the latitude (degrees) !"}},
    {{"Latitude du port (minutes)", "Latitude (minutes)"},
     {"Veuillez sélectionner la valeur des minutes de latitude dans la liste !",
      "Please select the latitude (minutes) !"}},
    {{"Latitude du port (Nord ou Sud)", "Latitude (North or South)"},
     {"Veuillez sélectionner le signe de la latitude (Nord ou Sud) dans la liste !",
      "Please select the hemisphere (North or South) !"}},
    {{"Longitude du port (degrés)", "Longitude (degrees)"},
     {"Veuillez sélectionner la valeur des degrés de longitude dans la liste !",
      "Please select the longitude (degrees) !"}},
    {{"Longitude du port (minutes)", "Longitude (minutes)"},
     {"Veuillez sélectionner la valeur des minutes de longitude dans la liste !",
      "Please select the longitude (minutes) !"}},
    {{"Longitude du port (Est ou Ouest)", "Longitude (East or West)"},
     {"Veuillez sélectionner le signe de la longitude (Est ou Ouest) dans la liste !",
      "Please, select the sign of the longitude (East or West) !"}},
};
const TextPair kOkTip{"Valider la saisie et enregistrer le site d'observation de la marée",
                      "Save the new station"};
const TextPair kCancelTip{"Annule la saisie", "Cancel registration"};
const TextPair kNameTip{"Saisissez ici le nom du nouveau site d'observation de la marée",
                        "Enter here the name of the new station"};

// `%1` receives the trimmed name, asked before any check of it is made.
const TextPair kConfirm{"Voulez-vous enregistrer %1 ?", "Do you want to save %1 ?"};
const TextPair kInvalidTitle{"Saisie invalide !", "Incorrect data entry !"};
// Shown for `StationNameProblem::ForbiddenCharacter`; the characters it lists are the user-facing
// wording of the rule that `checkStationName` applies.
const TextPair kInvalidName{
    "Le programme s'apprête à nommer un port.\n\nIl portera le nom que vous venez de saisir. Or ce "
    "nom ne peut contenir les caractères suivants : \\, /, :, *, ?, \", <, >, | ni de caractère "
    "de contrôle (tabulation, saut de ligne).\n\nVeuillez effectuer une saisie valide.",
    "The program is about to name a station.\n\nYou just typed this name. This name cannot contain "
    "the following characters : \\, /, :, *, ?, \", <, >, | or a control character (tab, line "
    "break).\n\nPlease make a valid entry."};
const TextPair kReservedName{
    "Le nom « %1 » est réservé aux dossiers et ne peut pas nommer un site d'observation.\n\n"
    "Veuillez effectuer une saisie valide.",
    "The name \"%1\" is kept for folders and cannot name a station.\n\nPlease make a valid "
    "entry."};
const TextPair kNotStorable{
    "Le nom contient un caractère qui ne peut pas être enregistré (alphabet occidental "
    "seulement).\n\nVeuillez effectuer une saisie valide.",
    "The name holds a character that cannot be stored (Western alphabet only).\n\nPlease make a "
    "valid entry."};
const TextPair kFileNameTooLong{
    "Ce nom est trop long pour un nom de fichier (les lettres accentuées et les symboles comptent "
    "pour plusieurs octets).\n\nVeuillez choisir un nom plus court.",
    "This name is too long for a file name (accented letters and symbols take several "
    "bytes).\n\nPlease choose a shorter name."};
const TextPair kIncompleteTitle{"Saisie incomplète !", "Incomplete data entry !"};
const TextPair kCompulsory{"La saisie dans ce champ est obligatoire ! ",
                           "This field is compulsory ! "};
const TextPair kTooLong{"La saisie dans ce champ ne doit pas excéder 90 caractères !",
                        "The name of the station should not exceed 90 characters !"};
const TextPair kPortName{"Il existe déjà un port portant ce nom ! ",
                         "There is already a port carrying this name ! "};
// Asked with Cancel as the default answer, since going on overwrites the station file already on
// disk.
const TextPair kReplace{
    "Il existe déjà un site d'observation de la marée portant ce nom ! \n\nVoulez-vous poursuivre "
    "l'enregistrement ?\n\nCela entraînera la perte définitive des données déjà enregistrées à "
    "cet endroit.",
    "There is already a tide gauge station carrying this name ! \n\nDo you want to modify %1 "
    "?\n\nThat will erase all data previously recorded in this station.\n\nThis operation is "
    "final and cannot be undone."};
// `%1` receives the path that `stationFileState` found for the name. Such a file is refused
// outright, with no offer to replace it.
const TextPair kNotStationFile{
    "Le fichier « %1 » existe déjà dans le dossier des observations et n'est pas un fichier "
    "d'observations de la marée : il ne sera pas remplacé.\n\nVeuillez choisir un autre nom.",
    "The file \"%1\" already exists in the observation folder and is not a tide gauge "
    "observation file: it will not be replaced.\n\nPlease choose another name."};
// `%1` receives the tide-gauge folder's drive, trimmed.
const TextPair kSaveFailure{
    "Erreur dans la définition du chemin d'accès !\n\nVérifiez que le lecteur %1 n'est pas plein "
    "ou protégé en écriture.",
    "Path/File access error !\n\nMake sure that drive %1 is not full or write-protected."};

// Count of leading spaces in the zone list's placeholder text, which is 14 spaces, then "--", then
// 11 spaces.
constexpr int kZonePlaceholderSize = 14;

// Keeps the seven list texts in step with the seven lists that `checkedLists()` returns.
static_assert(std::size(kLists) == 7);

} // namespace new_station_window
} // namespace

// The order matters: `buildUi` creates every control that the later steps use. `retranslate` reads
// the lists through `checkedLists()`. `loadFromState` fills the lists and puts the focus on the
// name last.
NewStationWindow::NewStationWindow(AppState& state, const WindowServices& services, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services) {
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

void NewStationWindow::buildUi() {
    setObjectName(QStringLiteral("OuvertureMaregraphe"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont());
    // The window's size is fixed at 6960 × 4080 twips, turned into pixels by `twipsRect`.
    // `retranslate` can still widen it to fit the title.
    setFixedSize(twipsRect(0, 0, 6960, 4080).size());

    m_nameFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(60, 0, 6840, 900));
    m_nameLabel = addLabel(m_nameFrame, QStringLiteral("Label4"), twipsRect(120, 90, 6600, 255));
    m_nameField =
        addControl<QLineEdit>(m_nameFrame, QStringLiteral("Text1"), twipsRect(120, 400, 6600, 330));
    // Lets `eventFilter` see the name field's focus-in, so that its whole text gets selected.
    m_nameField->installEventFilter(this);

    m_positionFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(60, 930, 6840, 1500));
    m_latitudeLabel =
        addLabel(m_positionFrame, QStringLiteral("Label1"), twipsRect(120, 200, 1200, 255));
    m_latitudeDegreeBox = addControl<QComboBox>(m_positionFrame, QStringLiteral("Combo2"),
                                                twipsRect(1440, 150, 1500, 315));
    m_latitudeMinuteBox = addControl<QComboBox>(m_positionFrame, QStringLiteral("Combo7"),
                                                twipsRect(3060, 150, 1500, 315));
    m_hemisphereBox = addControl<QComboBox>(m_positionFrame, QStringLiteral("Combo3"),
                                            twipsRect(4680, 150, 1200, 315));
    m_longitudeLabel =
        addLabel(m_positionFrame, QStringLiteral("Label2"), twipsRect(120, 800, 1200, 255));
    m_longitudeDegreeBox = addControl<QComboBox>(m_positionFrame, QStringLiteral("Combo8"),
                                                 twipsRect(1440, 750, 1500, 315));
    m_longitudeMinuteBox = addControl<QComboBox>(m_positionFrame, QStringLiteral("Combo9"),
                                                 twipsRect(3060, 750, 1500, 315));
    m_sideBox = addControl<QComboBox>(m_positionFrame, QStringLiteral("Combo4"),
                                      twipsRect(4680, 750, 1200, 315));

    m_zoneFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(60, 2460, 6840, 780));
    m_zoneLabel = addLabel(m_zoneFrame, QStringLiteral("Label3"), twipsRect(120, 90, 6600, 255));
    m_zoneBox = addControl<QComboBox>(m_zoneFrame, QStringLiteral("Combo5"),
                                      twipsRect(120, 380, 6600, 315));

    m_okButton = addCommand(this, QStringLiteral("Command1"), twipsRect(60, 3360, 3360, 495));
    m_cancelButton = addCommand(this, QStringLiteral("Command2"), twipsRect(3540, 3360, 3360, 495));
    clearDefaultButtons(this);
    // Parented to the window, so Qt deletes it with the window. It opens the same help topic as
    // the messages do.
    new HelpKey(this, m_services.help, new_station_window::kHelpTopic);
}

void NewStationWindow::connectSignals() {
    // Ok runs the whole chain of checks before anything is written; Cancel closes the window with
    // nothing saved.
    connect(m_okButton, &QPushButton::clicked, this, &NewStationWindow::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &NewStationWindow::reject);
}

// Safe to call again after a language or preference change: each tooltip is either set or cleared,
// and every text is set anew.
void NewStationWindow::retranslate() {
    const Language language = m_state.language;
    const bool tips = m_state.preferences.toolTipsOn;
    const auto lists = checkedLists();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        lists[i]->setToolTip(tips ? new_station_window::kLists[i].tip.in(language) : QString());
    }
    m_okButton->setToolTip(tips ? new_station_window::kOkTip.in(language) : QString());
    m_cancelButton->setToolTip(tips ? new_station_window::kCancelTip.in(language) : QString());
    m_nameField->setToolTip(tips ? new_station_window::kNameTip.in(language) : QString());
    setWindowTitle(programWindowTitle(new_station_window::kTitle.in(language)));
    // Comes after the title is set, so the fixed width follows the title in the new language.
    fitFixedWidthToTitle(this);
    m_okButton->setText(new_station_window::kOk.in(language));
    m_cancelButton->setText(new_station_window::kCancel.in(language));
    m_latitudeLabel->setText(new_station_window::kLatitude.in(language));
    m_longitudeLabel->setText(new_station_window::kLongitude.in(language));
    m_zoneLabel->setText(new_station_window::kZone.in(language));
    m_nameLabel->setText(new_station_window::kName.in(language));
}

// The frames and labels take the window background, while the name field and the seven lists take
// the field background.
void NewStationWindow::loadFromState() {
    const ColourTable& c = m_state.colours;
    paintDialog(this, c);
    for (QPushButton* button : {m_okButton, m_cancelButton}) {
        paintCommand(button, toQColor(c[ColourEntry::CommandBackground]),
                     toQColor(c[ColourEntry::Text]), m_state.preferences.nightVision());
    }
    paintControl(m_nameField, toQColor(c[ColourEntry::FieldBackground]),
                 toQColor(c[ColourEntry::Text]));
    for (QComboBox* list : checkedLists()) {
        paintControl(list, toQColor(c[ColourEntry::FieldBackground]),
                     toQColor(c[ColourEntry::Text]));
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_nameFrame, m_positionFrame, m_zoneFrame, m_latitudeLabel,
                                         m_longitudeLabel, m_zoneLabel, m_nameLabel}) {
        paintControl(w, toQColor(c[ColourEntry::WindowBackground]), toQColor(c[ColourEntry::Text]));
    }
    // The default name is in the current language. The focus set just after it selects the text
    // through `eventFilter`, so typing replaces it.
    m_nameField->setText(new_station_window::kDefaultName.in(m_state.language));
    fillLists();
    m_nameField->setFocus();
}

// Each list starts on its placeholder, and `listsChosen` counts an index below 0 as nothing
// chosen. `write` reads each list's index as its value: the degree and minute index is the number
// itself, and index 1 means S or E.
void NewStationWindow::fillLists() {
    fillDegreeList(m_latitudeDegreeBox, DegreeRange::Latitude, QStringLiteral("    -- "));
    fillDegreeList(m_longitudeDegreeBox, DegreeRange::Longitude, QStringLiteral("    -- "));
    fillMinuteList(m_latitudeMinuteBox, QStringLiteral("  -- "));
    fillMinuteList(m_longitudeMinuteBox, QStringLiteral("  -- "));
    // N is index 0 and S index 1, which `write` turns into `south`; W and E follow the same order
    // for `east`.
    fillListUnchosen(m_hemisphereBox, {QStringLiteral("N"), QStringLiteral("S")},
                     QStringLiteral(" -- "));
    fillListUnchosen(m_sideBox, {QStringLiteral("W"), QStringLiteral("E")}, QStringLiteral(" -- "));
    // `write` turns the chosen index into quarter-hours as `kZoneListUtcEntry` minus the index.
    // The UTC entry gives 0, the entry just below it −1, and the entry just above it +1.
    fillListUnchosen(m_zoneBox, timeZoneListTexts(m_state.language),
                     QString(new_station_window::kZonePlaceholderSize, QLatin1Char(' ')) +
                         QStringLiteral("--           "));
    takeTypedZones(m_zoneBox);
}

// The order here is the order of the checks, and it matches `kLists`.
std::array<QComboBox*, 7> NewStationWindow::checkedLists() const {
    return {m_zoneBox,       m_latitudeDegreeBox,  m_latitudeMinuteBox,
            m_hemisphereBox, m_longitudeDegreeBox, m_longitudeMinuteBox,
            m_sideBox};
}

// Selecting right away can be undone by the field's own handling of the focus, so the selection is
// posted to run later. It is skipped once the program is ending. The event still goes on to the
// base filter.
bool NewStationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_nameField && event->type() == QEvent::FocusIn) {
        postUnlessEnding(m_nameField, [box = m_nameField] { box->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Beeps, then shows one message with the window's help topic. `cancelFirst` makes Cancel the
// default answer. The answer comes back as the integer value of `MessageAnswer`.
int NewStationWindow::tell(const QString& title, const QString& text, int icon, bool okCancel,
                           bool cancelFirst) {
    QApplication::beep();
    MessageRequest request;
    request.title = title;
    request.text = text;
    request.icon = static_cast<MessageIcon>(icon);
    request.buttons = okCancel ? MessageButtons::OkCancel : MessageButtons::Ok;
    if (cancelFirst) {
        request.defaultAnswer = MessageAnswer::Cancel;
    }
    request.helpTopic = new_station_window::kHelpTopic;
    return static_cast<int>(m_services.messages.show(request));
}

// Uses the title that a default `MessageRequest` carries.
int NewStationWindow::tell(const QString& text, int icon, bool okCancel, bool cancelFirst) {
    return tell(MessageRequest().title, text, icon, okCancel, cancelFirst);
}

// Stops at the first list with nothing chosen, in the order of `checkedLists()`. It tells that
// list's own message, moves the focus to it and gives false; with all seven chosen it gives true.
bool NewStationWindow::listsChosen() {
    const WaitCursor wait;
    const auto lists = checkedLists();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (lists[i]->currentIndex() < 0) {
            tell(new_station_window::kLists[i].missing.in(m_state.language),
                 static_cast<int>(MessageIcon::Exclamation));
            lists[i]->setFocus();
            return false;
        }
    }
    return true;
}

// The confirmation is asked before any check. The name checks read the raw field text, while every
// later step uses the trimmed `name`.
void NewStationWindow::confirm() {
    const Language language = m_state.language;
    const QString name = trimStationName(m_nameField->text());
    const auto exclamation = static_cast<int>(MessageIcon::Exclamation);
    if (tell(new_station_window::kConfirm.in(language).arg(name), exclamation, true) !=
        static_cast<int>(MessageAnswer::Ok)) {
        return;
    }
    switch (checkStationName(m_nameField->text())) {
    case StationNameProblem::None:
        break;
    case StationNameProblem::ForbiddenCharacter:
        tell(new_station_window::kInvalidTitle.in(language),
             new_station_window::kInvalidName.in(language), exclamation);
        m_nameField->selectAll();
        m_nameField->setFocus();
        return;
    case StationNameProblem::ReservedName:
        tell(new_station_window::kInvalidTitle.in(language),
             new_station_window::kReservedName.in(language).arg(name), exclamation);
        m_nameField->selectAll();
        m_nameField->setFocus();
        return;
    case StationNameProblem::Empty:
        tell(new_station_window::kIncompleteTitle.in(language),
             new_station_window::kCompulsory.in(language), exclamation);
        // The field is refilled with eleven spaces, which still trim to an empty name.
        m_nameField->setText(QString(11, QLatin1Char(' ')));
        m_nameField->setFocus();
        return;
    case StationNameProblem::TooLong:
        tell(new_station_window::kTooLong.in(language), exclamation);
        m_nameField->setFocus();
        return;
    case StationNameProblem::NotStorable:
        tell(new_station_window::kInvalidTitle.in(language),
             new_station_window::kNotStorable.in(language), exclamation);
        m_nameField->setFocus();
        return;
    case StationNameProblem::FileNameTooLong:
        tell(new_station_window::kInvalidTitle.in(language),
             new_station_window::kFileNameTooLong.in(language), exclamation);
        m_nameField->setFocus();
        return;
    }
    // The lists are checked only once the name has passed, so at most one message is told per
    // press of Ok.
    if (!listsChosen()) {
        return;
    }
    {
        const WaitCursor wait;
        // A station may not share a port's name. The comparison is exact and case-sensitive, after
        // trimming both sides.
        for (const PortListEntry& port : m_state.portList.entries) {
            if (QString::fromStdString(port.name).trimmed() == name) {
                tell(new_station_window::kPortName.in(language), exclamation);
                m_nameField->setFocus();
                return;
            }
        }
    }
    // The file on disk decides, whatever the last listing of the folder said.
    QString existing;
    // `existing` gets the path of any file found for the name. When it stays empty, `write` builds
    // the path from the folder and the name.
    switch (
        stationFileState(QString::fromStdString(m_state.tideGaugeFolder.path), name, &existing)) {
    case StationFileState::Absent:
        break;
    case StationFileState::Station:
        // Refusing the replacement leaves everything as it was and sends the focus back to the
        // name.
        if (tell(new_station_window::kReplace.in(language).arg(name), exclamation, true, true) !=
            static_cast<int>(MessageAnswer::Ok)) {
            m_nameField->setFocus();
            return;
        }
        break;
    case StationFileState::NotStation:
        tell(new_station_window::kNotStationFile.in(language).arg(existing),
             static_cast<int>(MessageIcon::Critical));
        m_nameField->setFocus();
        return;
    }
    write(name, existing);
}

// Builds the header from the chosen indexes and the language. The file goes to `existingPath` when
// one was found, otherwise to the path made from the folder and the name.
void NewStationWindow::write(const QString& name, const QString& existingPath) {
    const Language language = m_state.language;
    StationHeader header;
    header.name = name;
    header.latitudeDegrees = m_latitudeDegreeBox->currentIndex();
    header.latitudeMinutes = m_latitudeMinuteBox->currentIndex();
    header.south = m_hemisphereBox->currentIndex() == 1;
    header.longitudeDegrees = m_longitudeDegreeBox->currentIndex();
    header.longitudeMinutes = m_longitudeMinuteBox->currentIndex();
    header.east = m_sideBox->currentIndex() == 1;
    // Example: with the UTC entry at index 48, choosing index 44 gives 4 quarter-hours, that is
    // one hour.
    header.zoneQuarterHours = kZoneListUtcEntry - m_zoneBox->currentIndex();
    header.language = language;
    // Building the bytes can fail. This is checked before anything is written, and the failure is
    // told the same way as a failed save.
    const auto bytes = ObservationHeaderBytes(header);
    const QString path =
        existingPath.isEmpty()
            ? stationFilePath(QString::fromStdString(m_state.tideGaugeFolder.path), name)
            : existingPath;
    const QString drive = QString::fromStdString(m_state.tideGaugeFolder.drive).trimmed();
    // A step refused at the program's end is told as such, not as a full or protected drive.
    const auto tellNotSaved = [&](const Status& failed) {
        if (refusedAtTheEnd(failed)) {
            tell(programEndingText(language), static_cast<int>(MessageIcon::Exclamation));
        } else {
            tell(new_station_window::kSaveFailure.in(language).arg(drive),
                 static_cast<int>(MessageIcon::Critical));
        }
    };
    if (!bytes.ok()) {
        tellNotSaved(Status::failureOf(bytes));
        // After any failure to save, the window closes with nothing recorded in the state and
        // `m_rescan` left unset.
        reject();
        return;
    }
    // The station's file and the record that makes it the current station change as one
    // (data/preferences.h): both written, or neither.
    TideGaugeFolder chosen = m_state.tideGaugeFolder;
    chosen.station = name.toStdString();
    if (const Status saved = SaveNewStation(m_state.paths, chosen, path, *bytes); !saved.ok()) {
        tellNotSaved(saved);
        reject();
        return;
    }
    // The state takes the new current station only after the save succeeded, so the state and the
    // disk agree.
    m_state.tideGaugeFolder = chosen;
    // A station file was written: the folder must be listed again.
    m_rescan = true;
    // Closes the window with success once the file, the record and the state all hold the new
    // station.
    accept();
}

} // namespace zephrune
