#include "streams/atlas_import_window.h"

#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "streams/atlas_chart_preview.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/picture_file.h"
#include "ui/settings_save.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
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

constexpr int kHelpTopic = kHelpTopicAtlasImport;

constexpr TextPair kTitle = {"Importation d'un atlas de cartes de courant",
                             "Importation of a Tidal Stream Maps Atlas"};
constexpr TextPair kCommand1 = {"&Importer", "&Import"};
constexpr TextPair kLabels[8] = {
    {"", ""},
    {"Lecteur source", "Source drive"},
    {"Chemin d'accès", "Access path"},
    {"Liste des cartes présentes dans l'atlas", "List of maps found in the atlas"},
    {"", ""},
    {"Aperçu ", "Map preview"},
    {"Port de référence", "Reference station"},
    {"Atlas de cartes de courant trouvés", "Tidal stream atlases found in the folder"}};
constexpr TextPair kPreview = {"Aperçu", "Map preview"};
constexpr TextPair kAnalysing = {"Analyse en cours...", "Analysis underway..."};
constexpr TextPair kInvalidAtlas = {"Atlas Invalide", "Invalid Atlas"};
constexpr TextPair kInvalidFolder = {"DOSSIER SELECTIONNE INVALIDE", "INVALID FOLDER"};
constexpr TextPair kTipCombo1 = {"Cliquez ici pour sélectionner l'atlas à importer",
                                 "Click here to select the atlas to import"};
constexpr TextPair kTipCommand1 = {"Cliquez ici pour importer l'atlas sélectionné",
                                   "Click here to import the selected atlas"};
constexpr TextPair kTipCommand2 = {"Cliquez ici pour annuler la procédure",
                                   "Click here to cancel procedure"};
constexpr TextPair kTipDir1 = {
    "Cliquez ici pour sélectionner le dossier contenant les atlas de cartes de courant",
    "Click here to select the folder where are stored tidal stream chart atlases"};
constexpr TextPair kTipDrive1 = {"Cliquez ici pour sélectionner le lecteur source",
                                 "Click here to select the source drive"};
constexpr TextPair kTipList1 = {"Cliquez ici pour sélectionner la carte affichée dans l'aperçu",
                                "Click here to select the map displayed in the map preview"};
constexpr TextPair kLocalRoot = {
    "Erreur dans la définition du chemin d'accès !\n\n"
    "Il n'est pas possible d'importer un atlas de cartes de courant à partir du répertoire des "
    "atlas de cartes de courant actuellement exploité par le logiciel.\n\n"
    "Veuillez spécifier un chemin d'accès valide.",
    "Error in access path !\n\n"
    "It is not possible to import an atlas from the directory of tidal stream maps atlases "
    "currently used by the software.\n\nPlease specify a valid access path."};
constexpr TextPair kReplaceTitle = {"Saisie invalide !", "Incorrect data entry !"};
constexpr TextPair kReplace = {"Il existe déjà un atlas de courants de marée portant ce nom ! \n\n"
                               "Voulez-vous supprimer l'atlas existant?",
                               "There is already a tidal currents atlas carrying this name ! \n\n"
                               "Do you want to erase the existing atlas??"};
constexpr TextPair kNotReady = {"%1 n'est pas accessible.\n\nLe périphérique n'est pas prêt.",
                                "%1 is not available.\n\nThe drive is not ready."};

} // namespace

bool readableChartPicture(const QString& path) {
    return readPictureSize(path).ok();
}

AtlasImportWindow::AtlasImportWindow(AppState& state, WindowServices services, QString localRoot,
                                     QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)),
      m_localRoot(std::move(localRoot)) {
    setObjectName(QStringLiteral("ImporteAtlasCourant"));
    buildUi();
    connectSignals();
    applyColours();
    fillDrives();
    retranslate();
    const QString remembered =
        QString::fromStdString(m_state.preferences.atlasImportFolder).trimmed();
    if (!remembered.isEmpty() && QDir(remembered).exists() &&
        checkImportSource(remembered, m_localRoot) != ImportSourceCheck::LocalRoot) {
        openFolder(remembered);
    } else {
        openFolder(QDir::homePath());
    }
}

