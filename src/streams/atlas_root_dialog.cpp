/*
 * A modal dialog in which the user chooses, or has made, the folder that holds the tidal stream
 * atlases, then stores it in the preferences. The drive list, its folder requests and the Browse
 * chooser all go through `openFolderInList`, which keeps `m_openFolder` as the single current
 * choice and shows it. New and Select each check that folder in their own order, and the first
 * refusal beeps, shows a path error and sends focus back to Browse. A folder that passes goes to
 * `storeRoot`, which takes the root's hold, writes the drive and folder into the preferences,
 * saves and accepts. `runAtlasRootDialog` reports whether that happened.
 */
#include "streams/atlas_root_dialog.h"

#include "data/app_state.h"
#include "data/atlas_files.h"
#include "data/data_folder.h"
#include "data/save_file.h"
#include "engine/win1252.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "streams/atlas_root_access.h"
#include "ui/controls.h"
#include "ui/drive_list.h"
#include "ui/file_refusal.h"
#include "ui/folder_chooser.h"
#include "ui/settings_save.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace zephrune {

namespace {
namespace atlas_root_dialog {

// Both titles start with a space, which shows in the title bar as it stands.
constexpr TextPair kTitle = {" Chemin d'accès aux cartes de courant",
                             " Pathway to tidal stream atlases"};
// '&' marks the mnemonic letter of each button caption.
constexpr TextPair kNew = {"&Nouveau", "&New"};
constexpr TextPair kSelect = {"&Sélectionner", "&Select"};
constexpr TextPair kCancelCaption = {"&Annuler", "&Cancel"};
constexpr TextPair kHelp = {"Aid&e", "&Help"};
constexpr TextPair kDriveCaption = {"Lecteur de destination", "Drive"};
constexpr TextPair kFolderCaption = {"Dossier de destination", "Folder"};
constexpr TextPair kOpenFolderTitle = {"Dossier de sauvegarde", "Pathway to tidal stream atlases"};
constexpr TextPair kBrowse = {"Choisir...", "Browse..."};

constexpr TextPair kTipFolderButton = {
    "Sélectionnez le dossier où sont sauvegardés les atlas de courants de marée",
    "Select the folder that stores tidal stream atlases"};
constexpr TextPair kTipDriveBox = {"Sélectionnez ici le lecteur cible", "Select the drive"};
constexpr TextPair kTipNew = {"Créer un dossier de sauvegarde des atlas de courants de marée",
                              "Create a folder that stores tidal stream atlases"};
constexpr TextPair kTipSelect = {"Sélectionner le dossier contenant les atlas de courants de marée",
                                 "Select the folder that stores tidal stream atlases"};
constexpr TextPair kTipCancelNew = {"Renoncer à créer un nouveau dossier",
                                    "Cancel creation of a new folder"};
constexpr TextPair kTipCancelSelect = {"Renoncer à sélectionner un nouveau dossier",
                                       "Cancel selection of a new folder"};

// Heads every text that `tellPathError` shows, separated from it by an empty line.
constexpr TextPair kPathError = {"Erreur dans la définition du chemin d'accès !",
                                 "Path/File access error !"};
// %1 is the drive or folder given to `tellNotAvailable`, with a trailing '/'.
constexpr TextPair kR1 = {"%1 n'est pas accessible.\n\nLe périphérique n'est pas prêt.",
                          "%1 is not available.\n\nThe drive is not ready."};
constexpr TextPair kR2 = {
    "Il n'est pas possible d'enregistrer ces données dans le dossier d'installation du "
    "logiciel.\n\nVeuillez spécifier un chemin d'accès valide.",
    "It is not possible to store this data in the folder where the software is installed.\n\n"
    "Please specify a valid path."};
// %1 is the drive of the open folder, with a trailing '/'.
constexpr TextPair kR3 = {
    "L'utilisation d'un atlas de cartes de courant suppose d'en modifier certains fichiers.\n\n"
    "Vérifiez que %1 n'est pas plein ou protégé en écriture.",
    "Using tidal chart atlases requires to modify some files.\n\nMake sure that %1 is not full "
    "or write-protected."};
// Shown by Select when `isAtlasRootPath` refuses the open folder's name.
constexpr TextPair kR4 = {
    "Le dossier où sont stockées les cartes de courant doit s'appeler 'Cartes de courant' (ou "
    "'Tidal Stream Maps' dans la version anglaise du programme).\n\nVeuillez spécifier un chemin "
    "d'accès valide ou créer un dossier de sauvegarde en cliquant sur 'Nouveau'.",
    "The folder that stores tidal stream atlases must be called 'Tidal Stream Maps' (or 'Cartes "
    "de courant' in the software French version).\n\nPlease specify a valid path or create a "
    "folder by clicking on 'New'."};
// A path that the preferences' 255-character field cannot hold whole.
constexpr TextPair kR5 = {
    "Le chemin d'accès de ce dossier est trop long (plus de 255 caractères) ou contient des "
    "caractères que le programme ne peut pas enregistrer.\n\nVeuillez spécifier un chemin "
    "d'accès plus court.",
    "The path of this folder is too long (more than 255 characters) or holds characters that "
    "the program cannot store.\n\nPlease specify a shorter path."};

// The byte limit of the preferences field, measured after conversion to Windows-1252, where each
// character takes one byte.
constexpr std::size_t kFolderFieldBytes = 255;

// Numbered from 1. R1 is told by `tellNotAvailable`; `tellPathError` takes R2 to R5, and its
// default branch gives the R5 text.
enum Message { R1 = 1, R2, R3, R4, R5 };

// Adds a '/' unless the path already ends with one: 'E:' becomes 'E:/', while 'E:/' stays as it
// is. Only '/' is tested, not a native backslash.
QString withSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// A path fits when its Windows-1252 conversion gives a value of at most 255 bytes. A path holding
// a character the conversion cannot give is refused in the same way as an overlong one, which is
// why the R5 text names both.
bool fitsField(const QString& path) {
    const auto stored = utf8ToWin1252(path.toStdString());
    return stored && stored->size() <= kFolderFieldBytes;
}

} // namespace atlas_root_dialog
} // namespace

