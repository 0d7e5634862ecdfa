/*
 * Runs the second page of the atlas wizard. The user browses folders for JPEG pictures, previews a
 * picture and zooms it, attaches it to the current situation, and ticks the situations the atlas
 * includes. The constructor builds and wires the widgets and lists the current directory; activate
 * loads the ticks from the session's charts once. Each change to the charts (a map added, a box
 * ticked or cleared) is saved through the session at once, and the charts are set back to a copy
 * when saving fails. Handlers that would open a modal window from inside a key or list event only
 * post it through the three RunAfterEvent members.
 */
#include "streams/atlas_wizard_step2.h"

#include "data/app_state.h"
#include "data/atlas_files.h"
#include "data/atlas_wizard_work.h"
#include "engine/atlas_situations.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "streams/atlas_preview_menu.h"
#include "streams/atlas_wizard_session.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/picture_browser.h"
#include "ui/picture_file.h"
#include "ui/picture_preview.h"
#include "ui/run_after_event.h"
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
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace zephrune {

namespace {
namespace atlas_wizard_step2 {

// Each pair holds the French text, then the English one; `.in(language)` picks the one to show,
// and `%1` in a text is filled by `arg`.
constexpr TextPair kAbandon = {"A&nnuler", "&Cancel"};
constexpr TextPair kAddMap = {"&Ajouter la carte", "&Add the map"};
constexpr TextPair kChangeMap = {"&Modifier la carte", "Change &map"};
constexpr TextPair kTipAddMap = {"Ajouter la carte", "Add the map"};
constexpr TextPair kTipChangeMap = {"Modifier la carte", "Select another map"};
constexpr TextPair kStepTitle = {"Deuxième étape : Importation des cartes de courant",
                                 "Second step : Import tidal current maps"};
constexpr TextPair kDriveCaption = {"Lecteur source :", "Drive :"};
constexpr TextPair kFolderCaption = {"Dossier contenant les images .jpg",
                                     "Folder containing the images .jpg"};
constexpr TextPair kPictureListCaption = {"Images .jpg trouvées dans le dossier",
                                          "Images .jpg found in the folder"};
constexpr TextPair kSelectedMapCaption = {"Cartes sélectionnées", "Selected maps"};
constexpr TextPair kPicturesHint = {
    "Sélectionnez ici les images .jpg à inclure dans l'atlas de cartes de courant",
    "Select here the images .jpg to be included in the atlas of current maps"};
constexpr TextPair kPreviewCaption = {"Aperçu de la carte", "Map preview"};
constexpr TextPair kSituationHint = {
    "Sélectionnez la situation par rapport à l'heure de PM et cochez les cartes à importer",
    "Select here the situation with regard to the hour of H.W. and check maps to import"};
constexpr TextPair kTipAddToAtlas = {"Ajouter la carte dans l'atlas", "Add the map in the atlas"};
constexpr TextPair kTipPrevious = {"Revenir à l'écran précédent", "Back to previous step"};
constexpr TextPair kTipCancel = {"Annuler la création de l'atlas de cartes de courant",
                                 "Cancel the procedure"};
constexpr TextPair kTipNext = {"Valider la saisie et passer à l'étape suivante",
                               "Save the entries and continue the procedure"};
constexpr TextPair kTipFolderList = {
    "Sélectionnez ici le dossier où se trouve l'image à incorporer dans l'atlas de cartes de "
    "courant",
    "Select here the folder where is stored the image to include in the tidal currents chart "
    "atlas"};
constexpr TextPair kTipDriveBox = {
    "Sélectionnez ici le lecteur où se trouve l'image à incorporer dans l'atlas de cartes de "
    "courant",
    "Select here the drive where is stored the image to include in the tidal currents chart "
    "atlas"};
constexpr TextPair kTipPictureList = {
    "Sélectionnez ici l'image à incorporer dans l'atlas de cartes de courant",
    "Select here the image to include in the tidal currents chart atlas"};
constexpr TextPair kTipSituationList = {
    "Sélectionner ici la situation de la carte à ajouter par rapport à l'heure de pleine mer, "
    "cocher les cartes à inclure dans l'atlas",
    "Select here the situation with regard to the hour of H.W. and check maps to import"};
constexpr TextPair kTipSelectedMaps = {"Liste des cartes définitivement retenues",
                                       "List of the definitively selected maps"};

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

constexpr TextPair kFolderNotOpened = {
    "Le dossier %1 ne peut pas être ouvert : il n'existe pas ou sa lecture n'est pas permise.",
    "The folder %1 cannot be opened: it does not exist or may not be read."};
constexpr TextPair kNotJpeg = {
    "%1 n'est pas une image JPEG (.jpg) : elle ne peut pas être ajoutée à l'atlas.",
    "%1 is not a JPEG picture (.jpg): it cannot be added to the atlas."};

// Numbering starts at 1, so a TickRefusal's default message of 0 names none. Replace has no branch
// in tell, because addMap builds its own Yes/No question. NotStored and any unlisted value fall to
// tell's default text.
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

} // namespace atlas_wizard_step2
} // namespace

AtlasWizardStep2::AtlasWizardStep2(AppState& state, WindowServices services,
                                   AtlasWizardSession& session, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)), m_session(session) {
    // The runners are created before connectSignals, so no signal wired there can reach a null
    // runner.
    m_keyAction = new RunAfterEvent(this);
    m_listAction = new RunAfterEvent(this);
    m_refusalTold = new RunAfterEvent(this);
    // The object name depends on whether the session edits an existing atlas or creates a new one.
    setObjectName(m_session.editing() ? QStringLiteral("EditionAtlas_Courant2")
                                      : QStringLiteral("Nouvel_Atlas_Courant2"));
    // Order matters. fillSituations runs while m_listsReady is still false, so neither
    // situationClicked nor takeTick acts on the filling. If the current directory cannot be
    // listed, listFolder returns false and nothing is told. retranslate comes last and sets every
    // text and tip.
    buildUi();
    connectSignals();
    applyColours();
    fillSituations();
    listFolder(QDir::currentPath());
    retranslate();
}

