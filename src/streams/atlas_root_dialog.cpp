#include "streams/atlas_root_dialog.h"
#include "streams/atlas_viewer_window.h"

#include "data/app_state.h"
#include "data/atlas_files.h"
#include "data/port_directory.h"
#include "engine/win1252.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "ui/controls.h"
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
#include <QStorageInfo>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace zephrune {

namespace {

constexpr TextPair kRootTitle = {" Chemin d'accès aux cartes de courant",
                                 " Pathway to tidal stream atlases"};
constexpr TextPair kNew = {"&Nouveau", "&New"};
constexpr TextPair kSelect = {"&Sélectionner", "&Select"};
constexpr TextPair kCancelCaption = {"&Annuler", "&Cancel"};
constexpr TextPair kHelp = {"Aid&e", "&Help"};
constexpr TextPair kRootDriveCaption = {"Lecteur de destination", "Drive"};
constexpr TextPair kRootFolderCaption = {"Dossier de destination", "Folder"};
constexpr TextPair kOpenFolderTitle = {"Dossier de sauvegarde", "Pathway to tidal stream atlases"};
constexpr TextPair kBrowse = {"Choisir...", "Browse..."};

constexpr TextPair kTipFolderButton = {
    "Sélectionnez le dossier où sont sauvegardés les atlas de courants de marée",
    "Select the folder that stores tidal stream atlases"};
constexpr TextPair kRootTipDriveBox = {"Sélectionnez ici le lecteur cible", "Select the drive"};
constexpr TextPair kTipNew = {"Créer un dossier de sauvegarde des atlas de courants de marée",
                              "Create a folder that stores tidal stream atlases"};
constexpr TextPair kTipSelect = {"Sélectionner le dossier contenant les atlas de courants de marée",
                                 "Select the folder that stores tidal stream atlases"};
constexpr TextPair kTipCancelNew = {"Renoncer à créer un nouveau dossier",
                                    "Cancel creation of a new folder"};
constexpr TextPair kTipCancelSelect = {"Renoncer à sélectionner un nouveau dossier",
                                       "Cancel selection of a new folder"};

constexpr TextPair kPathError = {"Erreur dans la définition du chemin d'accès !",
                                 "Path/File access error !"};
constexpr TextPair kR1 = {"%1 n'est pas accessible.\n\nLe périphérique n'est pas prêt.",
                          "%1 is not available.\n\nThe drive is not ready."};
constexpr TextPair kR2 = {
    "Il n'est pas possible d'enregistrer ces données dans le dossier d'installation du "
    "logiciel.\n\nVeuillez spécifier un chemin d'accès valide.",
    "It is not possible to store this data in the folder where the software is installed.\n\n"
    "Please specify a valid path."};
constexpr TextPair kR3 = {
    "L'utilisation d'un atlas de cartes de courant suppose d'en modifier certains fichiers.\n\n"
    "Vérifiez que %1 n'est pas plein ou protégé en écriture.",
    "Using tidal chart atlases requires to modify some files.\n\nMake sure that %1 is not full "
    "or write-protected."};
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

constexpr std::size_t kFolderFieldBytes = 255;
constexpr int kMaxDrives = 64;

enum Message { R1 = 1, R2, R3, R4, R5 };

// The mount point that holds `folder`, "/" when none is known.
QString driveOf(const QString& folder) {
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.rootPath() : QStringLiteral("/");
}

QString withSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

bool fitsField(const QString& path) {
    const auto stored = utf8ToWin1252(path.toStdString());
    return stored && stored->size() <= kFolderFieldBytes;
}

} // namespace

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
    setFixedSize(twipsRect(0, 0, 6720, 3870).size());
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
    m_driveFrame = addFrame(this, QStringLiteral("Frame5"), twipsRect(120, 120, 6480, 780));
    m_driveLabel = addLabel(m_driveFrame, QStringLiteral("Label4"), twipsRect(120, 240, 2160, 285));
    m_driveBox = addControl<QComboBox>(m_driveFrame, QStringLiteral("Drive1"),
                                       twipsRect(2400, 195, 3960, 375));
    m_driveLabel->setBuddy(m_driveBox);
    m_folderFrame = addFrame(this, QStringLiteral("Frame6"), twipsRect(120, 1020, 6480, 780));
    m_folderLabel =
        addLabel(m_folderFrame, QStringLiteral("Label6"), twipsRect(120, 240, 2160, 285));
    m_folderButton =
        addCommand(m_folderFrame, QStringLiteral("Dir1"), twipsRect(2400, 180, 3960, 405));
    m_folderLabel->setBuddy(m_folderButton);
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
    connect(m_folderButton, &QPushButton::clicked, this, [this] {
        const QString chosen =
            chooseFolder(m_services, this, kRootFolderCaption.in(m_state.language), m_openFolder);
        if (!chosen.isEmpty()) {
            openFolderInList(chosen);
        }
    });
    connect(m_driveBox, &QComboBox::activated, this, [this](int index) {
        const QString drive = m_driveBox->itemData(index).toString();
        const QStorageInfo storage(drive);
        if (!QFileInfo(drive).isDir() || !storage.isValid() || !storage.isReady()) {
            QApplication::beep();
            MessageRequest request;
            request.title = kProgramVersionTitle;
            request.text = kR1.in(m_state.language).arg(withSeparator(drive));
            request.icon = MessageIcon::Critical;
            request.helpTopic = kHelpTopic;
            m_services.messages.show(request);
            m_driveBox->setCurrentIndex(m_driveBox->findData(driveOf(m_openFolder)));
            return;
        }
        openFolderInList(drive);
    });
}