void AtlasImportWindow::buildUi() {
    setFixedSize(twipsRect(0, 0, 11640, 4815).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(windowFont());
    m_frames[1] = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 120, 3615, 4575));
    m_labels[1] = addLabel(m_frames[1], QStringLiteral("Label1"), twipsRect(120, 60, 3375, 255));
    m_drive1 = addControl<QComboBox>(m_frames[1], QStringLiteral("Drive1"),
                                     twipsRect(120, 330, 3375, 315));
    // It shows the open folder; a folder typed there opens.
    m_drive1->setEditable(true);
    m_drive1->setInsertPolicy(QComboBox::NoInsert);
    m_labels[2] = addLabel(m_frames[1], QStringLiteral("Label2"), twipsRect(120, 720, 3375, 255));
    m_dir1 = addControl<QListWidget>(m_frames[1], QStringLiteral("Dir1"),
                                     twipsRect(120, 990, 3375, 3465));
    m_frames[3] = addFrame(this, QStringLiteral("Frame3"), twipsRect(3840, 120, 7680, 855));
    m_labels[7] = addLabel(m_frames[3], QStringLiteral("Label7"), twipsRect(120, 60, 7440, 255));
    m_combo1 = addControl<QComboBox>(m_frames[3], QStringLiteral("Combo1"),
                                     twipsRect(120, 360, 7440, 375));
    m_combo1->setEditable(true);
    m_frames[2] = addFrame(this, QStringLiteral("Frame2"), twipsRect(3840, 1080, 7680, 2775));
    m_labels[5] = addLabel(m_frames[2], QStringLiteral("Label5"), twipsRect(120, 60, 3495, 255));
    m_picture2 = addControl<AtlasChartPreview>(m_frames[2], QStringLiteral("Picture2"),
                                               twipsRect(120, 330, 3495, 2325));
    m_labels[6] = addLabel(m_frames[2], QStringLiteral("Label6"), twipsRect(3735, 60, 3825, 255));
    m_labels[4] = addLabel(m_frames[2], QStringLiteral("Label4"), twipsRect(3735, 330, 3825, 315),
                           windowFont(8.25, true), Qt::AlignCenter);
    m_labels[3] = addLabel(m_frames[2], QStringLiteral("Label3"), twipsRect(3735, 720, 3825, 255));
    m_list1 = addControl<QListWidget>(m_frames[2], QStringLiteral("List1"),
                                      twipsRect(3735, 990, 3825, 1665));
    m_frames[4] = addFrame(this, QStringLiteral("Frame4"), twipsRect(3840, 3960, 7680, 735));
    m_command1 =
        addCommand(m_frames[4], QStringLiteral("Command1"), twipsRect(120, 150, 2415, 435));
    m_command2 =
        addCommand(m_frames[4], QStringLiteral("Command2"), twipsRect(5145, 150, 2415, 435));
    m_command1->setEnabled(false);
    clearDefaultButtons(this);
    new HelpKey(this, m_services.help, kHelpTopic);
}

void AtlasImportWindow::connectSignals() {
    connect(m_command1, &QPushButton::clicked, this, &AtlasImportWindow::importChosen);
    connect(m_command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_drive1, &QComboBox::activated, this, [this](int index) {
        const QString drive = m_drive1->itemText(index);
        if (!QDir(drive).isReadable()) {
            QApplication::beep();
            MessageRequest request;
            request.title = kProgramVersionTitle;
            request.text = kNotReady.in(m_state.language).arg(drive);
            request.icon = MessageIcon::Critical;
            request.helpTopic = kHelpTopic;
            m_services.messages.show(request);
            openFolder(QDir::homePath());
            return;
        }
        openFolder(drive);
    });
    connect(m_drive1->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { openFolder(m_drive1->currentText().trimmed()); });
    connect(m_dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        openFolder(QDir::cleanPath(m_folder + QLatin1Char('/') + item->text()));
    });
    connect(m_combo1, &QComboBox::activated, this,
            [this](int index) { chooseAtlas(m_combo1->itemText(index)); });
    connect(m_list1, &QListWidget::currentRowChanged, this, &AtlasImportWindow::selectChart);
}