// `buildUi` must come first, since the later steps use its widgets. `loadFromState` comes last,
// because `openFolderInList` writes to the label and the drive list that `buildUi` made.
AtlasRootDialog::AtlasRootDialog(AppState& state, WindowServices services, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)) {
    setObjectName(QStringLiteral("CreationCheminAtlasCourant"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    buildUi();
    connectSignals();
    applyColours();
    retranslate();
    loadFromState();
}

AtlasRootDialog::~AtlasRootDialog() = default;

void AtlasRootDialog::buildUi() {
    // The dialog is fixed at 6720 × 3870 twips, and every control below is placed in twips inside
    // it or inside its frames.
    setFixedSize(twipsRect(0, 0, 6720, 3870).size());
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
    m_driveFrame = addFrame(this, QStringLiteral("Frame5"), twipsRect(120, 120, 6480, 780));
    m_driveLabel = addLabel(m_driveFrame, QStringLiteral("Label4"), twipsRect(120, 240, 2160, 285));
    // `m_driveBox` is the drive list's own combo box, kept so that it can be painted, given a tip
    // and linked as the drive label's buddy.
    m_driveList = new DriveList(m_driveFrame, twipsRect(2400, 195, 3960, 375));
    m_driveBox = m_driveList->box();
    m_driveLabel->setBuddy(m_driveBox);
    m_folderFrame = addFrame(this, QStringLiteral("Frame6"), twipsRect(120, 1020, 6480, 780));
    m_folderLabel =
        addLabel(m_folderFrame, QStringLiteral("Label6"), twipsRect(120, 240, 2160, 285));
    m_folderButton =
        addCommand(m_folderFrame, QStringLiteral("Dir1"), twipsRect(2400, 180, 3960, 405));
    m_folderLabel->setBuddy(m_folderButton);
    // This frame shows the folder currently open. Its label wraps long paths and fills its own
    // background, so the result colour from `applyColours` shows.
    m_openFolderFrame = addFrame(this, QStringLiteral("Frame7"), twipsRect(120, 1920, 6480, 1200));
    m_openFolderTitleLabel =
        addLabel(m_openFolderFrame, QStringLiteral("Label8"), twipsRect(120, 90, 6240, 285));
    m_openFolderLabel =
        addLabel(m_openFolderFrame, QStringLiteral("Label7"), twipsRect(120, 420, 6240, 675));
    m_openFolderLabel->setWordWrap(true);
    m_openFolderLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_openFolderLabel->setAutoFillBackground(true);
    m_newButton = addCommand(this, QStringLiteral("Command1"), twipsRect(120, 3270, 1500, 435));
    m_selectButton = addCommand(this, QStringLiteral("Command3"), twipsRect(1780, 3270, 1500, 435));
    m_cancelButton = addCommand(this, QStringLiteral("Command2"), twipsRect(3440, 3270, 1500, 435));
    m_helpButton =
        addCommand(this, QStringLiteral("CommandHelp"), twipsRect(5100, 3270, 1500, 435));
    clearDefaultButtons(this);
}

void AtlasRootDialog::connectSignals() {
    connect(m_newButton, &QPushButton::clicked, this, &AtlasRootDialog::createRoot);
    connect(m_selectButton, &QPushButton::clicked, this, &AtlasRootDialog::selectRoot);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_helpButton, &QPushButton::clicked, m_helpKey, &HelpKey::trigger);
    // Browse starts the chooser at the current folder. An empty answer leaves the current choice
    // as it was.
    connect(m_folderButton, &QPushButton::clicked, this, [this] {
        const QString chosen =
            chooseFolder(m_services, this, atlas_root_dialog::kFolderCaption.in(m_state.language),
                         m_openFolder, m_state.preferences.nightVision());
        if (!chosen.isEmpty()) {
            openFolderInList(chosen);
        }
    });
    connect(m_driveList, &DriveList::driveNotReady, this, &AtlasRootDialog::tellNotAvailable);
    // A folder asked for in the drive list that is not a directory is told unavailable. The list
    // is then set back to the current folder, so the list and `m_openFolder` keep agreeing.
    connect(m_driveList, &DriveList::folderAsked, this, [this](const QString& folder) {
        if (!QFileInfo(folder).isDir()) {
            tellNotAvailable(folder);
            m_driveList->showFolder(m_openFolder);
            return;
        }
        openFolderInList(folder);
    });
}

void AtlasRootDialog::applyColours() {
    const ColourTable& colours = m_state.colours;
    paintDialog(this, colours);
    // Frames and plain labels take the window background, the drive box the field background, and
    // the open-folder label the result background, so the chosen path stands apart.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_driveFrame), static_cast<QWidget*>(m_folderFrame),
          static_cast<QWidget*>(m_openFolderFrame), static_cast<QWidget*>(m_driveLabel),
          static_cast<QWidget*>(m_folderLabel), static_cast<QWidget*>(m_openFolderTitleLabel)}) {
        paintControl(widget, toQColor(colours[ColourEntry::WindowBackground]),
                     toQColor(colours[ColourEntry::Text]));
    }
    paintControl(m_driveBox, toQColor(colours[ColourEntry::FieldBackground]),
                 toQColor(colours[ColourEntry::Text]));
    paintControl(m_openFolderLabel, toQColor(colours[ColourEntry::ResultBackground]),
                 toQColor(colours[ColourEntry::Text]));
}