void AtlasRootDialog::applyColours() {
    const ColourTable& colours = m_state.colours;
    paintDialog(this, colours);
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
    const bool rootStored =
        !QString::fromStdString(m_state.preferences.streamAtlasFolder).trimmed().isEmpty();
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_folderButton, kTipFolderButton);
    tip(m_driveBox, kRootTipDriveBox);
    tip(m_newButton, kTipNew);
    tip(m_selectButton, kTipSelect);
    tip(m_cancelButton, rootStored ? kTipCancelSelect : kTipCancelNew);
    setWindowTitle(kRootTitle.in(language));
    m_newButton->setText(kNew.in(language));
    m_selectButton->setText(kSelect.in(language));
    m_cancelButton->setText(kCancelCaption.in(language));
    m_helpButton->setText(kHelp.in(language));
    m_folderButton->setText(kBrowse.in(language));
    m_driveLabel->setText(kRootDriveCaption.in(language));
    m_folderLabel->setText(kRootFolderCaption.in(language));
    m_openFolderTitleLabel->setText(kOpenFolderTitle.in(language));
}

void AtlasRootDialog::loadFromState() {
    WaitCursor wait;
    QStringList drives;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        if (storage.isValid() && storage.isReady() && !drives.contains(storage.rootPath())) {
            drives.append(storage.rootPath());
        }
        if (drives.size() >= kMaxDrives) {
            break;
        }
    }
    if (!drives.contains(QStringLiteral("/"))) {
        drives.append(QStringLiteral("/"));
    }
    std::sort(drives.begin(), drives.end());
    for (const QString& drive : drives) {
        addDrive(drive);
    }
    const QString stored = QString::fromStdString(m_state.preferences.streamAtlasFolder).trimmed();
    openFolderInList(!stored.isEmpty() && QFileInfo(stored).isDir() ? stored
                                                                    : m_state.paths.dataFolder);
}

int AtlasRootDialog::addDrive(const QString& drive) {
    // A long mount path shows shortened in its middle, whole in its tooltip.
    QStyleOptionComboBox option;
    option.initFrom(m_driveBox);
    option.frame = m_driveBox->hasFrame();
    const int room =
        m_driveBox->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_driveBox)
            .width() -
        4;
    m_driveBox->addItem(m_driveBox->fontMetrics().elidedText(drive, Qt::ElideMiddle, room), drive);
    const int index = m_driveBox->count() - 1;
    m_driveBox->setItemData(index, drive, Qt::ToolTipRole);
    return index;
}

QString AtlasRootDialog::openFolder() const {
    return m_openFolder;
}

void AtlasRootDialog::openFolderInList(const QString& folder) {
    m_openFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    m_openFolderLabel->setText(QDir::toNativeSeparators(m_openFolder));
    const QString drive = driveOf(m_openFolder);
    int index = m_driveBox->findData(drive);
    if (index < 0) {
        index = addDrive(drive);
    }
    m_driveBox->setCurrentIndex(index);
}

void AtlasRootDialog::tellPathError(int message) {
    QApplication::beep();
    const Language language = m_state.language;
    const QString drive = withSeparator(driveOf(m_openFolder));
    QString text;
    switch (message) {
    case R2:
        text = kR2.in(language);
        break;
    case R3:
        text = kR3.in(language).arg(drive);
        break;
    case R4:
        text = kR4.in(language);
        break;
    default:
        text = kR5.in(language);
        break;
    }
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = kPathError.in(language) + QStringLiteral("\n\n") + text;
    request.icon = MessageIcon::Critical;
    request.helpTopic = kHelpTopic;
    m_services.messages.show(request);
    m_folderButton->setFocus();
}

void AtlasRootDialog::storeRoot(const QString& folder) {
    m_state.preferences.streamAtlasDrive = driveOf(folder).toStdString();
    m_state.preferences.streamAtlasFolder = folder.toStdString();
    saveSettingsOrTell(m_state, m_services.messages, SaveNotice::EveryFailure);
    accept();
}

void AtlasRootDialog::createRoot() {
    // The root may be neither the program's data folder nor any folder inside it.
    if (isSameOrInsideFolder(m_openFolder, m_state.paths.dataFolder)) {
        tellPathError(R2);
        return;
    }
    const QString root = withSeparator(m_openFolder) + atlasRootFolderName(m_state.language);
    // An existing folder of that name is reused.
    QDir().mkdir(root);
    if (!fitsField(root)) {
        tellPathError(R5);
        return;
    }
    if (!folderWriteTest(root)) {
        tellPathError(R3);
        return;
    }
    openFolderInList(root);
    storeRoot(m_openFolder);
}

void AtlasRootDialog::selectRoot() {
    if (!folderWriteTest(m_openFolder)) {
        tellPathError(R3);
        return;
    }
    if (!isAtlasRootPath(m_openFolder)) {
        tellPathError(R4);
        return;
    }
    // No folder of the data folder, which holds the program's own files, except the sample atlas
    // folder shipped there: it can always be chosen again.
    const QString sample = sampleAtlasRoot(m_state);
    const bool isSample =
        isSameOrInsideFolder(m_openFolder, sample) && isSameOrInsideFolder(sample, m_openFolder);
    if (!isSample && isSameOrInsideFolder(m_openFolder, m_state.paths.dataFolder)) {
        tellPathError(R2);
        return;
    }
    if (!fitsField(m_openFolder)) {
        tellPathError(R5);
        return;
    }
    storeRoot(m_openFolder);
}

bool runAtlasRootDialog(AppState& state, const WindowServices& services, QWidget* owner) {
    AtlasRootDialog dialog(state, services, owner);
    return services.run(dialog) == QDialog::Accepted;
}

} // namespace zephrune
