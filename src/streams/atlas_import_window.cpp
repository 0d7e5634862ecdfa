/*
 * Lets the user pick an atlas from a folder other than the local atlas root and analyse it before
 * import. Opening a folder resets the lower frames and runs checkImportSource; this happens at
 * construction, on the picture browser's request, or after a drive that is not ready. Only an
 * accepted folder with at least one importable atlas becomes m_source and fills the atlas box.
 * Choosing an atlas runs analyseImportAtlas with readableChartPicture as its picture check, fills
 * the chart list and previews the last chart. importChosen checks the name against the local
 * catalogue, saves the source in the preferences and accepts; the caller then reads confirmed(),
 * analysis() and replacedName().
 */
#include "streams/atlas_import_window.h"

#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/picture_browser.h"
#include "ui/picture_file.h"
#include "ui/picture_preview.h"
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
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace zephrune {

namespace {

constexpr int kHelpTopic = kHelpTopicAtlasImport;

constexpr TextPair kTitle = {"Importation d'un atlas de cartes de courant",
                             "Importation of a Tidal Stream Maps Atlas"};
constexpr TextPair kImport = {"&Importer", "&Import"};
constexpr TextPair kDriveCaption = {"Lecteur source", "Source drive"};
constexpr TextPair kFolderCaption = {"Chemin d'accès", "Access path"};
constexpr TextPair kChartListCaption = {"Liste des cartes présentes dans l'atlas",
                                        "List of maps found in the atlas"};
constexpr TextPair kPreviewCaption = {"Aperçu ", "Map preview"};
constexpr TextPair kReferencePortCaption = {"Port de référence", "Reference station"};
constexpr TextPair kAtlasBoxCaption = {"Atlas de cartes de courant trouvés",
                                       "Tidal stream atlases found in the folder"};
constexpr TextPair kPreview = {"Aperçu", "Map preview"};
constexpr TextPair kAnalysing = {"Analyse en cours...", "Analysis underway..."};
constexpr TextPair kInvalidAtlas = {"Atlas Invalide", "Invalid Atlas"};
constexpr TextPair kInvalidFolder = {"DOSSIER SELECTIONNE INVALIDE", "INVALID FOLDER"};
constexpr TextPair kTipAtlasBox = {"Cliquez ici pour sélectionner l'atlas à importer",
                                   "Click here to select the atlas to import"};
constexpr TextPair kTipImport = {"Cliquez ici pour importer l'atlas sélectionné",
                                 "Click here to import the selected atlas"};
constexpr TextPair kTipCancel = {"Cliquez ici pour annuler la procédure",
                                 "Click here to cancel procedure"};
constexpr TextPair kTipFolderList = {
    "Cliquez ici pour sélectionner le dossier contenant les atlas de cartes de courant",
    "Click here to select the folder where are stored tidal stream chart atlases"};
constexpr TextPair kTipDriveBox = {"Cliquez ici pour sélectionner le lecteur source",
                                   "Click here to select the source drive"};
constexpr TextPair kTipChartList = {"Cliquez ici pour sélectionner la carte affichée dans l'aperçu",
                                    "Click here to select the map displayed in the map preview"};
constexpr TextPair kLocalRoot = {
    "Erreur dans la définition du chemin d'accès !\n\n"
    "Il n'est pas possible d'importer un atlas de cartes de courant à partir du répertoire des "
    "atlas de cartes de courant actuellement exploité par le logiciel.\n\n"
    "Veuillez spécifier un chemin d'accès valide.",
    "Error in access path !\n\n"
    "It is not possible to import an atlas from the directory of tidal stream maps atlases "
    "currently used by the software.\n\nPlease specify a valid access path."};
constexpr TextPair kReplace = {"Il existe déjà un atlas de courants de marée portant ce nom ! \n\n"
                               "Voulez-vous supprimer l'atlas existant?",
                               "There is already a tidal currents atlas carrying this name ! \n\n"
                               "Do you want to erase the existing atlas??"};
// %1 is replaced by the drive name given by the picture browser's driveNotReady signal.
constexpr TextPair kNotReady = {"%1 n'est pas accessible.\n\nLe périphérique n'est pas prêt.",
                                "%1 is not available.\n\nThe drive is not ready."};

} // namespace

// Passed to analyseImportAtlas as the check each chart file must pass. It returns true only when
// readPictureFile succeeds under the size cap maxChartFileBytes gives for the path.
bool readableChartPicture(const QString& path) {
    // Decoded whole: a file cut short is refused too, and so is one larger than a chart can be.
    return readPictureFile(path, maxChartFileBytes(path)).ok();
}

// The order matters. Widgets must exist before signals are connected and coloured. retranslate
// runs before openFolder so that openFolder's own preview caption and tooltip are not overwritten.
AtlasImportWindow::AtlasImportWindow(AppState& state, WindowServices services, QString localRoot,
                                     QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)),
      m_localRoot(std::move(localRoot)) {
    setObjectName(QStringLiteral("ImporteAtlasCourant"));
    buildUi();
    connectSignals();
    applyColours();
    retranslate();
    const QString remembered =
        QString::fromStdString(m_state.preferences.atlasImportFolder).trimmed();
    // The remembered folder is reused only if it is set, still exists and is not the local root.
    // Otherwise the home folder opens, so the window never starts on a folder that would at once
    // raise the local-root error.
    if (!remembered.isEmpty() && QDir(remembered).exists() &&
        checkImportSource(remembered, m_localRoot) != ImportSourceCheck::LocalRoot) {
        openFolder(remembered);
    } else {
        openFolder(QDir::homePath());
    }
}

