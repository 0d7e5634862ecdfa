#include "streams/atlas_wizard_step2.h"

#include "data/app_state.h"
#include "data/atlas_wizard_work.h"
#include "engine/atlas_situations.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "streams/atlas_chart_preview.h"
#include "streams/atlas_preview_menu.h"
#include "streams/atlas_wizard_session.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/picture_file.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace zephrune {

namespace {

constexpr TextPair kAbandon = {"A&nnuler", "&Cancel"};
constexpr TextPair kAddMap = {"&Ajouter la carte", "&Add the map"};
constexpr TextPair kChangeMap = {"&Modifier la carte", "Change &map"};
constexpr TextPair kTipAddMap = {"Ajouter la carte", "Add the map"};
constexpr TextPair kTipChangeMap = {"Modifier la carte", "Select another map"};
constexpr TextPair kLabels[9] = {
    {"", ""},
    {"Deuxième étape : Importation des cartes de courant",
     "Second step : Import tidal current maps"},
    {"Lecteur source :", "Drive :"},
    {"Dossier contenant les images .jpg", "Folder containing the images .jpg"},
    {"Images .jpg trouvées dans le dossier", "Images .jpg found in the folder"},
    {"Cartes sélectionnées", "Selected maps"},
    {"Sélectionnez ici les images .jpg à inclure dans l'atlas de cartes de courant",
     "Select here the images .jpg to be included in the atlas of current maps"},
    {"Aperçu de la carte", "Map preview"},
    {"Sélectionnez la situation par rapport à l'heure de PM et cochez les cartes à importer",
     "Select here the situation with regard to the hour of H.W. and check maps to import"}};
constexpr TextPair kTipCommand1 = {"Ajouter la carte dans l'atlas", "Add the map in the atlas"};
constexpr TextPair kTipCommand2 = {"Revenir à l'écran précédent", "Back to previous step"};
constexpr TextPair kTipCommand3 = {"Annuler la création de l'atlas de cartes de courant",
                                   "Cancel the procedure"};
constexpr TextPair kTipCommand4 = {"Valider la saisie et passer à l'étape suivante",
                                   "Save the entries and continue the procedure"};
constexpr TextPair kTipDir1 = {
    "Sélectionnez ici le dossier où se trouve l'image à incorporer dans l'atlas de cartes de "
    "courant",
    "Select here the folder where is stored the image to include in the tidal currents chart "
    "atlas"};
constexpr TextPair kTipDrive1 = {
    "Sélectionnez ici le lecteur où se trouve l'image à incorporer dans l'atlas de cartes de "
    "courant",
    "Select here the drive where is stored the image to include in the tidal currents chart "
    "atlas"};
constexpr TextPair kTipFile1 = {
    "Sélectionnez ici l'image à incorporer dans l'atlas de cartes de courant",
    "Select here the image to include in the tidal currents chart atlas"};
constexpr TextPair kTipList1 = {
    "Sélectionner ici la situation de la carte à ajouter par rapport à l'heure de pleine mer, "
    "cocher les cartes à inclure dans l'atlas",
    "Select here the situation with regard to the hour of H.W. and check maps to import"};
constexpr TextPair kTipList2 = {"Liste des cartes définitivement retenues",
                                "List of the definitively selected maps"};
constexpr TextPair kTipPicture2 = {"Cliquez sur la carte pour régler le centrage ou le zoom",
                                   "Click the map to settle the centring or the zoom"};

constexpr TextPair kNoSituation = {
    "Vous devez préciser la situation de la carte par rapport à l'heure de pleine mer !",
    "You have to specify the situation with regard to the hour of H.W. !"};
constexpr TextPair kReplace = {
    "Une carte de courant correspondant à %1 est déjà enregistrée. Voulez-vous la remplacer ?",
    "A tidal currents map corresponding to %1 is already stored in the atlas. Do you want to "
    "replace it ?"};
constexpr TextPair kNoPicture = {
    "Vous devez spécifier la carte de courant correspondant à %1 en cliquant sur 'Ajouter la "
    "carte' avant de l'inclure dans la sélection !",
    "You have to specify the tidal currents map corresponding to %1 by clicking 'Add the map' "
    "before include it in the selection !"};
constexpr TextPair kNotReady = {"%1 n'est pas accessible.\n\nLe périphérique n'est pas prêt.",
                                "%1 is not accessible.\n\nThe drive is not ready."};
constexpr TextPair kNotStored = {
    "Erreur dans la définition du chemin d'accès !\n\n"
    "Vérifiez que le lecteur n'est pas plein ou protégé en écriture.",
    "Path/File access error !\n\nMake sure that the drive is not full or write-protected."};

constexpr TextPair kFolderNotOpened = {
    "Le dossier %1 ne peut pas être ouvert : il n'existe pas ou sa lecture n'est pas permise.",
    "The folder %1 cannot be opened: it does not exist or may not be read."};
constexpr TextPair kNotJpeg = {
    "%1 n'est pas une image JPEG (.jpg) : elle ne peut pas être ajoutée à l'atlas.",
    "%1 is not a JPEG picture (.jpg): it cannot be added to the atlas."};

enum Message {
    NoSituation = 1,
    Replace,
    NoPicture,
    NotReady,
    NotStored,
    Refused,
    FolderNotOpened,
    NotJpeg
};

} // namespace

