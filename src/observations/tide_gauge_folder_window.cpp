/*
 * Lets the user pick or create the folder that holds tide-gauge observations, and stores that
 * choice in the state and in its record file. A drive list and a list of the open folder's parents
 * and sub-folders drive openFolderPath, the only place m_openFolder is set. Select checks that the
 * chosen entry takes writes and carries one of the two accepted names. New makes, or reuses, a
 * folder with the current language's name inside the open folder. Both paths end in store, which
 * checks that the record fits, saves it, updates the state, flags a rescan and accepts the dialog.
 * Every failure beeps and shows a message under the dialog's help topic, leaving the dialog open.
 */
#include "observations/tide_gauge_folder_window.h"

#include "data/app_state.h"
#include "data/observation_file.h"
#include "data/preferences.h"
#include "data/save_file.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/controls.h"
#include "ui/drive_list.h"
#include "ui/file_refusal.h"
#include "ui/folder_chooser.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace zephrune {

namespace {
namespace tide_gauge_folder_window {

constexpr int kHelpTopic = kHelpTopicTideGaugeFolder;

const TextPair kTitle{" Accès aux données marégraphiques", " Pathway to tide gauge observations"};
const TextPair kNew{"&Nouveau", "&New"};
const TextPair kCancel{"&Annuler", "&Cancel"};
const TextPair kSelect{"&Sélectionner", "&Select"};
const TextPair kDriveCaption{"Lecteur de destination", "Drive"};
const TextPair kFolderCaption{"Dossier de destination", "Folder"};
const TextPair kPathCaption{"Chemin d'accès au dossier", "Pathway to tide gauge observations"};

const TextPair kFolderTip{
    "Sélectionnez le dossier où sont sauvegardés les observations de la marée",
    "Select the folder that stores tide gauge observations"};
const TextPair kDriveTip{"Sélectionnez ici le lecteur cible", "Select the drive"};
const TextPair kNewTip{"Créer un dossier de sauvegarde des observations de la marée",
                       "Create a folder that stores tide gauge observations"};
const TextPair kSelectTip{"Sélectionner le dossier contenant les observations de la marée",
                          "Select the folder that stores tide gauge observations"};
const TextPair kCancelNewTip{"Renoncer à créer un nouveau dossier",
                             "Cancel creation of a new folder"};
const TextPair kCancelSelectTip{"Renoncer à sélectionner un nouveau dossier",
                                "Cancel selection of a new folder"};

const TextPair kPathError{"Erreur dans la définition du chemin d'accès !",
                          "Path/File access error !"};
const TextPair kDriveNotReady{"%1 n'est pas accessible.\n\nLe périphérique n'est pas prêt.",
                              "%1 is not available.\n\nThe drive is not ready."};
const TextPair kProgramFolder{
    "Il n'est pas possible d'enregistrer ces données dans le dossier d'installation du "
    "logiciel.\n\nVeuillez spécifier un chemin d'accès valide.",
    "It is not possible to store this data in the folder where the software is installed.\n\n"
    "Please specify a valid path."};
const TextPair kFolderExists{"le dossier nommé '%1' existe déjà à l'emplacement spécifié !",
                             "The folder named '%1' already exists !"};
const TextPair kWrongName{
    "Le dossier où sont stockées les observations de la marée doit s'appeler 'Observation de la "
    "marée' (ou 'Tide Gauge Observations' dans la version anglaise du programme).\n\nVeuillez "
    "spécifier un chemin d'accès valide ou créer un dossier de sauvegarde en cliquant sur "
    "'Nouveau'.",
    "The folder that stores tide gauge observations must be called 'Tide Gauge Observations' (or "
    "'Observation de la marée' in the software French version).\n\nPlease specify a valid path "
    "or create a folder by clicking on 'New'."};
const TextPair kWriteFailure{
    "La gestion des observations de la marée suppose de modifier certains fichiers.\n\nVérifiez "
    "que %1 n'est pas plein ou protégé en écriture.",
    "Working with tide gauge observations requires to modify some files.\n\nMake sure that %1 is "
    "not full or write-protected."};
const TextPair kPathTooLong{
    "Le chemin d'accès « %1 » est trop long ou contient un caractère qui ne peut pas être "
    "enregistré (255 caractères au plus, alphabet occidental).\n\nVeuillez choisir un dossier "
    "plus proche de la racine.",
    "The path \"%1\" is too long or holds a character that cannot be stored (at most 255 "
    "characters of the Western alphabet).\n\nPlease choose a folder nearer the root."};
const TextPair kRecordNotSaved{
    "Le dossier choisi n'a pas pu être enregistré dans « %1 ».\n\nVérifiez que le dossier de "
    "données n'est pas plein ou protégé en écriture.",
    "The chosen folder could not be stored in \"%1\".\n\nMake sure that the data folder is not "
    "full or write-protected."};

// Makes a relative path absolute against the process's current directory, then drops "." and ".."
// segments, doubled separators and a trailing slash. For example, "/data/obs/../Tide Gauge
// Observations/" becomes "/data/Tide Gauge Observations".
QString cleanPath(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace tide_gauge_folder_window
} // namespace

// Creation uses the current language's name, but recognition accepts either name, so a folder made
// under one language still serves under the other.
QString tideGaugeFolderName(bool french) {
    return french ? QStringLiteral("Observation de la marée")
                  : QStringLiteral("Tide Gauge Observations");
}

bool isTideGaugeFolderName(const QString& path) {
    QString p = path;
    // Trailing slashes are removed first, keeping a lone "/". This lets "/x/Tide Gauge
    // Observations/" match; the comparison itself is case-sensitive.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) {
        p.chop(1);
    }
    return p.endsWith(tideGaugeFolderName(true)) || p.endsWith(tideGaugeFolderName(false));
}

TideGaugeFolderWindow::TideGaugeFolderWindow(AppState& state, const WindowServices& services,
                                             QWidget* parent)
    : QDialog(parent), m_state(state), m_services(services) {
    // The order matters: retranslate needs the built widgets, and loadFromState opens a folder,
    // which fills the list, the drive list and the path label, so it comes last.
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

void TideGaugeFolderWindow::buildUi() {
    setObjectName(QStringLiteral("CreationCheminMaregraphes"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont());
    // The size is given in twips and converted by twipsRect; the dialog is fixed-size, so every
    // child rectangle below uses the same twips frame.
    setFixedSize(twipsRect(0, 0, 6540, 6300).size());

    m_driveFrame = addFrame(this, QStringLiteral("Frame5"), twipsRect(60, 0, 6420, 780));
    m_driveHeadingLabel =
        addLabel(m_driveFrame, QStringLiteral("Label4"), twipsRect(120, 90, 6180, 255));
    m_driveList = new DriveList(m_driveFrame, twipsRect(120, 360, 6180, 315));
    m_driveBox = m_driveList->box();
    m_folderFrame = addFrame(this, QStringLiteral("Frame6"), twipsRect(60, 810, 6420, 3540));
    m_folderHeadingLabel =
        addLabel(m_folderFrame, QStringLiteral("Label6"), twipsRect(120, 90, 6180, 255));
    m_folderList = addControl<QListWidget>(m_folderFrame, QStringLiteral("Dir1"),
                                           twipsRect(120, 360, 6180, 3060));
    m_pathFrame = addFrame(this, QStringLiteral("Frame7"), twipsRect(60, 4380, 6420, 1140));
    m_pathHeadingLabel =
        addLabel(m_pathFrame, QStringLiteral("Label8"), twipsRect(120, 90, 6180, 255));
    m_pathLabel = addLabel(m_pathFrame, QStringLiteral("Label7"), twipsRect(120, 360, 6180, 690));
    m_pathLabel->setWordWrap(true);
    m_pathLabel->setAutoFillBackground(true);
    m_newButton = addCommand(this, QStringLiteral("Command1"), twipsRect(60, 5640, 2040, 495));
    m_selectButton = addCommand(this, QStringLiteral("Command3"), twipsRect(2250, 5640, 2040, 495));
    m_cancelButton = addCommand(this, QStringLiteral("Command2"), twipsRect(4440, 5640, 2040, 495));
    clearDefaultButtons(this);
    // The help key is parented to the dialog and so is owned by it; it answers with the same topic
    // the messages carry.
    new HelpKey(this, m_services.help, tide_gauge_folder_window::kHelpTopic);
}

void TideGaugeFolderWindow::connectSignals() {
    connect(m_newButton, &QPushButton::clicked, this, &TideGaugeFolderWindow::createFolder);
    connect(m_selectButton, &QPushButton::clicked, this, &TideGaugeFolderWindow::selectFolder);
    connect(m_cancelButton, &QPushButton::clicked, this, &TideGaugeFolderWindow::reject);
    connect(m_driveList, &DriveList::folderAsked, this, &TideGaugeFolderWindow::chooseDrive);
    connect(m_driveList, &DriveList::driveNotReady, this,
            &TideGaugeFolderWindow::tellDriveNotReady);
    connect(m_folderList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openFolderPath(item->data(Qt::UserRole).toString()); });
}

void TideGaugeFolderWindow::retranslate() {
    const Language language = m_state.language;
    const bool tips = m_state.preferences.toolTipsOn;
    // With no folder stored yet, Cancel is described as giving up a creation rather than a
    // selection; this is decided anew at each call.
    const bool noFolderYet =
        QString::fromStdString(m_state.tideGaugeFolder.path).trimmed().isEmpty();
    m_folderList->setToolTip(tips ? tide_gauge_folder_window::kFolderTip.in(language) : QString());
    m_driveBox->setToolTip(tips ? tide_gauge_folder_window::kDriveTip.in(language) : QString());
    m_newButton->setToolTip(tips ? tide_gauge_folder_window::kNewTip.in(language) : QString());
    m_selectButton->setToolTip(tips ? tide_gauge_folder_window::kSelectTip.in(language)
                                    : QString());
    m_cancelButton->setToolTip(tips ? (noFolderYet ? tide_gauge_folder_window::kCancelNewTip
                                                   : tide_gauge_folder_window::kCancelSelectTip)
                                          .in(language)
                                    : QString());
    setWindowTitle(tide_gauge_folder_window::kTitle.in(language));
    // This runs after the title is set, since the width is fitted to the title text.
    fitFixedWidthToTitle(this);
    m_newButton->setText(tide_gauge_folder_window::kNew.in(language));
    m_cancelButton->setText(tide_gauge_folder_window::kCancel.in(language));
    m_selectButton->setText(tide_gauge_folder_window::kSelect.in(language));
    m_driveHeadingLabel->setText(tide_gauge_folder_window::kDriveCaption.in(language));
    m_folderHeadingLabel->setText(tide_gauge_folder_window::kFolderCaption.in(language));
    m_pathHeadingLabel->setText(tide_gauge_folder_window::kPathCaption.in(language));
}

void TideGaugeFolderWindow::loadFromState() {
    const WaitCursor wait;
    const ColourTable& c = m_state.colours;
    paintDialog(this, c);
    for (QPushButton* button : {m_newButton, m_cancelButton, m_selectButton}) {
        paintCommand(button, toQColor(c[ColourEntry::WindowBackground]),
                     toQColor(c[ColourEntry::Text]), m_state.preferences.nightVision());
    }
    for (QWidget* list : std::initializer_list<QWidget*>{m_driveBox, m_folderList}) {
        paintControl(list, toQColor(c[ColourEntry::FieldBackground]),
                     toQColor(c[ColourEntry::Text]));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_driveFrame, m_folderFrame, m_pathFrame,
                                                      m_driveHeadingLabel, m_folderHeadingLabel,
                                                      m_pathHeadingLabel}) {
        paintControl(w, toQColor(c[ColourEntry::WindowBackground]), toQColor(c[ColourEntry::Text]));
    }
    paintControl(m_pathLabel, toQColor(c[ColourEntry::ResultBackground]),
                 toQColor(c[ColourEntry::Text]));
    const QString stored = QString::fromStdString(m_state.tideGaugeFolder.path).trimmed();
    // The stored folder is tried first. If it is blank or cannot be opened (not a directory,
    // unreadable or not enterable), the data folder is tried instead. If that fails too, nothing
    // is listed and m_openFolder stays empty.
    if (stored.isEmpty() || !openFolderPath(stored)) {
        openFolderPath(m_state.paths.dataFolder);
    }
}

void TideGaugeFolderWindow::changeEvent(QEvent* event) {
    // Re-translating whenever the dialog becomes active picks up language or tool-tip switches
    // made while it was inactive, and the Cancel tip follows a folder stored meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void TideGaugeFolderWindow::keyPressEvent(QKeyEvent* event) {
    // Return or Enter in the folder list opens the current entry and is consumed, so the dialog
    // never treats it as an accept. The same keys elsewhere, and all other keys, go to QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        m_folderList->hasFocus()) {
        if (QListWidgetItem* item = m_folderList->currentItem()) {
            openFolderPath(item->data(Qt::UserRole).toString());
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TideGaugeFolderWindow::openFolderPath(const QString& path) {
    const QFileInfo info(path);
    // Blank paths are refused before QFileInfo is asked. On refusal the open folder, the list and
    // the path label stay as they were, and the false result lets loadFromState fall back and
    // chooseDrive report the failure.
    if (path.trimmed().isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable()) {
        return false;
    }
    // The open folder is kept absolute and cleaned, so the parent walk in fillFolders ends at a
    // real root.
    m_openFolder = tide_gauge_folder_window::cleanPath(path);
    fillFolders();
    m_driveList->showFolder(m_openFolder);
    m_pathLabel->setText(QDir::toNativeSeparators(m_openFolder));
    return true;
}

void TideGaugeFolderWindow::fillFolders() {
    m_folderList->clear();
    // The open folder's parents, from the root down, then the open folder and its sub-folders.
    QStringList chain;
    QString p = m_openFolder;
    // The cap bounds the walk in case a parent never equals its child. The loop normally stops at
    // the root, whose path() is itself.
    for (int depth = 0; depth < 4096; ++depth) {
        chain.prepend(p);
        const QString parent = QFileInfo(p).path();
        if (parent == p || parent.isEmpty()) {
            break;
        }
        p = parent;
    }
    int depth = 0;
    for (const QString& folder : chain) {
        const QString name =
            QFileInfo(folder).fileName().isEmpty() ? folder : QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) +
                                         QStringLiteral("[") + name + QStringLiteral("]"));
        item->setData(Qt::UserRole, folder);
        m_folderList->addItem(item);
        ++depth;
    }
    // The open folder itself becomes the current row, so chosenFolder returns it until the user
    // moves the selection.
    m_folderList->setCurrentRow(m_folderList->count() - 1);
    // Sub-folders sit one level deeper than the open folder, in the order subfolderNames gives
    // them, and each keeps its joined full path as data.
    const QStringList subfolders = subfolderNames(m_openFolder);
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name);
        item->setData(Qt::UserRole, QDir(m_openFolder).filePath(name));
        m_folderList->addItem(item);
    }
}