void AtlasImportWindow::buildUi() {
    // Every position and size below goes through twipsRect, so the layout is written in the same
    // units as the form's frames and labels.
    setFixedSize(twipsRect(0, 0, 11640, 4815).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(windowFont());
    m_sourceFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 120, 3615, 4575));
    m_driveLabel = addLabel(m_sourceFrame, QStringLiteral("Label1"), twipsRect(120, 60, 3375, 255));
    m_folderLabel =
        addLabel(m_sourceFrame, QStringLiteral("Label2"), twipsRect(120, 720, 3375, 255));
    // The picture browser owns the drive box, folder list and preview; this dialog only places
    // them in its frames and keeps a pointer to the preview.
    m_pictureBrowser = new PictureBrowser(this);
    m_pictureBrowser->addFolderLists(m_sourceFrame, twipsRect(120, 330, 3375, 315),
                                     twipsRect(120, 990, 3375, 3465));
    m_atlasFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(3840, 120, 7680, 855));
    m_atlasBoxLabel =
        addLabel(m_atlasFrame, QStringLiteral("Label7"), twipsRect(120, 60, 7440, 255));
    m_atlasBox = addControl<QComboBox>(m_atlasFrame, QStringLiteral("Combo1"),
                                       twipsRect(120, 360, 7440, 375));
    // Editable so that markInvalidFolder and openFolder can show a text that is not one of the
    // items, or an empty field.
    m_atlasBox->setEditable(true);
    m_previewFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(3840, 1080, 7680, 2775));
    m_previewLabel =
        addLabel(m_previewFrame, QStringLiteral("Label5"), twipsRect(120, 60, 3495, 255));
    m_pictureBrowser->addPreview(m_previewFrame, twipsRect(120, 330, 3495, 2325));
    m_chartPreview = m_pictureBrowser->preview();
    m_referencePortLabel =
        addLabel(m_previewFrame, QStringLiteral("Label6"), twipsRect(3735, 60, 3825, 255));
    m_portNameLabel =
        addLabel(m_previewFrame, QStringLiteral("Label4"), twipsRect(3735, 330, 3825, 315),
                 windowFont(8.25, true), Qt::AlignCenter);
    m_chartListLabel =
        addLabel(m_previewFrame, QStringLiteral("Label3"), twipsRect(3735, 720, 3825, 255));
    m_chartList = addControl<QListWidget>(m_previewFrame, QStringLiteral("List1"),
                                          twipsRect(3735, 990, 3825, 1665));
    m_buttonsFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(3840, 3960, 7680, 735));
    m_importButton =
        addCommand(m_buttonsFrame, QStringLiteral("Command1"), twipsRect(120, 150, 2415, 435));
    m_cancelButton =
        addCommand(m_buttonsFrame, QStringLiteral("Command2"), twipsRect(5145, 150, 2415, 435));
    // Stays disabled until chooseAtlas has a successful analysis; openFolder and markInvalidFolder
    // turn it off again.
    m_importButton->setEnabled(false);
    // With no default button, Return is not taken by a button; keyPressEvent decides what Return
    // does.
    clearDefaultButtons(this);
    new HelpKey(this, m_services.help, kHelpTopic);
}