void AtlasWizardStep2::buildUi() {
    // All geometry is given in twips and converted by twipsRect; the page cannot be resized.
    setFixedSize(twipsRect(0, 0, 11280, 7440).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setFont(windowFont());
    m_titleFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, 120, 11040, 495));
    m_stepTitleLabel =
        addLabel(m_titleFrame, QStringLiteral("Label1"), twipsRect(120, 90, 10800, 315),
                 windowFont(9.75, true), Qt::AlignCenter);
    m_picturesFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 720, 3375, 5775));
    m_picturesHintLabel =
        addLabel(m_picturesFrame, QStringLiteral("Label6"), twipsRect(120, 60, 3135, 615));
    m_picturesHintLabel->setWordWrap(true);
    m_driveLabel =
        addLabel(m_picturesFrame, QStringLiteral("Label2"), twipsRect(120, 720, 3135, 255));
    m_folderLabel =
        addLabel(m_picturesFrame, QStringLiteral("Label3"), twipsRect(120, 1380, 3135, 255));
    m_pictureListLabel =
        addLabel(m_picturesFrame, QStringLiteral("Label4"), twipsRect(120, 3660, 3135, 255));
    // The browser owns the drive box and the folder and picture lists, filtered to ".jpg". It
    // reports its choices back through the signals connected in connectSignals.
    m_pictureBrowser = new PictureBrowser(this);
    m_pictureBrowser->addFolderLists(m_picturesFrame, twipsRect(120, 990, 3135, 315),
                                     twipsRect(120, 1650, 3135, 1935),
                                     twipsRect(120, 3930, 3135, 1725), QStringLiteral(".jpg"));
    m_previewFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(3600, 720, 5055, 4815));
    m_previewLabel =
        addLabel(m_previewFrame, QStringLiteral("Label7"), twipsRect(120, 60, 4815, 255),
                 windowFont(8.25, true), Qt::AlignCenter);
    m_pictureBrowser->addPreview(m_previewFrame, twipsRect(120, 360, 4815, 4215));
    // The preview widget belongs to the browser; this page only keeps a pointer to connect its
    // presses and paint into it.
    m_mapPreview = m_pictureBrowser->preview();
    m_situationFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(8760, 720, 2400, 3855));
    m_situationHintLabel =
        addLabel(m_situationFrame, QStringLiteral("Label8"), twipsRect(120, 60, 2160, 855));
    m_situationHintLabel->setWordWrap(true);
    m_situationList = addControl<QListWidget>(m_situationFrame, QStringLiteral("List1"),
                                              twipsRect(120, 960, 2160, 2295));
    m_addMapButton =
        addCommand(m_situationFrame, QStringLiteral("Command1"), twipsRect(120, 3330, 2160, 435));
    m_selectedMapFrame =
        addFrame(this, QStringLiteral("Frame5"), twipsRect(8760, 4680, 2400, 1815));
    m_selectedMapLabel =
        addLabel(m_selectedMapFrame, QStringLiteral("Label5"), twipsRect(120, 60, 2160, 255));
    m_selectedMapList = addControl<QListWidget>(m_selectedMapFrame, QStringLiteral("List2"),
                                                twipsRect(120, 360, 2160, 1335));
    m_buttonsFrame = addFrame(this, QStringLiteral("Frame6"), twipsRect(120, 6600, 11040, 735));
    m_previousButton =
        addCommand(m_buttonsFrame, QStringLiteral("Command2"), twipsRect(120, 150, 2415, 435));
    m_cancelButton =
        addCommand(m_buttonsFrame, QStringLiteral("Command3"), twipsRect(4312, 150, 2415, 435));
    m_nextButton =
        addCommand(m_buttonsFrame, QStringLiteral("Command4"), twipsRect(8505, 150, 2415, 435));
    // The button stays disabled until selectPicture has read a JPEG picture.
    m_addMapButton->setEnabled(false);
    clearDefaultButtons(this);
    // F1 on this page opens the session's help topic for step 2.
    new HelpKey(this, m_services.help, m_session.helpTopic(2));
}