void TideGaugeFolderWindow::chooseDrive(const QString& drive) {
    // A drive that opens changes the folder shown. Otherwise the user is told, and the drive list
    // is pointed back at the folder still open so both lists agree.
    if (openFolderPath(drive)) {
        return;
    }
    tellDriveNotReady(drive);
    m_driveList->showFolder(m_openFolder);
}

// This is shared by a failed drive choice and the drive list's own not-ready signal.
void TideGaugeFolderWindow::tellDriveNotReady(const QString& drive) {
    tell(tide_gauge_folder_window::kDriveNotReady.in(m_state.language).arg(drive),
         static_cast<int>(MessageIcon::Critical));
}

QString TideGaugeFolderWindow::chosenFolder() const {
    // The selected entry may be a parent, the open folder or a sub-folder, and it is returned
    // without being opened. With no selection or an empty path, the open folder is used.
    if (const QListWidgetItem* item = m_folderList->currentItem()) {
        const QString folder = item->data(Qt::UserRole).toString();
        if (!folder.isEmpty()) {
            return folder;
        }
    }
    return m_openFolder;
}

// The icon travels as an int and is cast back to MessageIcon. Every message beeps first and
// carries this dialog's help topic.
void TideGaugeFolderWindow::tell(const QString& text, int icon) {
    QApplication::beep();
    MessageRequest request;
    request.text = text;
    request.icon = static_cast<MessageIcon>(icon);
    request.helpTopic = tide_gauge_folder_window::kHelpTopic;
    m_services.messages.show(request);
}