AtlasWizardStep2::AtlasWizardStep2(AppState& state, WindowServices services,
                                   AtlasWizardSession& session, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)), m_session(session) {
    setObjectName(m_session.editing() ? QStringLiteral("EditionAtlas_Courant2")
                                      : QStringLiteral("Nouvel_Atlas_Courant2"));
    buildUi();
    connectSignals();
    applyColours();
    fillSituations();
    fillDrives();
    listFolder(QDir::currentPath());
    retranslate();
}

void AtlasWizardStep2::buildUi() {
    setFixedSize(twipsRect(0, 0, 11280, 7440).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setFont(windowFont());
    m_frames[3] = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, 120, 11040, 495));
    m_labels[1] = addLabel(m_frames[3], QStringLiteral("Label1"), twipsRect(120, 90, 10800, 315),
                           windowFont(9.75, true), Qt::AlignCenter);
    m_frames[2] = addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 720, 3375, 5775));
    m_labels[6] = addLabel(m_frames[2], QStringLiteral("Label6"), twipsRect(120, 60, 3135, 615));
    m_labels[6]->setWordWrap(true);
    m_labels[2] = addLabel(m_frames[2], QStringLiteral("Label2"), twipsRect(120, 720, 3135, 255));
    m_drive1 = addControl<QComboBox>(m_frames[2], QStringLiteral("Drive1"),
                                     twipsRect(120, 990, 3135, 315));
    // It shows the open folder; a folder typed there opens.
    m_drive1->setEditable(true);
    m_drive1->setInsertPolicy(QComboBox::NoInsert);
    m_labels[3] = addLabel(m_frames[2], QStringLiteral("Label3"), twipsRect(120, 1380, 3135, 255));
    m_dir1 = addControl<QListWidget>(m_frames[2], QStringLiteral("Dir1"),
                                     twipsRect(120, 1650, 3135, 1935));
    m_labels[4] = addLabel(m_frames[2], QStringLiteral("Label4"), twipsRect(120, 3660, 3135, 255));
    m_file1 = addControl<QListWidget>(m_frames[2], QStringLiteral("File1"),
                                      twipsRect(120, 3930, 3135, 1725));
    m_frames[1] = addFrame(this, QStringLiteral("Frame1"), twipsRect(3600, 720, 5055, 4815));
    m_labels[7] = addLabel(m_frames[1], QStringLiteral("Label7"), twipsRect(120, 60, 4815, 255),
                           windowFont(8.25, true), Qt::AlignCenter);
    m_picture2 = addControl<AtlasChartPreview>(m_frames[1], QStringLiteral("Picture2"),
                                               twipsRect(120, 360, 4815, 4215));
    m_frames[4] = addFrame(this, QStringLiteral("Frame4"), twipsRect(8760, 720, 2400, 3855));
    m_labels[8] = addLabel(m_frames[4], QStringLiteral("Label8"), twipsRect(120, 60, 2160, 855));
    m_labels[8]->setWordWrap(true);
    m_list1 = addControl<QListWidget>(m_frames[4], QStringLiteral("List1"),
                                      twipsRect(120, 960, 2160, 2295));
    m_commands[1] =
        addCommand(m_frames[4], QStringLiteral("Command1"), twipsRect(120, 3330, 2160, 435));
    m_frames[5] = addFrame(this, QStringLiteral("Frame5"), twipsRect(8760, 4680, 2400, 1815));
    m_labels[5] = addLabel(m_frames[5], QStringLiteral("Label5"), twipsRect(120, 60, 2160, 255));
    m_list2 = addControl<QListWidget>(m_frames[5], QStringLiteral("List2"),
                                      twipsRect(120, 360, 2160, 1335));
    m_frames[6] = addFrame(this, QStringLiteral("Frame6"), twipsRect(120, 6600, 11040, 735));
    m_commands[2] =
        addCommand(m_frames[6], QStringLiteral("Command2"), twipsRect(120, 150, 2415, 435));
    m_commands[3] =
        addCommand(m_frames[6], QStringLiteral("Command3"), twipsRect(4312, 150, 2415, 435));
    m_commands[4] =
        addCommand(m_frames[6], QStringLiteral("Command4"), twipsRect(8505, 150, 2415, 435));
    m_commands[1]->setEnabled(false);
    clearDefaultButtons(this);
    new HelpKey(this, m_services.help, m_session.helpTopic(2));
}