void AtlasWizardStep2::connectSignals() {
    connect(m_addMapButton, &QPushButton::clicked, this, &AtlasWizardStep2::addMap);
    connect(m_previousButton, &QPushButton::clicked, this, &AtlasWizardStep2::previous);
    connect(m_cancelButton, &QPushButton::clicked, this, &AtlasWizardStep2::abandon);
    connect(m_nextButton, &QPushButton::clicked, this, &AtlasWizardStep2::next);
    connect(m_pictureBrowser, &PictureBrowser::folderAsked, this, &AtlasWizardStep2::openFolder);
    // After the message, the browser's lists are set back so that they do not show the drive that
    // failed.
    connect(m_pictureBrowser, &PictureBrowser::driveNotReady, this, [this](const QString& drive) {
        tell(atlas_wizard_step2::NotReady, drive);
        m_pictureBrowser->showListedFolder(); // back to the folder the lists show
    });
    connect(m_pictureBrowser, &PictureBrowser::pictureChosen, this,
            &AtlasWizardStep2::selectPicture);
    // A change of current row only switches the Add/Change text of the map button; it does not
    // touch the charts.
    connect(m_situationList, &QListWidget::currentRowChanged, this,
            &AtlasWizardStep2::situationClicked);
    // A situation ticked or cleared (a click or Space on its box) goes into the work at once, so
    // that what the boxes show is what the work holds whatever comes next; a tick refused (a
    // situation without a picture, a work file that cannot be written) is undone at once too, and
    // told once the list's event is handled. A chosen map clicked is taken once the event is
    // handled: it may tell that a picture cannot be read.
    connect(m_situationList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // When a tick is refused, takeTick has already set the box back; only the telling is
        // deferred, so that no message box runs inside the list's own event.
        if (auto refusal = takeTick(item)) {
            // Example: two refusals are queued, their run is dropped, and a third tick is refused
            // later. The queue is emptied first, so only the third is told. While a telling is
            // busy, pushes go to the queue that its loop is still draining.
            if (!m_refusalTold->busy()) {
                m_untoldRefusals.clear(); // a run dropped over another modal window: not told
            }
            m_untoldRefusals.push_back(std::move(*refusal));
            m_refusalTold->post([this] { tellRefusals(); });
        }
    });
    // chosenClicked may open message boxes through openFolder and selectPicture, so it is posted
    // rather than run inside the click.
    connect(m_selectedMapList, &QListWidget::itemClicked, this,
            [this] { m_listAction->post([this] { chosenClicked(); }); });
    // The mouse button is ignored; any press on the chart opens the zoom menu.
    connect(m_mapPreview, &PicturePreview::pressed, this,
            [this](float x, float y, Qt::MouseButton) { previewPressed(x, y); });
}