bool TideGaugeFolderWindow::store(const QString& folder) {
    const Language language = m_state.language;
    // The record is built on a copy, so m_state changes only after both the fit check and the save
    // succeed; on either failure the dialog stays open and false is returned.
    TideGaugeFolder record = m_state.tideGaugeFolder;
    record.drive = driveOfFolder(folder).toStdString();
    record.path = folder.toStdString();
    // The fit is checked before anything is written, so an unfit path never reaches the record
    // file.
    if (!fitsTideGaugeFolderRecord(m_state.paths, record)) {
        tell(tide_gauge_folder_window::kPathError.in(language) + QStringLiteral("\n\n") +
                 tide_gauge_folder_window::kPathTooLong.in(language).arg(
                     QDir::toNativeSeparators(folder)),
             static_cast<int>(MessageIcon::Critical));
        return false;
    }
    // A failed Status gives the record file's path in the message, with the cause added by
    // withUnwritableReason.
    if (const Status saved = SaveTideGaugeFolder(m_state.paths, record); !saved) {
        tell(withUnwritableReason(language, saved,
                                  tide_gauge_folder_window::kRecordNotSaved.in(language).arg(
                                      tideGaugeFolderPath(m_state.paths))),
             static_cast<int>(MessageIcon::Critical));
        return false;
    }
    m_state.tideGaugeFolder = record;
    // The rescan flag is set only on a successful store, just before the dialog closes as
    // accepted.
    m_rescan = true;
    accept();
    return true;
}