void AtlasRootDialog::retranslate() {
    const Language language = m_state.language;
    // The Cancel tip depends on whether the preferences already hold a root. With one stored,
    // Cancel gives up selecting a new folder; without one, it gives up creating.
    const bool rootStored =
        !QString::fromStdString(m_state.preferences.streamAtlasFolder).trimmed().isEmpty();
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_folderButton, atlas_root_dialog::kTipFolderButton);
    tip(m_driveBox, atlas_root_dialog::kTipDriveBox);
    tip(m_newButton, atlas_root_dialog::kTipNew);
    tip(m_selectButton, atlas_root_dialog::kTipSelect);
    tip(m_cancelButton,
        rootStored ? atlas_root_dialog::kTipCancelSelect : atlas_root_dialog::kTipCancelNew);
    setWindowTitle(atlas_root_dialog::kTitle.in(language));
    m_newButton->setText(atlas_root_dialog::kNew.in(language));
    m_selectButton->setText(atlas_root_dialog::kSelect.in(language));
    m_cancelButton->setText(atlas_root_dialog::kCancelCaption.in(language));
    m_helpButton->setText(atlas_root_dialog::kHelp.in(language));
    m_folderButton->setText(atlas_root_dialog::kBrowse.in(language));
    m_driveLabel->setText(atlas_root_dialog::kDriveCaption.in(language));
    m_folderLabel->setText(atlas_root_dialog::kFolderCaption.in(language));
    m_openFolderTitleLabel->setText(atlas_root_dialog::kOpenFolderTitle.in(language));
}