void AtlasImportWindow::connectSignals() {
    connect(m_importButton, &QPushButton::clicked, this, &AtlasImportWindow::importChosen);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The folder the browser asks for goes through openFolder, so every folder change runs the
    // source check and resets the lower frames.
    connect(m_pictureBrowser, &PictureBrowser::folderAsked, this, &AtlasImportWindow::openFolder);
    connect(m_pictureBrowser, &PictureBrowser::driveNotReady, this, [this](const QString& drive) {
        QApplication::beep();
        MessageRequest request;
        request.title = kProgramVersionTitle;
        request.text = kNotReady.in(m_state.language).arg(drive);
        request.icon = MessageIcon::Critical;
        request.helpTopic = kHelpTopic;
        m_services.messages.show(request);
        // After the message, the home folder opens in place of the drive that failed.
        openFolder(QDir::homePath());
    });
    // activated fires on user choices only; the item's text, not the index, is passed on because
    // chooseAtlas looks the name up again.
    connect(m_atlasBox, &QComboBox::activated, this,
            [this](int index) { chooseAtlas(m_atlasBox->itemText(index)); });
    connect(m_chartList, &QListWidget::currentRowChanged, this, &AtlasImportWindow::selectChart);
}

void AtlasImportWindow::applyColours() {
    paintDialog(this, m_state.colours);
    const QColor back = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    for (QFrame* frame : {m_sourceFrame, m_previewFrame, m_atlasFrame, m_buttonsFrame}) {
        paintControl(frame, back, text);
    }
    for (QLabel* caption : {m_driveLabel, m_folderLabel, m_chartListLabel, m_previewLabel,
                            m_referencePortLabel, m_atlasBoxLabel}) {
        styleControl(caption, back, text);
    }
    m_pictureBrowser->applyColours(m_state);
    // The port-name label shares the field background but, unlike the atlas box and chart list,
    // gets no border.
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_atlasBox, m_chartList, m_portNameLabel}) {
        // Field colours are looked up for each widget in the loop; the value does not change
        // between iterations.
        const QColor ground = toQColor(m_state.colours[ColourEntry::FieldBackground]);
        if (field != m_portNameLabel) {
            styleBorderedControl(field, ground, text, m_state.preferences.nightVision());
        } else {
            styleControl(field, ground, text);
        }
    }
    for (QPushButton* command : {m_importButton, m_cancelButton}) {
        paintCommand(command, back, text, m_state.preferences.nightVision());
    }
}

void AtlasImportWindow::retranslate() {
    const Language language = m_state.language;
    setWindowTitle(programWindowTitle(kTitle.in(language)));
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_atlasBox, kTipAtlasBox);
    tip(m_importButton, kTipImport);
    tip(m_cancelButton, kTipCancel);
    tip(m_pictureBrowser->folderList(), kTipFolderList);
    tip(m_pictureBrowser->driveBox(), kTipDriveBox);
    tip(m_chartList, kTipChartList);
    m_importButton->setText(kImport.in(language));
    m_cancelButton->setText(kCancel.in(language));
    m_driveLabel->setText(kDriveCaption.in(language));
    m_folderLabel->setText(kFolderCaption.in(language));
    m_chartListLabel->setText(kChartListCaption.in(language));
    m_previewLabel->setText(kPreviewCaption.in(language));
    m_referencePortLabel->setText(kReferencePortCaption.in(language));
    m_atlasBoxLabel->setText(kAtlasBoxCaption.in(language));
}