// Colours come from the application state's palette; night vision changes how the lists and the
// buttons are drawn.
void AtlasWizardStep2::applyColours() {
    paintDialog(this, m_state.colours);
    const QColor back = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    for (QFrame* frame : {m_previewFrame, m_picturesFrame, m_titleFrame, m_situationFrame,
                          m_selectedMapFrame, m_buttonsFrame}) {
        paintControl(frame, back, text);
    }
    // The title, hints and frame captions in their own colour, the list captions in the text's.
    for (QLabel* caption : {m_stepTitleLabel, m_selectedMapLabel, m_picturesHintLabel,
                            m_previewLabel, m_situationHintLabel}) {
        styleControl(caption, back, toQColor(m_state.colours[ColourEntry::EmphasisedText]));
    }
    for (QLabel* caption : {m_driveLabel, m_folderLabel, m_pictureListLabel}) {
        styleControl(caption, back, text);
    }
    m_pictureBrowser->applyColours(m_state);
    // An explicit initializer_list type is needed, because the two list pointers are of type
    // QListWidget and are passed on as plain widgets.
    for (QWidget* list : std::initializer_list<QWidget*>{m_situationList, m_selectedMapList}) {
        styleBorderedControl(list, toQColor(m_state.colours[ColourEntry::FieldBackground]), text,
                             m_state.preferences.nightVision());
    }
    for (QPushButton* command : {m_addMapButton, m_previousButton, m_cancelButton, m_nextButton}) {
        paintCommand(command, back, text, m_state.preferences.nightVision());
    }
}

// Signals are blocked so that filling the list neither calls situationClicked nor reaches the
// itemChanged handler that takes ticks.
void AtlasWizardStep2::fillSituations() {
    const QSignalBlocker block(m_situationList);
    m_situationList->clear();
    for (int i = 0; i < kSituationCount; ++i) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(situationLabel(i, m_state.language)), m_situationList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The current row ends on kHighWaterSituation; with signals blocked, both calls change only
    // the selection.
    m_situationList->setCurrentRow(kSituationCount - 1);
    m_situationList->setCurrentRow(kHighWaterSituation);
}

void AtlasWizardStep2::retranslate() {
    const Language language = m_state.language;
    // When editing, the title is the atlas's former name, trimmed, after one leading space.
    if (m_session.editing()) {
        setWindowTitle(QLatin1Char(' ') + m_session.formerName.trimmed());
    } else {
        setWindowTitle(kNewAtlasTitle.in(language));
    }
    m_stepTitleLabel->setText(atlas_wizard_step2::kStepTitle.in(language));
    m_driveLabel->setText(atlas_wizard_step2::kDriveCaption.in(language));
    m_folderLabel->setText(atlas_wizard_step2::kFolderCaption.in(language));
    m_pictureListLabel->setText(atlas_wizard_step2::kPictureListCaption.in(language));
    m_selectedMapLabel->setText(atlas_wizard_step2::kSelectedMapCaption.in(language));
    m_picturesHintLabel->setText(atlas_wizard_step2::kPicturesHint.in(language));
    m_previewLabel->setText(atlas_wizard_step2::kPreviewCaption.in(language));
    m_situationHintLabel->setText(atlas_wizard_step2::kSituationHint.in(language));
    m_previousButton->setText(kPreviousStep.in(language));
    // Its access key differs from "&Ajouter la carte".
    m_cancelButton->setText(atlas_wizard_step2::kAbandon.in(language));
    m_nextButton->setText(kNextStep.in(language));
    // ToolTipSetter sets each tip in the current language, or leaves tips off when the preferences
    // turn them off.
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_previousButton, atlas_wizard_step2::kTipPrevious);
    tip(m_cancelButton, atlas_wizard_step2::kTipCancel);
    tip(m_nextButton, atlas_wizard_step2::kTipNext);
    tip(m_pictureBrowser->folderList(), atlas_wizard_step2::kTipFolderList);
    tip(m_pictureBrowser->driveBox(), atlas_wizard_step2::kTipDriveBox);
    tip(m_pictureBrowser->pictureList(), atlas_wizard_step2::kTipPictureList);
    tip(m_situationList, atlas_wizard_step2::kTipSituationList);
    tip(m_selectedMapList, atlas_wizard_step2::kTipSelectedMaps);
    tip(m_mapPreview, kTipZoomablePreview);
    // The map button starts with the Add text; situationClicked switches it to Change for a
    // situation that already has a chart.
    m_addMapButton->setText(atlas_wizard_step2::kAddMap.in(language));
    tip(m_addMapButton, atlas_wizard_step2::kTipAddToAtlas);
}