// Opens on the stored root when it names an existing folder; otherwise it opens on the data
// folder. The wait cursor stays for the whole call.
void AtlasRootDialog::loadFromState() {
    WaitCursor wait;
    const QString stored = QString::fromStdString(m_state.preferences.streamAtlasFolder).trimmed();
    openFolderInList(!stored.isEmpty() && QFileInfo(stored).isDir() ? stored
                                                                    : m_state.paths.dataFolder);
}

// Also receives folder paths from the drive list, not only drive names; `withSeparator` turns 'E:'
// into 'E:/'.
void AtlasRootDialog::tellNotAvailable(const QString& drive) {
    QApplication::beep();
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text =
        atlas_root_dialog::kR1.in(m_state.language).arg(atlas_root_dialog::withSeparator(drive));
    request.icon = MessageIcon::Critical;
    request.helpTopic = kHelpTopic;
    m_services.messages.show(request);
}

QString AtlasRootDialog::openFolder() const {
    return m_openFolder;
}

// The path is made absolute and cleaned, which resolves '.' and '..' and leaves '/' separators.
// New and Select therefore compare, and `storeRoot` stores, one form, while the label shows native
// separators.
void AtlasRootDialog::openFolderInList(const QString& folder) {
    m_openFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    m_openFolderLabel->setText(QDir::toNativeSeparators(m_openFolder));
    m_driveList->showFolder(m_openFolder);
}

// The drive is worked out for every message, though only R3 puts it into the text.
void AtlasRootDialog::tellPathError(int message) {
    QApplication::beep();
    const Language language = m_state.language;
    const QString drive = atlas_root_dialog::withSeparator(driveOfFolder(m_openFolder));
    QString text;
    switch (message) {
    case atlas_root_dialog::R2:
        text = atlas_root_dialog::kR2.in(language);
        break;
    case atlas_root_dialog::R3:
        text = atlas_root_dialog::kR3.in(language).arg(drive);
        break;
    case atlas_root_dialog::R4:
        text = atlas_root_dialog::kR4.in(language);
        break;
    default:
        text = atlas_root_dialog::kR5.in(language);
        break;
    }
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = atlas_root_dialog::kPathError.in(language) + QStringLiteral("\n\n") + text;
    request.icon = MessageIcon::Critical;
    request.helpTopic = kHelpTopic;
    m_services.messages.show(request);
    // Focus returns to Browse so the user can pick another folder at once.
    m_folderButton->setFocus();
}