void AtlasImportWindow::applyColours() {
    paintDialog(this, m_state.colours);
    const QColor back = colourOfEntry(m_state.colours, 50);
    const QColor text = colourOfEntry(m_state.colours, 52);
    for (QFrame* frame : m_frames) {
        if (frame != nullptr) {
            paintControl(frame, back, text);
        }
    }
    for (int i : {1, 2, 3, 5, 6, 7}) {
        styleControl(m_labels[static_cast<std::size_t>(i)], back, text);
    }
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_drive1, m_dir1, m_combo1, m_list1, m_labels[4]}) {
        styleControl(field, colourOfEntry(m_state.colours, 53), text, field != m_labels[4]);
    }
    for (QPushButton* command : {m_command1, m_command2}) {
        paintCommand(command, back, text);
    }
    m_picture2->setBackground(m_state.preferences.dayNightScheme == 1.0f ? QColor(100, 0, 0)
                                                                         : QColor(0, 128, 128));
}

void AtlasImportWindow::fillDrives() {
    m_drive1->clear();
    for (const QFileInfo& drive : QDir::drives()) {
        m_drive1->addItem(drive.absoluteFilePath());
    }
    m_drive1->addItem(QDir::homePath());
}

void AtlasImportWindow::retranslate() {
    const Language language = m_state.language;
    setWindowTitle(programWindowTitle(kTitle.in(language)));
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_combo1, kTipCombo1);
    tip(m_command1, kTipCommand1);
    tip(m_command2, kTipCommand2);
    tip(m_dir1, kTipDir1);
    tip(m_drive1, kTipDrive1);
    tip(m_list1, kTipList1);
    m_command1->setText(kCommand1.in(language));
    m_command2->setText(kCancel.in(language));
    for (int i : {1, 2, 3, 5, 6, 7}) {
        m_labels[static_cast<std::size_t>(i)]->setText(kLabels[i].in(language));
    }
}

void AtlasImportWindow::markInvalidFolder() {
    m_source.clear();
    m_combo1->clear();
    m_combo1->setEditText(kInvalidFolder.in(m_state.language));
    m_combo1->setEnabled(false);
    m_command1->setEnabled(false);
}

void AtlasImportWindow::openFolder(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) {
        return;
    }
    m_folder = dir.absolutePath();
    m_drive1->setEditText(m_folder);
    m_dir1->clear();
    if (!dir.isRoot()) {
        m_dir1->addItem(QStringLiteral(".."));
    }
    m_dir1->addItems(
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    m_dir1->setToolTip(m_folder);
    // The lower frames start afresh.
    m_picture2->clearPicture();
    m_labels[4]->clear();
    m_labels[5]->setText(kPreview.in(m_state.language));
    m_list1->clear();
    m_analysis = {};
    m_analysed = false;
    m_command1->setEnabled(false);
    switch (checkImportSource(m_folder, m_localRoot)) {
    case ImportSourceCheck::LocalRoot: {
        QApplication::beep();
        MessageRequest request;
        request.title = kProgramVersionTitle;
        request.text = kLocalRoot.in(m_state.language);
        request.icon = MessageIcon::Critical;
        request.helpTopic = kHelpTopic;
        m_services.messages.show(request);
        markInvalidFolder();
        m_dir1->setFocus();
        return;
    }
    case ImportSourceCheck::NotAtlasRoot:
        markInvalidFolder();
        return;
    case ImportSourceCheck::Accepted:
        break;
    }
    const auto atlases = listImportableAtlases(m_folder);
    if (!atlases && isFileRefusal(atlases.error())) {
        // A catalogue that is a FIFO, a device or larger than any catalogue: said, with its name.
        MessageRequest request;
        request.title = kProgramVersionTitle;
        request.text = fileRefusalText(m_state.language, atlases);
        request.icon = MessageIcon::Critical;
        request.helpTopic = kHelpTopic;
        m_services.messages.show(request);
    }
    if (!atlases || atlases->isEmpty()) {
        markInvalidFolder();
        return;
    }
    m_source = m_folder;
    m_combo1->setEnabled(true);
    m_combo1->clear();
    m_combo1->addItems(*atlases);
    m_combo1->setCurrentIndex(-1);
    m_combo1->setEditText(QString());
    QApplication::beep();
    m_combo1->setFocus();
}