void AtlasWizardStep2::connectSignals() {
    connect(m_commands[1], &QPushButton::clicked, this, &AtlasWizardStep2::addMap);
    connect(m_commands[2], &QPushButton::clicked, this, &AtlasWizardStep2::previous);
    connect(m_commands[3], &QPushButton::clicked, this, &AtlasWizardStep2::abandon);
    connect(m_commands[4], &QPushButton::clicked, this, &AtlasWizardStep2::next);
    connect(m_drive1, &QComboBox::activated, this, [this](int index) {
        const QString drive = m_drive1->itemText(index);
        if (!QDir(drive).isReadable()) {
            tell(NotReady, drive);
            m_drive1->setEditText(m_folder); // back to the folder the lists show
            return;
        }
        openFolder(drive);
    });
    connect(m_drive1->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { openFolder(m_drive1->currentText().trimmed()); });
    connect(m_dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        openFolder(QDir::cleanPath(m_folder + QLatin1Char('/') + item->text()));
    });
    connect(m_file1, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (!name.isEmpty()) {
            selectPicture(name);
        }
    });
    connect(m_list1, &QListWidget::currentRowChanged, this, &AtlasWizardStep2::situationClicked);
    connect(m_list1, &QListWidget::itemChanged, this, &AtlasWizardStep2::itemChanged);
    connect(m_list2, &QListWidget::itemClicked, this, &AtlasWizardStep2::chosenClicked);
    connect(m_picture2, &AtlasChartPreview::pressed, this,
            [this](float x, float y, Qt::MouseButton) { previewPressed(x, y); });
}

void AtlasWizardStep2::applyColours() {
    paintDialog(this, m_state.colours);
    const QColor back = colourOfEntry(m_state.colours, 50);
    const QColor text = colourOfEntry(m_state.colours, 52);
    for (QFrame* frame : m_frames) {
        if (frame != nullptr) {
            paintControl(frame, back, text);
        }
    }
    for (int i = 1; i < 9; ++i) {
        const bool title = i == 1 || i >= 5;
        styleControl(m_labels[static_cast<std::size_t>(i)], back,
                     colourOfEntry(m_state.colours, title ? 56 : 52));
    }
    for (QWidget* list :
         std::initializer_list<QWidget*>{m_drive1, m_dir1, m_file1, m_list1, m_list2}) {
        styleControl(list, colourOfEntry(m_state.colours, 53), text, true);
    }
    for (QPushButton* command : m_commands) {
        if (command != nullptr) {
            paintCommand(command, back, text);
        }
    }
    m_picture2->setBackground(m_state.preferences.dayNightScheme == 1.0f ? QColor(100, 0, 0)
                                                                         : QColor(0, 128, 128));
}

void AtlasWizardStep2::fillSituations() {
    const QSignalBlocker block(m_list1);
    m_list1->clear();
    for (int i = 0; i < kSituationCount; ++i) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(situationLabel(i, m_state.language)), m_list1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_list1->setCurrentRow(kSituationCount - 1);
    m_list1->setCurrentRow(kHighWaterSituation);
}