// Clearing m_source is what makes offeredAtlases return nothing and chooseAtlas do nothing until
// an accepted folder opens.
void AtlasImportWindow::markInvalidFolder() {
    m_source.clear();
    m_atlasBox->clear();
    m_atlasBox->setEditText(kInvalidFolder.in(m_state.language));
    m_atlasBox->setEnabled(false);
    m_importButton->setEnabled(false);
}

QString AtlasImportWindow::folder() const {
    return m_pictureBrowser->folder();
}

// When the browser cannot list the folder, nothing changes: the previous folder, source and
// analysis stay as they were.
void AtlasImportWindow::openFolder(const QString& folder) {
    if (!m_pictureBrowser->listFolder(folder)) {
        return;
    }
    const QString listed = m_pictureBrowser->folder();
    m_pictureBrowser->folderList()->setToolTip(listed);
    // The lower frames start afresh.
    m_chartPreview->clearPicture();
    m_portNameLabel->clear();
    m_previewLabel->setText(kPreview.in(m_state.language));
    m_chartList->clear();
    // Emptied along with m_analysed, so importChosen and selectChart cannot act on an atlas from
    // the previous folder.
    m_analysis = {};
    m_analysed = false;
    m_importButton->setEnabled(false);
    // LocalRoot alone is told to the user and puts focus back in the folder list. NotAtlasRoot is
    // silent, since browsing through ordinary folders is expected.
    switch (checkImportSource(listed, m_localRoot)) {
    case ImportSourceCheck::LocalRoot: {
        QApplication::beep();
        MessageRequest request;
        request.title = kProgramVersionTitle;
        request.text = kLocalRoot.in(m_state.language);
        request.icon = MessageIcon::Critical;
        request.helpTopic = kHelpTopic;
        m_services.messages.show(request);
        markInvalidFolder();
        m_pictureBrowser->folderList()->setFocus();
        return;
    }
    case ImportSourceCheck::NotAtlasRoot:
        markInvalidFolder();
        return;
    case ImportSourceCheck::Accepted:
        break;
    }
    const auto atlases = listImportableAtlases(listed);
    // A read failure that is a file refusal is told. Any failure, or an empty list, still ends in
    // markInvalidFolder below.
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
    // m_source is set only here, after the checks have passed and at least one atlas was found.
    m_source = listed;
    m_atlasBox->setEnabled(true);
    m_atlasBox->clear();
    m_atlasBox->addItems(*atlases);
    // No atlas is preselected: the index is cleared and the edit field emptied, so the user must
    // choose one before anything is analysed.
    m_atlasBox->setCurrentIndex(-1);
    m_atlasBox->setEditText(QString());
    QApplication::beep();
    m_atlasBox->setFocus();
}

// Returns the box's items only while an accepted source is open. After an invalid folder, the list
// is empty, even if the box showed text.
QStringList AtlasImportWindow::offeredAtlases() const {
    QStringList names;
    if (m_source.isEmpty()) {
        return names;
    }
    for (int i = 0; i < m_atlasBox->count(); ++i) {
        names << m_atlasBox->itemText(i);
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
        // Blocked so that moving the box's selection here raises none of the box's signals. A name
        // the box does not hold gives findText -1, which leaves no item selected.
        const QSignalBlocker block(m_atlasBox);
        m_atlasBox->setCurrentIndex(m_atlasBox->findText(name));
    }
    // Cleared before the analysis so a failed analysis leaves import disabled and chart clicks
    // ignored.
    m_analysed = false;
    m_importButton->setEnabled(false);
    m_chartPreview->clearPicture();
    m_portNameLabel->clear();
    m_previewLabel->setText(kAnalysing.in(language));
    m_chartList->clear();
    m_analysis = analyseImportAtlas(m_source, name, readableChartPicture);
    if (!m_analysis.ok()) {
        m_portNameLabel->setText(kInvalidAtlas.in(language));
        // A rejected atlas shows its label in red on the field background.
        styleControl(m_portNameLabel, toQColor(m_state.colours[ColourEntry::FieldBackground]),
                     QColor(255, 0, 0));
        m_previewLabel->setText(kInvalidAtlas.in(language));
        return;
    }
    // Black is restored explicitly because an earlier invalid choice may have left the label red.
    styleControl(m_portNameLabel, toQColor(m_state.colours[ColourEntry::FieldBackground]),
                 QColor(0, 0, 0));
    m_portNameLabel->setText(m_analysis.referencePortName);
    {
        // Blocked while filling so that adding rows does not call selectChart before m_analysed is
        // true.
        const QSignalBlocker block(m_chartList);
        for (const ChartCatalogueEntry& chart : m_analysis.charts) {
            m_chartList->addItem(chart.fileName);
        }
    }
    // Must be set before selectChart, which returns early while it is false.
    m_analysed = true;
    // Previews the last chart: with 12 charts, row 11. With no charts the row is -1, selectChart
    // returns at once, and the preview stays cleared.
    selectChart(static_cast<int>(m_analysis.charts.size()) - 1);
    m_importButton->setEnabled(true);
    m_previewLabel->setText(m_analysis.name);
}