// The hold lives only until this function returns, which happens after the preferences are saved.
void AtlasRootDialog::storeRoot(const QString& folder) {
    // A root another instance of the program holds is not taken; the root chosen is held while it
    // is stored, and let go: the commands hold it while they work in it.
    const AtlasRootHold hold = holdAtlasRootOrTell(m_state, folder, m_services, kHelpTopic);
    if (hold.refused()) {
        m_folderButton->setFocus();
        return;
    }
    // The drive and the folder are stored together, the drive taken from the folder itself.
    m_state.preferences.streamAtlasDrive = driveOfFolder(folder).toStdString();
    m_state.preferences.streamAtlasFolder = folder.toStdString();
    // The dialog is accepted after the save whatever `saveSettingsOrTell` reports.
    saveSettingsOrTell(m_state, m_services.messages, SaveNotice::EveryFailure);
    accept();
}

// Order: the parent is checked against the data folder, the root folder is made inside it under
// this language's name, the new path is checked for length and writes, and only then is the root
// opened and stored.
void AtlasRootDialog::createRoot() {
    // The root may be neither the program's data folder nor any folder inside it.
    if (isSameOrInsideFolder(m_openFolder, m_state.paths.dataFolder)) {
        tellPathError(atlas_root_dialog::R2);
        return;
    }
    const QString root =
        atlas_root_dialog::withSeparator(m_openFolder) + atlasRootFolderName(m_state.language);
    // An existing folder of that name is reused.
    if (!makeFolderIn(atlas_root_dialog::withSeparator(m_openFolder),
                      atlasRootFolderName(m_state.language)) &&
        stepsRefusedNow()) {
        // A failed make stops here only while `stepsRefusedNow()` holds, and then shows the
        // program-ending text rather than a path error. Otherwise the checks below still run on
        // the path.
        QApplication::beep();
        MessageRequest request;
        request.text = programEndingText(m_state.language);
        m_services.messages.show(request);
        return;
    }
    // The length is checked on the full root, parent plus folder name, since that whole path is
    // what gets stored.
    if (!atlas_root_dialog::fitsField(root)) {
        tellPathError(atlas_root_dialog::R5);
        return;
    }
    if (!checkFolderAcceptsWrites(root).ok()) {
        tellPathError(atlas_root_dialog::R3);
        return;
    }
    // Opening the root first gives `m_openFolder` its cleaned absolute form, which is what
    // `storeRoot` then stores.
    openFolderInList(root);
    storeRoot(m_openFolder);
}

// Order: the folder must accept writes, then carry an atlas root name, then lie outside the data
// folder unless it is the sample root, and finally fit the preferences field.
void AtlasRootDialog::selectRoot() {
    if (!checkFolderAcceptsWrites(m_openFolder).ok()) {
        tellPathError(atlas_root_dialog::R3);
        return;
    }
    if (!isAtlasRootPath(m_openFolder)) {
        tellPathError(atlas_root_dialog::R4);
        return;
    }
    // No folder of the data folder, which holds the program's own files, except the sample atlas
    // folder shipped there: it can always be chosen again.
    const QString sample = sampleAtlasRootPath(m_state.paths);
    // The test runs both ways, so it holds only when the open folder is the sample root itself. A
    // folder inside the sample root is not exempt and falls under the data-folder test below.
    const bool isSample =
        isSameOrInsideFolder(m_openFolder, sample) && isSameOrInsideFolder(sample, m_openFolder);
    if (!isSample && isSameOrInsideFolder(m_openFolder, m_state.paths.dataFolder)) {
        tellPathError(atlas_root_dialog::R2);
        return;
    }
    // Checked on the cleaned absolute form that `storeRoot` stores.
    if (!atlas_root_dialog::fitsField(m_openFolder)) {
        tellPathError(atlas_root_dialog::R5);
        return;
    }
    storeRoot(m_openFolder);
}

// True only when the dialog ended accepted, which only `storeRoot` does here. Cancel, closing the
// window and every refusal leave it false.
bool runAtlasRootDialog(AppState& state, const WindowServices& services, QWidget* owner) {
    AtlasRootDialog dialog(state, services, owner);
    return services.run(dialog) == QDialog::Accepted;
}

} // namespace zephrune