void AtlasWizardStep2::fillDrives() {
    m_drive1->clear();
    for (const QFileInfo& drive : QDir::drives()) {
        m_drive1->addItem(drive.absoluteFilePath());
    }
    m_drive1->addItem(QDir::homePath());
}

void AtlasWizardStep2::retranslate() {
    const Language language = m_state.language;
    if (m_session.editing()) {
        setWindowTitle(QLatin1Char(' ') + m_session.formerName.trimmed());
    } else {
        setWindowTitle(kNewAtlasTitle.in(language));
    }
    for (int i = 1; i < 9; ++i) {
        m_labels[static_cast<std::size_t>(i)]->setText(kLabels[i].in(language));
    }
    m_commands[2]->setText(kPreviousStep.in(language));
    // Its access key differs from "&Ajouter la carte".
    m_commands[3]->setText(kAbandon.in(language));
    m_commands[4]->setText(kNextStep.in(language));
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_commands[2], kTipCommand2);
    tip(m_commands[3], kTipCommand3);
    tip(m_commands[4], kTipCommand4);
    tip(m_dir1, kTipDir1);
    tip(m_drive1, kTipDrive1);
    tip(m_file1, kTipFile1);
    tip(m_list1, kTipList1);
    tip(m_list2, kTipList2);
    tip(m_picture2, kTipPicture2);
    m_commands[1]->setText(kAddMap.in(language));
    tip(m_commands[1], kTipCommand1);
}