void AtlasImportWindow::selectChart(int row) {
    // Out-of-range rows include the -1 the list reports when it is cleared.
    if (!m_analysed || row < 0 || row >= static_cast<int>(m_analysis.charts.size())) {
        return;
    }
    {
        // Without the blocker, setCurrentRow would emit currentRowChanged, which is connected back
        // to this method.
        const QSignalBlocker block(m_chartList);
        m_chartList->setCurrentRow(row);
    }
    showChart(m_analysis.charts[static_cast<std::size_t>(row)]);
}

void AtlasImportWindow::showChart(const ChartCatalogueEntry& chart) {
    const WaitCursor wait;
    // The file is read from the analysed source folder, not from whatever folder the browser shows
    // now.
    const QString path = m_analysis.sourceFolder + QLatin1Char('/') + chart.fileName;
    const auto read = readPictureFile(path, maxChartFileBytes(chart.fileName));
    // An unreadable chart clears the preview without a message; the chart list and the import
    // button are left as they are.
    if (!read) {
        m_chartPreview->clearPicture();
        return;
    }
    const QImage& picture = *read;
    // Only the catalogue's crop rectangle is shown. fitIntoBox scales that crop's width and height
    // to the preview box.
    const PreviewRect source{chart.crop.left, chart.crop.top, chart.crop.width, chart.crop.height};
    m_chartPreview->showPicture(picture, path, source,
                                fitIntoBox(m_chartPreview->boxWidth(), m_chartPreview->boxHeight(),
                                           source.width, source.height));
}

void AtlasImportWindow::importChosen() {
    // Guards direct calls, for instance from tests, when no successful analysis is held.
    if (!m_analysed || !m_analysis.ok()) {
        return;
    }
    // When the local catalogue cannot be read, there is no name check and the import goes on
    // without a replacement.
    const auto local = readAtlasCatalogue(m_localRoot);
    // Cleared first so that a replacement agreed in an earlier attempt is not carried into this
    // one.
    m_replacedName.clear();
    if (local) {
        const QString conflict = importConflict(*local, m_analysis.name);
        if (!conflict.isEmpty()) {
            QApplication::beep();
            MessageRequest request;
            request.title = kInvalidTitle.in(m_state.language);
            request.text = kReplace.in(m_state.language);
            request.buttons = MessageButtons::OkCancel;
            // Cancel is the default answer, so replacing an existing atlas needs an explicit OK;
            // any other answer leaves the window open with nothing saved.
            request.defaultAnswer = MessageAnswer::Cancel;
            request.helpTopic = kHelpTopic;
            if (m_services.messages.show(request) != MessageAnswer::Ok) {
                return;
            }
            m_replacedName = conflict;
        }
    }
    m_state.preferences.atlasImportDrive = QDir(m_source).rootPath().toStdString();
    // The source is remembered before closing, so the next window opens on it if it still exists
    // and is not the local root.
    m_state.preferences.atlasImportFolder = m_source.toStdString();
    saveSettingsOrTell(m_state, m_services.messages);
    // confirmed() becomes true only on this path; closing by Cancel or Escape leaves it false.
    m_confirmed = true;
    accept();
}

void AtlasImportWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // When enterOnFolderList returns true, the picture browser has taken Return or Enter and the
    // dialog does not process the key any further.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        m_pictureBrowser->enterOnFolderList()) {
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zephrune