// Texts are refreshed on every call, but the boxes are loaded from the charts only on the first
// call.
void AtlasWizardStep2::activate() {
    retranslate();
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    // Lowered while the boxes are set, so that nothing reacting to the list takes the loading as
    // ticks by the user.
    m_listsReady = false;
    {
        const QSignalBlocker block(m_situationList);
        for (int i = 0; i < kSituationCount; ++i) {
            // A box is checked only when its situation has a chart and that chart is marked
            // included; a chart without the mark shows unchecked.
            const auto chart = chartOfSituation(m_session.charts, i);
            m_situationList->item(i)->setCheckState(
                chart && m_session.charts[*chart].included ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_listsReady = true;
    refreshChosen();
    // When maps are chosen, the first one is made current and its folder and picture are opened.
    // Otherwise a picture already read (from an earlier visit) is painted again.
    if (m_selectedMapList->count() > 0) {
        m_selectedMapList->setCurrentRow(0);
        chosenClicked();
    } else if (!m_picture.isNull()) {
        paintPreview();
    }
}

QString AtlasWizardStep2::folder() const {
    return m_pictureBrowser->folder();
}

// Used for the browser's folderAsked and for chosen maps. On failure the path is shown with native
// separators, and the lists go back to the folder they showed.
void AtlasWizardStep2::openFolder(const QString& folder) {
    if (!listFolder(folder)) {
        tell(atlas_wizard_step2::FolderNotOpened, QDir::toNativeSeparators(folder));
        m_pictureBrowser->showListedFolder(); // back to the folder the lists show
    }
}

// An empty path fails without touching the browser. On success, the old picture and the Add button
// are dropped, since they belonged to the previous folder.
bool AtlasWizardStep2::listFolder(const QString& folder) {
    if (folder.isEmpty() || !m_pictureBrowser->listFolder(folder)) {
        return false;
    }
    m_picture = QImage();
    m_mapPreview->clearPicture();
    m_addMapButton->setEnabled(false);
    // The folder caption's tooltip holds the full path of the folder listed.
    m_folderLabel->setToolTip(m_pictureBrowser->folder());
    return true;
}

void AtlasWizardStep2::selectPicture(const QString& fileName) {
    // When the browser cannot mark the file, the button is disabled but the picture read earlier
    // is kept.
    if (!m_pictureBrowser->markPicture(fileName)) {
        m_addMapButton->setEnabled(false);
        return;
    }
    const WaitCursor wait;
    const QString path = m_pictureBrowser->folder() + QLatin1Char('/') + fileName;
    QByteArray format;
    // The file is read with a size limit, and the format found is given back, so that a renamed
    // file of another type is caught below.
    const auto read = readPictureFile(path, kMaxJpegChartFileBytes, &format);
    // A read that failed and a read whose format is not "jpeg" are handled alike: the picture, its
    // name and the preview are cleared.
    if (!read || format != "jpeg") {
        m_picture = QImage();
        m_pictureName.clear();
        m_mapPreview->clearPicture();
        m_addMapButton->setEnabled(false);
        // The message depends on the case. A picture of another format, or a file reported
        // damaged, is told as not JPEG. A refusal code gives its own full text. Any other error is
        // told as a drive not ready.
        if (read || read.error() == ErrorCode::FileDamaged) {
            tell(atlas_wizard_step2::NotJpeg,
                 QDir::toNativeSeparators(path)); // another format, or no picture
        } else if (isFileRefusal(read.error())) {
            tell(atlas_wizard_step2::Refused, fileRefusalText(m_state.language, read));
        } else {
            tell(atlas_wizard_step2::NotReady, QDir::toNativeSeparators(path));
        }
        return;
    }
    m_picture = *read;
    m_pictureName = fileName;
    m_addMapButton->setEnabled(true);
    // A new picture starts at zoom 1, with the paint rectangle fitted to the box from the
    // picture's size in twips.
    m_session.zoom = 1.0f;
    m_paint =
        m_pictureBrowser->fittedPaint(pictureWidthTwips(m_picture), pictureHeightTwips(m_picture));
    paintPreview();
}

// With no picture, the preview is cleared. Otherwise the whole picture (source rectangle from 0,0
// to its size in twips) is drawn into m_paint.
void AtlasWizardStep2::paintPreview() {
    if (m_picture.isNull()) {
        m_mapPreview->clearPicture();
        return;
    }
    m_mapPreview->showPicture(
        m_picture, m_pictureBrowser->folder() + QLatin1Char('/') + m_pictureName,
        {0, 0, pictureWidthTwips(m_picture), pictureHeightTwips(m_picture)}, m_paint);
}

void AtlasWizardStep2::previewPressed(float x, float y) {
    // A press outside the drawn chart does nothing.
    if (!m_mapPreview->onChart(x, y)) {
        return;
    }
    AtlasPreviewMenu menu(QStringLiteral("ControleCarteCourant"), kZoomCaptions, kZoomTips, m_state,
                          m_services, m_session.helpTopic(2), this);
    // Buttons 1 and 2 of the menu are enabled only while the zoom can still grow or shrink.
    menu.setEnabledButton(1, canZoomIn(m_session.zoom));
    menu.setEnabledButton(2, canZoomOut(m_session.zoom));
    menu.placeAt(m_pictureBrowser->globalPoint(x, y), m_pictureBrowser->globalBox());
    m_services.run(menu);
    const int choice = menu.choice();
    // Only choices 0 to 3 are zoom choices and are cast to PreviewZoomChoice; any other value,
    // such as a negative one, changes nothing.
    if (choice < 0 || choice > 3) {
        return; // Back: nothing is repainted
    }
    const auto zoomChoice = static_cast<PreviewZoomChoice>(choice);
    // The zoom is updated first; the new paint rectangle is then derived from the old one, the
    // press point, the box size and the picture size.
    m_session.zoom = zoomAfterChoice(zoomChoice, m_session.zoom);
    m_paint = paintAfterZoomChoice(zoomChoice, m_paint, x, y, m_mapPreview->boxWidth(),
                                   m_mapPreview->boxHeight(), pictureWidthTwips(m_picture),
                                   pictureHeightTwips(m_picture));
    paintPreview();
}

void AtlasWizardStep2::situationClicked() {
    // Ignored before activate has loaded the ticks, and while the boxes are being loaded.
    if (!m_listsReady) {
        return;
    }
    const int index = m_situationList->currentRow();
    // With no current row (-1), the button reads Add.
    const bool has = index >= 0 && chartOfSituation(m_session.charts, index).has_value();
    const ToolTipSetter tip(m_state.language, m_state.preferences.toolTipsOn);
    m_addMapButton->setText(
        (has ? atlas_wizard_step2::kChangeMap : atlas_wizard_step2::kAddMap).in(m_state.language));
    tip(m_addMapButton, has ? atlas_wizard_step2::kTipChangeMap : atlas_wizard_step2::kTipAddMap);
}

void AtlasWizardStep2::selectSituation(int index) {
    m_situationList->setCurrentRow(index);
    situationClicked();
}

bool AtlasWizardStep2::save() {
    // A Status that tests true means the charts were written. On failure, the message depends on
    // whether refusedAtTheEnd holds, and the caller must restore the charts itself.
    const Status saved = m_session.saveCharts();
    if (saved) {
        return true;
    }
    if (refusedAtTheEnd(saved)) {
        tell(atlas_wizard_step2::Refused, programEndingText(m_state.language));
    } else {
        tell(atlas_wizard_step2::NotStored);
    }
    return false;
}

void AtlasWizardStep2::addMap() {
    // The picture the list shows chosen is the one added: one whose reading was dropped (the
    // program busy, another window over the page when its run came) is read now.
    const QListWidgetItem* shown = m_pictureBrowser->pictureList()->currentItem();
    // The list's current item wins over m_pictureName; an empty item text is not read.
    if (shown != nullptr && !shown->text().isEmpty() && shown->text() != m_pictureName) {
        selectPicture(shown->text());
    }
    // Stops when the picture could not be read again, or when the last selectPicture disabled the
    // button.
    if (m_picture.isNull() || !m_addMapButton->isEnabled()) {
        return;
    }
    const int index = m_situationList->currentRow();
    // With no situation current, the user is told and focus goes to the situation list.
    if (index < 0) {
        tell(atlas_wizard_step2::NoSituation);
        m_situationList->setFocus();
        return;
    }
    // A situation that already has a chart asks before replacing it; any answer but Yes leaves the
    // charts as they are.
    if (chartOfSituation(m_session.charts, index)) {
        QApplication::beep();
        MessageRequest request;
        request.title = kProgramVersionTitle;
        request.text = atlas_wizard_step2::kReplace.in(m_state.language)
                           .arg(m_situationList->item(index)->text().trimmed());
        request.buttons = MessageButtons::YesNo;
        request.defaultAnswer = MessageAnswer::No; // Enter keeps the data
        request.helpTopic = m_session.helpTopic(2);
        if (m_services.messages.show(request) != MessageAnswer::Yes) {
            return;
        }
    }
    // The charts are copied, so that a failed save leaves them exactly as before putChart.
    const std::vector<WizardChart> before = m_session.charts;
    putChart(m_session.charts, index, m_pictureBrowser->folder(),
             m_pictureBrowser->pictureList()->currentItem()->text(), pictureWidthTwips(m_picture),
             pictureHeightTwips(m_picture));
    if (!save()) {
        m_session.charts = before;
        return;
    }
    // setTicked checks the box and passes it through takeTick. If the chart is not yet included,
    // it is included and saved again, and any refusal is told at once.
    setTicked(index, true);
    situationClicked();
}

void AtlasWizardStep2::setTicked(int index, bool ticked) {
    QListWidgetItem* item = m_situationList->item(index);
    // An index outside the list does nothing.
    if (item == nullptr) {
        return;
    }
    {
        // Signals are blocked so that the itemChanged handler does not queue this change; takeTick
        // is called directly below, and its refusal is told at once instead of being posted.
        const QSignalBlocker block(m_situationList);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    if (const auto refusal = takeTick(item)) {
        tellRefusal(*refusal);
    }
}

std::optional<AtlasWizardStep2::TickRefusal> AtlasWizardStep2::takeTick(QListWidgetItem* item) {
    // Before the ticks are loaded, box changes are not taken into the charts.
    if (!m_listsReady || item == nullptr) {
        return std::nullopt;
    }
    const int index = m_situationList->row(item);
    const bool ticked = item->checkState() == Qt::Checked;
    const auto chart = chartOfSituation(m_session.charts, index);
    const bool held = chart && m_session.charts[*chart].included;
    std::optional<TickRefusal> refusal;
    // Nothing is written when the box already agrees with the charts. Example: a box checked on a
    // situation whose chart is included.
    if (ticked != held) {
        const std::vector<WizardChart> before = m_session.charts;
        // setSituationIncluded fails when a tick is asked for a situation with no chart; the
        // refusal then names the situation's trimmed label.
        if (!setSituationIncluded(m_session.charts, index, ticked)) {
            refusal = TickRefusal{atlas_wizard_step2::NoPicture, item->text().trimmed()};
        } else if (const Status saved = m_session.saveCharts(); !saved) {
            // A failed save restores the charts copied above, so the charts and the work file
            // agree.
            m_session.charts = before;
            refusal = refusedAtTheEnd(saved) ? TickRefusal{atlas_wizard_step2::Refused,
                                                           programEndingText(m_state.language)}
                                             : TickRefusal{atlas_wizard_step2::NotStored, {}};
        }
        // The box is set back to what the charts hold, with signals blocked, so that the handler
        // is not reached again.
        if (refusal) {
            const QSignalBlocker block(m_situationList);
            item->setCheckState(held ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The chosen list is rebuilt on every call, even when nothing changed.
    refreshChosen();
    return refusal;
}

void AtlasWizardStep2::tellRefusal(const TickRefusal& refusal) {
    tell(refusal.message, refusal.label);
    // After a refusal for a missing picture, focus goes to the picture list, where one can be
    // chosen.
    if (refusal.message == atlas_wizard_step2::NoPicture) {
        m_pictureBrowser->pictureList()->setFocus();
    }
}

void AtlasWizardStep2::tellRefusals() {
    // Refusals of ticks taken while one is told are told after it.
    while (!m_untoldRefusals.empty()) {
        // The front is copied and erased before it is told. While its message box runs, the
        // itemChanged handler may push more, and the loop then tells them in order.
        const TickRefusal refusal = m_untoldRefusals.front();
        m_untoldRefusals.erase(m_untoldRefusals.begin());
        tellRefusal(refusal);
    }
}

void AtlasWizardStep2::refreshChosen() {
    // The chosen list mirrors the checked boxes by their label text, in situation order.
    m_selectedMapList->clear();
    for (int i = 0; i < m_situationList->count(); ++i) {
        if (m_situationList->item(i)->checkState() == Qt::Checked) {
            m_selectedMapList->addItem(m_situationList->item(i)->text());
        }
    }
}

void AtlasWizardStep2::chosenClicked() {
    QListWidgetItem* current = m_selectedMapList->currentItem();
    if (current == nullptr) {
        return;
    }
    // Situations are found by exact label text, and the first match is used.
    const auto rows = m_situationList->findItems(current->text(), Qt::MatchExactly);
    if (rows.isEmpty()) {
        return;
    }
    const int index = m_situationList->row(rows.front());
    selectSituation(index);
    // A situation with a chart reopens the chart's recorded folder and picture. If the folder
    // cannot be opened, that is told, and selectPicture then works on the folder the browser still
    // shows.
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
    // Question is the icon unless a case below sets another.
    request.icon = MessageIcon::Question;
    switch (message) {
    case atlas_wizard_step2::NoSituation:
        request.text = atlas_wizard_step2::kNoSituation.in(language);
        break;
    case atlas_wizard_step2::NoPicture:
        request.text = atlas_wizard_step2::kNoPicture.in(language).arg(label);
        break;
    case atlas_wizard_step2::NotReady:
        request.text = atlas_wizard_step2::kNotReady.in(language).arg(label);
        request.icon = MessageIcon::Critical;
        break;
    case atlas_wizard_step2::FolderNotOpened:
        request.text = atlas_wizard_step2::kFolderNotOpened.in(language).arg(label);
        request.icon = MessageIcon::Exclamation;
        break;
    case atlas_wizard_step2::NotJpeg:
        request.text = atlas_wizard_step2::kNotJpeg.in(language).arg(label);
        request.icon = MessageIcon::Exclamation;
        break;
    // For Refused, the caller has already composed the whole message, so `label` is shown as it
    // is.
    case atlas_wizard_step2::Refused: // `label` is the whole text
        request.text = label;
        request.icon = MessageIcon::Critical;
        break;
    // Covers NotStored and any unlisted value.
    default:
        request.text = kWorkNotStored.in(language);
        request.icon = MessageIcon::Critical;
        break;
    }
    QApplication::beep();
    m_services.messages.show(request);
}

void AtlasWizardStep2::previous() {
    // The session's step records which page follows once the dialog is accepted.
    m_session.step = 1;
    accept();
}

void AtlasWizardStep2::next() {
    m_session.step = 3;
    accept();
}

bool AtlasWizardStep2::askAbandon() {
    // The abandon question is asked for step 2; its wording depends on whether the atlas is being
    // edited.
    return confirmAtlasWizardAbandon(m_session, 2, abandonQuestion(m_session.editing()),
                                     m_state.language, m_services.messages);
}

void AtlasWizardStep2::abandon() {
    if (askAbandon()) {
        reject();
    }
}

bool AtlasWizardStep2::keyActionPending() const {
    return m_keyAction->pending();
}

bool AtlasWizardStep2::listActionPending() const {
    // Pending when a chosen-map click, a telling of refusals, or a picture choice in the browser
    // is waiting for the event loop.
    return m_listAction->pending() || m_refusalTold->pending() ||
           m_pictureBrowser->pictureChoicePending();
}

void AtlasWizardStep2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape is posted instead of being passed to QDialog, so the dialog is not rejected
        // without the abandon question, and that question does not run inside the key event.
        m_keyAction->post([this] { abandon(); });
        return;
    }
    // Enter on the folder list is taken by the browser when it returns true; any other key goes to
    // QDialog's usual handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        m_pictureBrowser->enterOnFolderList()) {
        return;
    }
    QDialog::keyPressEvent(event);
}

void AtlasWizardStep2::closeEvent(QCloseEvent* event) {
    // When the step was set to 0, 1 or 3, the page closes without a question; any other step asks
    // the abandon question, and the close is ignored unless the user confirms.
    if (m_session.step == 0 || m_session.step == 1 || m_session.step == 3) {
        event->accept();
        return;
    }
    if (askAbandon()) {
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace zephrune