void AtlasWizardStep2::activate() {
    retranslate();
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    m_listsReady = false;
    {
        const QSignalBlocker block(m_list1);
        for (int i = 0; i < kSituationCount; ++i) {
            const auto chart = chartOfSituation(m_session.charts, i);
            m_list1->item(i)->setCheckState(
                chart && m_session.charts[*chart].included ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_listsReady = true;
    refreshChosen();
    if (m_list2->count() > 0) {
        m_list2->setCurrentRow(0);
        chosenClicked();
    } else if (!m_picture.isNull()) {
        paintPreview();
    }
}

void AtlasWizardStep2::openFolder(const QString& folder) {
    if (!listFolder(folder)) {
        tell(FolderNotOpened, QDir::toNativeSeparators(folder));
        m_drive1->setEditText(m_folder); // back to the folder the lists show
    }
}

bool AtlasWizardStep2::listFolder(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable()) {
        return false;
    }
    m_folder = dir.absolutePath();
    m_drive1->setEditText(m_folder);
    m_dir1->clear();
    if (!dir.isRoot()) {
        m_dir1->addItem(QStringLiteral(".."));
    }
    m_dir1->addItems(
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    const QSignalBlocker block(m_file1);
    m_file1->clear();
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) {
            m_file1->addItem(name);
        }
    }
    m_file1->setCurrentRow(-1);
    m_picture = QImage();
    m_picture2->clearPicture();
    m_commands[1]->setEnabled(false);
    m_dir1->setToolTip(m_dir1->toolTip());
    m_labels[3]->setToolTip(m_folder);
    return true;
}

void AtlasWizardStep2::selectPicture(const QString& fileName) {
    const auto found = m_file1->findItems(fileName, Qt::MatchExactly);
    if (found.isEmpty()) {
        m_commands[1]->setEnabled(false);
        return;
    }
    {
        const QSignalBlocker block(m_file1);
        m_file1->setCurrentItem(found.front());
    }
    const WaitCursor wait;
    const QString path = m_folder + QLatin1Char('/') + fileName;
    QByteArray format;
    const auto read = readPictureFile(path, &format);
    if (!read || format != "jpeg") {
        m_picture = QImage();
        m_picture2->clearPicture();
        m_commands[1]->setEnabled(false);
        if (read || read.error() == ErrorCode::FileDamaged) {
            tell(NotJpeg, QDir::toNativeSeparators(path)); // another format, or no picture
        } else if (isFileRefusal(read.error())) {
            tell(Refused, fileRefusalText(m_state.language, read));
        } else {
            tell(NotReady, QDir::toNativeSeparators(path));
        }
        return;
    }
    m_picture = *read;
    m_commands[1]->setEnabled(true);
    m_session.zoom = 1.0f;
    m_paint = fitIntoBox(m_picture2->boxWidth(), m_picture2->boxHeight(),
                         pictureWidthTwips(m_picture), pictureHeightTwips(m_picture));
    paintPreview();
}

void AtlasWizardStep2::paintPreview() {
    if (m_picture.isNull()) {
        m_picture2->clearPicture();
        return;
    }
    m_picture2->showPicture(
        m_picture, {0, 0, pictureWidthTwips(m_picture), pictureHeightTwips(m_picture)}, m_paint);
}

void AtlasWizardStep2::previewPressed(float x, float y) {
    if (!m_picture2->onChart(x, y)) {
        return;
    }
    AtlasPreviewMenu menu(QStringLiteral("ControleCarteCourant"), kZoomCaptions, kZoomTips, m_state,
                          m_services, m_session.helpTopic(2), this);
    menu.setEnabledButton(1, canZoomIn(m_session.zoom));
    menu.setEnabledButton(2, canZoomOut(m_session.zoom));
    const QPoint origin = m_picture2->mapToGlobal(QPoint(0, 0));
    menu.placeAt(origin +
                     QPoint(twipsToPixels(static_cast<int>(x)), twipsToPixels(static_cast<int>(y))),
                 QRect(origin, m_picture2->size()));
    m_services.run(menu);
    const float w = m_picture2->boxWidth();
    const float h = m_picture2->boxHeight();
    switch (menu.choice()) {
    case 0:
        m_paint = centredOn(m_paint, x, y, w, h);
        break;
    case 1:
        m_session.zoom *= kPreviewZoomStep;
        m_paint = zoomedIn(m_paint, w, h);
        break;
    case 2:
        m_session.zoom /= kPreviewZoomStep;
        m_paint = zoomedOut(m_paint, w, h);
        break;
    case 3:
        m_session.zoom = 1.0f;
        m_paint = fitIntoBox(w, h, pictureWidthTwips(m_picture), pictureHeightTwips(m_picture));
        break;
    default:
        return; // Back: nothing is repainted
    }
    paintPreview();
}

void AtlasWizardStep2::situationClicked() {
    if (!m_listsReady) {
        return;
    }
    const int index = m_list1->currentRow();
    const bool has = index >= 0 && chartOfSituation(m_session.charts, index).has_value();
    const ToolTipSetter tip(m_state.language, m_state.preferences.toolTipsOn);
    m_commands[1]->setText((has ? kChangeMap : kAddMap).in(m_state.language));
    tip(m_commands[1], has ? kTipChangeMap : kTipAddMap);
}

void AtlasWizardStep2::selectSituation(int index) {
    m_list1->setCurrentRow(index);
    situationClicked();
}

bool AtlasWizardStep2::save() {
    if (m_session.saveCharts()) {
        return true;
    }
    tell(NotStored);
    return false;
}

void AtlasWizardStep2::addMap() {
    if (m_picture.isNull() || !m_commands[1]->isEnabled()) {
        return;
    }
    const int index = m_list1->currentRow();
    if (index < 0) {
        tell(NoSituation);
        m_list1->setFocus();
        return;
    }
    if (chartOfSituation(m_session.charts, index)) {
        QApplication::beep();
        MessageRequest request;
        request.title = kProgramVersionTitle;
        request.text = kReplace.in(m_state.language).arg(m_list1->item(index)->text().trimmed());
        request.buttons = MessageButtons::YesNo;
        request.defaultAnswer = MessageAnswer::No; // Enter keeps the data
        request.helpTopic = m_session.helpTopic(2);
        if (m_services.messages.show(request) != MessageAnswer::Yes) {
            return;
        }
    }
    const std::vector<WizardChart> before = m_session.charts;
    putChart(m_session.charts, index, m_folder, m_file1->currentItem()->text(),
             pictureWidthTwips(m_picture), pictureHeightTwips(m_picture));
    if (!save()) {
        m_session.charts = before;
        return;
    }
    setTicked(index, true);
    situationClicked();
}

void AtlasWizardStep2::setTicked(int index, bool ticked) {
    QListWidgetItem* item = m_list1->item(index);
    if (item == nullptr) {
        return;
    }
    {
        const QSignalBlocker block(m_list1);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    itemChanged(item);
}

void AtlasWizardStep2::itemChanged(QListWidgetItem* item) {
    if (!m_listsReady || item == nullptr) {
        return;
    }
    const int index = m_list1->row(item);
    const bool ticked = item->checkState() == Qt::Checked;
    const std::vector<WizardChart> before = m_session.charts;
    if (!setSituationIncluded(m_session.charts, index, ticked)) {
        tell(NoPicture, item->text().trimmed());
        const QSignalBlocker block(m_list1);
        item->setCheckState(Qt::Unchecked);
        m_file1->setFocus();
    } else if (!save()) {
        m_session.charts = before;
        const QSignalBlocker block(m_list1);
        item->setCheckState(ticked ? Qt::Unchecked : Qt::Checked);
    }
    refreshChosen();
}

void AtlasWizardStep2::refreshChosen() {
    m_list2->clear();
    for (int i = 0; i < m_list1->count(); ++i) {
        if (m_list1->item(i)->checkState() == Qt::Checked) {
            m_list2->addItem(m_list1->item(i)->text());
        }
    }
}

void AtlasWizardStep2::chosenClicked() {
    QListWidgetItem* current = m_list2->currentItem();
    if (current == nullptr) {
        return;
    }
    const auto rows = m_list1->findItems(current->text(), Qt::MatchExactly);
    if (rows.isEmpty()) {
        return;
    }
    const int index = m_list1->row(rows.front());
    selectSituation(index);
    if (const auto chart = chartOfSituation(m_session.charts, index)) {
        const WizardChart& record = m_session.charts[*chart];
        openFolder(record.sourceFolder);
        selectPicture(record.sourceFileName);
    }
}

void AtlasWizardStep2::tell(int message, const QString& label) {
    const Language language = m_state.language;
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.helpTopic = m_session.helpTopic(2);
    request.icon = MessageIcon::Question;
    switch (message) {
    case NoSituation:
        request.text = kNoSituation.in(language);
        break;
    case NoPicture:
        request.text = kNoPicture.in(language).arg(label);
        break;
    case NotReady:
        request.text = kNotReady.in(language).arg(label);
        request.icon = MessageIcon::Critical;
        break;
    case FolderNotOpened:
        request.text = kFolderNotOpened.in(language).arg(label);
        request.icon = MessageIcon::Exclamation;
        break;
    case NotJpeg:
        request.text = kNotJpeg.in(language).arg(label);
        request.icon = MessageIcon::Exclamation;
        break;
    case Refused: // `label` is the whole text
        request.text = label;
        request.icon = MessageIcon::Critical;
        break;
    default:
        request.text = kNotStored.in(language);
        request.icon = MessageIcon::Critical;
        break;
    }
    QApplication::beep();
    m_services.messages.show(request);
}

void AtlasWizardStep2::previous() {
    m_session.step = 1;
    accept();
}

void AtlasWizardStep2::next() {
    m_session.step = 3;
    accept();
}

bool AtlasWizardStep2::askAbandon() {
    QApplication::beep();
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = abandonQuestion(m_session.editing()).in(m_state.language);
    request.buttons = MessageButtons::YesNo;
    request.defaultAnswer = MessageAnswer::No; // Enter keeps the data
    request.helpTopic = m_session.helpTopic(2);
    return m_services.messages.show(request) == MessageAnswer::Yes;
}

void AtlasWizardStep2::abandon() {
    if (askAbandon()) {
        m_session.step = 0;
        reject();
    } else {
        m_session.step = 2;
    }
}

void AtlasWizardStep2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        abandon();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_dir1->hasFocus() &&
        m_dir1->currentItem() != nullptr) {
        openFolder(QDir::cleanPath(m_folder + QLatin1Char('/') + m_dir1->currentItem()->text()));
        return;
    }
    QDialog::keyPressEvent(event);
}

void AtlasWizardStep2::closeEvent(QCloseEvent* event) {
    if (m_session.step == 0 || m_session.step == 1 || m_session.step == 3) {
        event->accept();
        return;
    }
    if (askAbandon()) {
        m_session.step = 0;
        event->accept();
    } else {
        m_session.step = 2;
        event->ignore();
    }
}

} // namespace zephrune