QStringList AtlasImportWindow::offeredAtlases() const {
    QStringList names;
    if (m_source.isEmpty()) {
        return names;
    }
    for (int i = 0; i < m_combo1->count(); ++i) {
        names << m_combo1->itemText(i);
    }
    return names;
}

void AtlasImportWindow::chooseAtlas(const QString& name) {
    if (m_source.isEmpty()) {
        return;
    }
    const Language language = m_state.language;
    const WaitCursor wait;
    {
        const QSignalBlocker block(m_combo1);
        m_combo1->setCurrentIndex(m_combo1->findText(name));
    }
    m_analysed = false;
    m_command1->setEnabled(false);
    m_picture2->clearPicture();
    m_labels[4]->clear();
    m_labels[5]->setText(kAnalysing.in(language));
    m_list1->clear();
    m_analysis = analyseImportAtlas(m_source, name, readableChartPicture);
    if (!m_analysis.ok()) {
        m_labels[4]->setText(kInvalidAtlas.in(language));
        styleControl(m_labels[4], colourOfEntry(m_state.colours, 53), QColor(255, 0, 0));
        m_labels[5]->setText(kInvalidAtlas.in(language));
        return;
    }
    styleControl(m_labels[4], colourOfEntry(m_state.colours, 53), QColor(0, 0, 0));
    m_labels[4]->setText(m_analysis.referencePortName);
    {
        const QSignalBlocker block(m_list1);
        for (const ChartCatalogueEntry& chart : m_analysis.charts) {
            m_list1->addItem(chart.fileName);
        }
    }
    m_analysed = true;
    selectChart(static_cast<int>(m_analysis.charts.size()) - 1);
    m_command1->setEnabled(true);
    m_labels[5]->setText(m_analysis.name);
}

void AtlasImportWindow::selectChart(int row) {
    if (!m_analysed || row < 0 || row >= static_cast<int>(m_analysis.charts.size())) {
        return;
    }
    {
        const QSignalBlocker block(m_list1);
        m_list1->setCurrentRow(row);
    }
    showChart(m_analysis.charts[static_cast<std::size_t>(row)]);
}

void AtlasImportWindow::showChart(const ChartCatalogueEntry& chart) {
    const WaitCursor wait;
    const auto read = readPictureFile(m_analysis.sourceFolder + QLatin1Char('/') + chart.fileName);
    if (!read) {
        m_picture2->clearPicture();
        return;
    }
    const QImage& picture = *read;
    const PreviewRect source{chart.crop.left, chart.crop.top, chart.crop.width, chart.crop.height};
    m_picture2->showPicture(
        picture, source,
        fitIntoBox(m_picture2->boxWidth(), m_picture2->boxHeight(), source.width, source.height));
}

void AtlasImportWindow::importChosen() {
    if (!m_analysed || !m_analysis.ok()) {
        return;
    }
    const auto local = readAtlasCatalogue(m_localRoot);
    m_replacedName.clear();
    if (local) {
        const QString conflict = importConflict(*local, m_analysis.name);
        if (!conflict.isEmpty()) {
            QApplication::beep();
            MessageRequest request;
            request.title = kReplaceTitle.in(m_state.language);
            request.text = kReplace.in(m_state.language);
            request.buttons = MessageButtons::OkCancel;
            request.defaultAnswer = MessageAnswer::Cancel;
            request.helpTopic = kHelpTopic;
            if (m_services.messages.show(request) != MessageAnswer::Ok) {
                return;
            }
            m_replacedName = conflict;
        }
    }
    m_state.preferences.atlasImportDrive = QDir(m_source).rootPath().toStdString();
    m_state.preferences.atlasImportFolder = m_source.toStdString();
    saveSettingsOrTell(m_state, m_services.messages);
    m_confirmed = true;
    accept();
}

void AtlasImportWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_dir1->hasFocus() &&
        m_dir1->currentItem() != nullptr) {
        openFolder(QDir::cleanPath(m_folder + QLatin1Char('/') + m_dir1->currentItem()->text()));
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zephrune