void TideGaugeFolderWindow::selectFolder() {
    const Language language = m_state.language;
    const QString folder = chosenFolder();
    // The write test comes before the name test, so a wrongly named folder that also refuses
    // writes is reported as unwritable, with the test's cause appended.
    if (const Status accepts = checkFolderAcceptsWrites(folder); !accepts) {
        tell(tide_gauge_folder_window::kPathError.in(language) + QStringLiteral("\n\n") +
                 tide_gauge_folder_window::kWriteFailure.in(language).arg(driveOfFolder(folder)) +
                 QStringLiteral("\n\n") + folderUnwritableText(language, accepts.cause(), folder),
             static_cast<int>(MessageIcon::Critical));
        return;
    }
    if (!isTideGaugeFolderName(folder)) {
        tell(tide_gauge_folder_window::kPathError.in(language) + QStringLiteral("\n\n") +
                 tide_gauge_folder_window::kWrongName.in(language),
             static_cast<int>(MessageIcon::Critical));
        return;
    }
    store(folder);
}

void TideGaugeFolderWindow::createFolder() {
    const Language language = m_state.language;
    // This is refused, with the installation-folder message, when isSameOrInsideFolder holds for
    // the open folder and the data folder; nothing is created.
    if (isSameOrInsideFolder(m_openFolder, m_state.paths.dataFolder)) {
        tell(tide_gauge_folder_window::kPathError.in(language) + QStringLiteral("\n\n") +
                 tide_gauge_folder_window::kProgramFolder.in(language),
             static_cast<int>(MessageIcon::Critical));
        return;
    }
    // The new folder goes inside the open folder, not inside the selected entry.
    const QString name = tideGaugeFolderName(language == Language::French);
    QDir open(m_openFolder);
    QString existing;
    for (const QString& entry : open.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Names are compared case-insensitively, so "tide gauge observations" counts as existing,
        // and the existing entry's own spelling is then used for the path.
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            existing = entry;
            break;
        }
    }
    QString folder;
    if (!existing.isEmpty()) {
        tell(tide_gauge_folder_window::kFolderExists.in(language).arg(name),
             static_cast<int>(MessageIcon::Exclamation));
        // The box's Ok came from the program's end, not from the user: nothing is stored.
        if (programEndBegun()) {
            return;
        }
        folder = open.filePath(existing);
    } else {
        // A failure shows in the write test below; a make refused at the program's end is told
        // as such.
        if (!makeFolderIn(m_openFolder, name) && stepsRefusedNow()) {
            tell(programEndingText(language), static_cast<int>(MessageIcon::Exclamation));
            return;
        }
        folder = open.filePath(name);
    }
    // Whether reused or newly made, the folder must take writes and open. If the make failed, the
    // folder does not exist, so this test catches it; the message names the open folder's drive.
    const Status accepts = checkFolderAcceptsWrites(folder);
    if (!accepts || !openFolderPath(folder)) {
        tell(tide_gauge_folder_window::kPathError.in(language) + QStringLiteral("\n\n") +
                 tide_gauge_folder_window::kWriteFailure.in(language).arg(
                     driveOfFolder(m_openFolder)) +
                 QStringLiteral("\n\n") + folderUnwritableText(language, accepts.cause(), folder),
             static_cast<int>(MessageIcon::Critical));
        return;
    }
    // On success, store closes the dialog. On failure, the newly opened folder stays shown in the
    // lists.
    store(folder);
}

} // namespace zephrune
