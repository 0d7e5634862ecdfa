/*
 * The atlas wizard's charts page, built either as the cropping step, where the user marks on each
 * included chart the upper left and lower right corners of the part to keep, or as the check step,
 * where the cropped charts are reviewed before the atlas is recorded. activate fills the rows once
 * from the session's charts, and choosing a row reads its picture into the preview. A right press
 * opens the zoom menu. On the cropping page a left press opens the corner menu, whose choice is
 * stored in the session and saved at once. Each navigation button sets `m_session.step` before
 * accepting, and the Cancel button, Escape and closing the window ask before abandoning.
 */
#include "streams/atlas_wizard_charts_page.h"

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
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <array>

namespace zephrune {

namespace {
namespace atlas_wizard_charts_page {

// Cropping.
constexpr TextPair kCroppingTitle = {"Troisième étape : Recadrage des cartes",
                                     "Third step : Repositioning maps"};
constexpr TextPair kCroppingHint = {
    "Sélectionnez la partie des images scannées réellement affichée et utilisée ultérieurement "
    "par un clic gauche sur la carte.",
    "Select the part of the scanned images really displayed and used later by a left click on "
    "the map."};
constexpr TextPair kCroppingPreview = {"Aperçu de la carte", "Map Preview"};
constexpr TextPair kCroppingList = {"Cartes disponibles", "Selected Maps"};
constexpr TextPair kCroppingTipPicture = {
    "Clic droit : Zoom et centrage. Clic gauche : sélection de la zone affichée.",
    "Right click : Zoom and centring. Left click : Repositioning the map."};
// Check.
constexpr TextPair kCheckTitle = {"Quatrième étape : Contrôle et enregistrement de l'atlas",
                                  "Fourth step : Control and record data"};
constexpr TextPair kCheckPreview = {"Aperçu de la carte", "Map preview"};
constexpr TextPair kCheckList = {"Cartes disponibles", "Selected maps"};
constexpr TextPair kCheckPort = {"Port de référence : ", "Reference station : "};
constexpr TextPair kRecord = {"&Valider la saisie", "&Validate entries"};
constexpr TextPair kTipRecord = {"Enregistrement de l'atlas de cartes de courant",
                                 "Record tidal stream chart atlas"};
// Both.
constexpr TextPair kTipPrevious = {"Etape précédente", "Previous step"};
constexpr TextPair kTipCancel = {"Annuler la procédure", "Cancel the procedure"};
constexpr TextPair kTipNext = {"Etape suivante", "Next step"};
constexpr TextPair kTipList = {"Liste des cartes sélectionnées", "Selected maps"};

constexpr TextPair kUpperLeftRefused = {
    "Veuillez placer le coin supérieur gauche de l'image en haut et à gauche du coin inférieur "
    "droit.",
    "Please place the upper left corner of the image at the top and to the left of the bottom "
    "right corner."};
constexpr TextPair kLowerRightRefused = {
    "Veuillez placer le coin inférieur droit de l'image en bas et à droite du coin supérieur "
    "gauche.",
    "Please place the bottom right corner of the image below and to the right of the upper left "
    "corner."};
// %1 is the missingCornerLabel of the first row still lacking this corner; kNoLowerRight takes the
// same argument.
constexpr TextPair kNoUpperLeft = {
    "Vous devez indiquer la position de l'angle supérieur gauche de la zone qui sera affichée "
    "pour chaque image.\n\n"
    "Un clic gauche sur la carte permet de définir cet angle, il est alors matérialisé par un "
    "point rouge dans l'aperçu.\n\n"
    "Veuillez effectuer cette opération pour la carte correspondant à %1.",
    "For each map, you must specify the upper left corner of the part that will be displayed.\n\n"
    "A left click on the map defines this corner, it is then symbolized by a red dot in the map "
    "preview.\n\n"
    "Please perform this operation for the map corresponding to  %1."};
constexpr TextPair kNoLowerRight = {
    "Vous devez indiquer la position de l'angle inférieur droit de la zone qui sera affichée "
    "pour chaque image.\n\n"
    "Un clic gauche sur la carte permet de définir cet angle, il est alors matérialisé par un "
    "point vert dans l'aperçu.\n\n"
    "Veuillez effectuer cette opération pour la carte correspondant à %1.",
    "For each map, you must specify the bottom right corner of the part that will be "
    "displayed.\n\n"
    "A left click on the map defines this corner, it is then symbolized by a green dot in the map "
    "preview.\n\n"
    "Please perform this operation for the map corresponding to  %1."};
// Asked only when editing, when Record is pressed on the check page; %1 is the session's former
// atlas name, trimmed.
constexpr TextPair kRecordEdit = {
    "Vous êtes sur le point de modifier un atlas de courant existant.\n\n"
    "Voulez-vous enregistrer les modifications de l'atlas de cartes de courant appelé '%1'?",
    "You are about to modify an existing tidal stream chart atlas.\n\n"
    "Do you want to save the changes to the atlas called '%1'?"};
// %1 is the row's picture path; used only when fileRefusalText has nothing to say about the failed
// read.
constexpr TextPair kPictureUnreadable = {"L'image suivante ne peut être lue :\n\n%1",
                                         "The following picture cannot be read:\n\n%1"};

// Copies the fields across in the order left, top, width, height. Note that CropRect and the
// session's crop assignment in placeCorner take left, width, top, height instead.
PreviewRect rectOf(const ChartCrop& crop) {
    return {crop.left, crop.top, crop.width, crop.height};
}

} // namespace atlas_wizard_charts_page
} // namespace

AtlasWizardChartsPage::AtlasWizardChartsPage(Kind kind, AppState& state, WindowServices services,
                                             AtlasWizardSession& session, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_state(state), m_services(std::move(services)),
      m_session(session) {
    // Two deferred runners: one delays Escape's abandon and one delays reading a chosen row until
    // the current event is handled. keyActionPending and rowChoicePending report whether either
    // still waits.
    m_keyAction = new RunAfterEvent(this);
    m_rowChoice = new RunAfterEvent(this);
    // The object name ends in the step number, so each page is named by mode and step, e.g.
    // "Nouvel_Atlas_Courant3" for cropping in a new atlas.
    const QString number = kind == Kind::Cropping ? QStringLiteral("3") : QStringLiteral("4");
    setObjectName((m_session.editing() ? QStringLiteral("EditionAtlas_Courant")
                                       : QStringLiteral("Nouvel_Atlas_Courant")) +
                  number);
    // Each page starts at the unzoomed scale, so a zoom never carries from one page's construction
    // to the next.
    m_session.zoom = 1.0f;
    buildUi();
    connectSignals();
    applyColours();
    retranslate();
}

// Lays the page out in twips with a running vertical cursor. For cropping the title is at 120, the
// preview at 1320 and the buttons at 6000 in a 6840-high window. For check the title is at 120,
// the atlas frame at 720, the preview at 1560 and the buttons at 6240 in a 7095-high window.
void AtlasWizardChartsPage::buildUi() {
    const bool check = m_kind == Kind::Check;
    const int width = check ? 8100 : 7560;
    const int boxWidth = check ? 5535 : 4815;
    setFixedSize(twipsRect(0, 0, width, check ? 7095 : 6840).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setFont(windowFont());
    int top = 120;
    m_titleFrame = addFrame(this, QString::fromLatin1(check ? "Frame5" : "Frame4"),
                            twipsRect(120, top, width - 240, check ? 495 : 1095));
    m_stepTitleLabel =
        addLabel(m_titleFrame, QString::fromLatin1(check ? "Label5" : "Label1"),
                 twipsRect(120, 60, width - 480, 375), windowFont(12, true), Qt::AlignCenter);
    // Only the cropping page gets a hint, and only the check page gets the atlas frame and its
    // labels. applyColours and retranslate test these controls for null for that reason.
    if (!check) {
        m_hintLabel =
            addLabel(m_titleFrame, QStringLiteral("Label2"), twipsRect(120, 450, width - 480, 615));
        m_hintLabel->setWordWrap(true);
    }
    top += check ? 600 : 1200;
    if (check) {
        m_atlasFrame =
            addFrame(this, QStringLiteral("Frame4"), twipsRect(120, top, width - 240, 735));
        m_atlasNameLabel =
            addLabel(m_atlasFrame, QStringLiteral("Label1"), twipsRect(120, 60, width - 480, 315),
                     windowFont(9.75, true), Qt::AlignCenter);
        m_referencePortLabel =
            addLabel(m_atlasFrame, QStringLiteral("Label2"), twipsRect(120, 375, width - 480, 315),
                     windowFont(), Qt::AlignCenter);
        top += 840;
    }
    m_previewFrame =
        addFrame(this, QStringLiteral("Frame3"), twipsRect(120, top, boxWidth + 240, 4575));
    m_previewLabel =
        addLabel(m_previewFrame, QStringLiteral("Label3"), twipsRect(120, 30, boxWidth, 255),
                 windowFont(8.25, true), Qt::AlignCenter);
    m_pictureBrowser = new PictureBrowser(this);
    m_pictureBrowser->addPreview(m_previewFrame, twipsRect(120, 300, boxWidth, 4215));
    m_mapPreview = m_pictureBrowser->preview();
    m_mapListFrame = addFrame(this, QStringLiteral("Frame2"),
                              twipsRect(boxWidth + 480, top, width - boxWidth - 600, 4575));
    m_mapListLabel =
        addLabel(m_mapListFrame, QStringLiteral("Label4"),
                 twipsRect(60, 30, width - boxWidth - 720, 255), windowFont(8.25, true));
    m_mapList = addControl<QListWidget>(m_mapListFrame, QStringLiteral("List1"),
                                        twipsRect(60, 300, width - boxWidth - 720, 4215));
    top += 4680;
    m_buttonsFrame =
        addFrame(this, QStringLiteral("Frame1"), twipsRect(120, top, width - 240, 615));
    // Three equal buttons 60 apart starting at 120. For cropping, (7560 - 600) / 3 = 2320, so they
    // sit at 120, 2500 and 4880, and the last ends at 7200, leaving 120 inside the 7320-wide
    // frame.
    const int button = (width - 600) / 3;
    std::array<QPushButton*, 3> buttons{};
    for (int i = 0; i < 3; ++i) {
        buttons[static_cast<std::size_t>(i)] =
            addCommand(m_buttonsFrame, QStringLiteral("Command%1").arg(i + 1),
                       twipsRect(120 + i * (button + 60), 90, button, 435));
    }
    m_previousButton = buttons[0];
    m_cancelButton = buttons[1];
    m_nextButton = buttons[2];
    clearDefaultButtons(this);
    // F1 help for this page uses the session's help topic for its step.
    new HelpKey(this, m_services.help, m_session.helpTopic(page()));
}

void AtlasWizardChartsPage::connectSignals() {
    connect(m_previousButton, &QPushButton::clicked, this, &AtlasWizardChartsPage::previous);
    connect(m_cancelButton, &QPushButton::clicked, this, &AtlasWizardChartsPage::abandon);
    connect(m_nextButton, &QPushButton::clicked, this, &AtlasWizardChartsPage::next);
    // The chart of the row chosen (a click, the arrow keys) is read once the list's event is
    // handled: it may tell that its picture cannot be read. The row current then is shown.
    connect(m_mapList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Before activate has filled m_rows the list's changes are ignored. The deferred call
        // checks again and reads the list's row as it is then, rather than the row the signal
        // carried.
        if (m_loaded && row >= 0) {
            m_rowChoice->post([this] {
                if (m_loaded && m_mapList->currentRow() >= 0) {
                    selectRow(m_mapList->currentRow());
                }
            });
        }
    });
    connect(m_mapPreview, &PicturePreview::pressed, this, &AtlasWizardChartsPage::previewPressed);
}

// Paints the dialog, its frames, captions, list and buttons from the user's colour table. The list
// border and the buttons also follow night vision.
void AtlasWizardChartsPage::applyColours() {
    paintDialog(this, m_state.colours);
    const QColor back = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    for (QFrame* frame :
         {m_buttonsFrame, m_mapListFrame, m_previewFrame, m_titleFrame, m_atlasFrame}) {
        // m_atlasFrame exists only on the check page.
        if (frame != nullptr) {
            paintControl(frame, back, text);
        }
    }
    // The captions in their own colour, the hint and the atlas's values in the text's.
    for (QLabel* caption : {m_mapListLabel, m_stepTitleLabel, m_previewLabel}) {
        styleControl(caption, back, toQColor(m_state.colours[ColourEntry::EmphasisedText]));
    }
    for (QLabel* value : {m_hintLabel, m_atlasNameLabel, m_referencePortLabel}) {
        if (value != nullptr) {
            styleControl(value, back, text);
        }
    }
    styleBorderedControl(m_mapList, toQColor(m_state.colours[ColourEntry::FieldBackground]), text,
                         m_state.preferences.nightVision());
    for (QPushButton* command : {m_previousButton, m_cancelButton, m_nextButton}) {
        paintCommand(command, back, text, m_state.preferences.nightVision());
    }
    m_pictureBrowser->applyColours(m_state);
}

// Runs at construction and again on each activate, so the language and the session's names show
// their current values whenever the page is shown.
void AtlasWizardChartsPage::retranslate() {
    const Language language = m_state.language;
    const bool check = m_kind == Kind::Check;
    if (m_session.editing()) {
        // When editing, the window title is the former atlas name after one space; otherwise it is
        // the new-atlas title.
        setWindowTitle(QLatin1Char(' ') + m_session.formerName.trimmed());
    } else {
        setWindowTitle(kNewAtlasTitle.in(language));
    }
    m_stepTitleLabel->setText(
        (check ? atlas_wizard_charts_page::kCheckTitle : atlas_wizard_charts_page::kCroppingTitle)
            .in(language));
    if (m_hintLabel != nullptr) {
        m_hintLabel->setText(atlas_wizard_charts_page::kCroppingHint.in(language));
    }
    m_previewLabel->setText((check ? atlas_wizard_charts_page::kCheckPreview
                                   : atlas_wizard_charts_page::kCroppingPreview)
                                .in(language));
    m_mapListLabel->setText(
        (check ? atlas_wizard_charts_page::kCheckList : atlas_wizard_charts_page::kCroppingList)
            .in(language));
    if (check) {
        m_atlasNameLabel->setText(m_session.atlasName.trimmed());
        // The port named by the root's reference port constants is shown when they can be read;
        // the session's chosen port name is shown only when they cannot.
        const auto port = readReferencePortConstants(m_session.root);
        m_referencePortLabel->setText(atlas_wizard_charts_page::kCheckPort.in(language) +
                                      (port ? port->portName : m_session.portName).trimmed());
    }
    m_previousButton->setText(kPreviousStep.in(language));
    m_cancelButton->setText(kCancel.in(language));
    m_nextButton->setText((check ? atlas_wizard_charts_page::kRecord : kNextStep).in(language));
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_previousButton, atlas_wizard_charts_page::kTipPrevious);
    tip(m_cancelButton, atlas_wizard_charts_page::kTipCancel);
    tip(m_nextButton,
        check ? atlas_wizard_charts_page::kTipRecord : atlas_wizard_charts_page::kTipNext);
    tip(m_mapList, atlas_wizard_charts_page::kTipList);
    tip(m_mapPreview, check ? kTipZoomablePreview : atlas_wizard_charts_page::kCroppingTipPicture);
}

// The rows are built only on the first activation; later activations just retranslate and keep the
// selection, zoom and rows.
void AtlasWizardChartsPage::activate() {
    retranslate();
    if (m_loaded) {
        return;
    }
    const WaitCursor wait;
    m_rows.clear();
    {
        // Blocked so that clearing and filling the list posts no deferred row reads.
        const QSignalBlocker block(m_mapList);
        m_mapList->clear();
        const float w = m_mapPreview->boxWidth();
        const float h = m_mapPreview->boxHeight();
        // Only the charts that includedChartRows returns get a row. row.chart keeps the chart's
        // position in m_session.charts, because row and chart indexes differ.
        for (int position : includedChartRows(m_session.charts)) {
            const WizardChart& chart = m_session.charts[static_cast<std::size_t>(position)];
            Row row;
            row.chart = position;
            row.path =
                chart.sourceFolder.trimmed() + QLatin1Char('/') + chart.sourceFileName.trimmed();
            // The check page shows only the saved crop of each picture. The cropping page shows
            // the whole picture, so it reads each file here just to learn its size in twips.
            if (m_kind == Kind::Check) {
                row.source = atlas_wizard_charts_page::rectOf(chart.crop);
            } else {
                const auto read = readPictureFile(row.path, kMaxJpegChartFileBytes);
                const QImage picture = read ? *read : QImage();
                row.source = {0, 0, pictureWidthTwips(picture), pictureHeightTwips(picture)};
            }
            // The painted rectangle is the source fitted into the preview box at the box's current
            // size.
            row.paint = fitIntoBox(w, h, row.source.width, row.source.height);
            m_rows.push_back(row);
            // A chart whose hours match no situation is labelled as situation 0.
            const int index = situationIndex(chart.hoursFromHighWater).value_or(0);
            m_mapList->addItem(QString::fromStdString(situationLabel(index, m_state.language)));
        }
    }
    m_loaded = true;
    if (!m_rows.empty()) {
        // The last row is shown first.
        selectRow(static_cast<int>(m_rows.size()) - 1);
    }
}

// Out-of-range rows and calls before activate are ignored. The blocker stops setCurrentRow from
// posting another deferred read for the row being set here.
void AtlasWizardChartsPage::selectRow(int row) {
    if (!m_loaded || row < 0 || row >= static_cast<int>(m_rows.size())) {
        return;
    }
    {
        const QSignalBlocker block(m_mapList);
        m_mapList->setCurrentRow(row);
    }
    m_current = row;
    showCurrent();
}

// The picture is read again on every show. An unreadable file clears the preview and warns with
// the file refusal text, or with kPictureUnreadable when that text is empty, and places no dots.
void AtlasWizardChartsPage::showCurrent() {
    if (m_current < 0) {
        m_mapPreview->clearPicture();
        return;
    }
    const WaitCursor wait;
    const Row& row = m_rows[static_cast<std::size_t>(m_current)];
    const auto read = readPictureFile(row.path, kMaxJpegChartFileBytes);
    m_picture = read ? *read : QImage();
    if (m_picture.isNull()) {
        m_mapPreview->clearPicture();
        const QString refusal = fileRefusalText(m_state.language, read);
        warn(refusal.isEmpty()
                 ? atlas_wizard_charts_page::kPictureUnreadable.in(m_state.language).arg(row.path)
                 : refusal);
        return;
    }
    const WizardChart& chart = m_session.charts[static_cast<std::size_t>(row.chart)];
    // The chart by its half hour and its picture's file: a press carries it.
    m_mapPreview->showPicture(
        m_picture, QString::number(chart.hoursFromHighWater) + QLatin1Char(' ') + row.path,
        row.source, row.paint);
    // Maps the stored crop, held in picture twips, into box coordinates. E.g. source width 10000,
    // paint left 100, paint width 4000, crop left 2500: 2500 / 10000 * 4000 + 100 = 1100. A zero
    // source size is replaced by 1 to avoid dividing by zero. A corner not yet set gets no dot.
    if (m_kind == Kind::Cropping) {
        const float pw = row.source.width > 0 ? row.source.width : 1.0f;
        const float ph = row.source.height > 0 ? row.source.height : 1.0f;
        auto boxPoint = [&](float px, float py) {
            return CropPoint{px / pw * row.paint.width + row.paint.left,
                             py / ph * row.paint.height + row.paint.top};
        };
        std::optional<CropPoint> upperLeft;
        std::optional<CropPoint> lowerRight;
        if (chart.upperLeftSet) {
            upperLeft = boxPoint(chart.crop.left, chart.crop.top);
        }
        if (chart.lowerRightSet) {
            lowerRight =
                boxPoint(chart.crop.left + chart.crop.width, chart.crop.top + chart.crop.height);
        }
        m_mapPreview->setCornerDots(upperLeft, lowerRight);
    }
}

// Presses with no row shown or off the painted chart do nothing. A right press zooms on both
// pages; a left press places a corner only when cropping.
void AtlasWizardChartsPage::previewPressed(float x, float y, Qt::MouseButton button) {
    if (m_current < 0 || !m_mapPreview->onChart(x, y)) {
        return;
    }
    if (button == Qt::RightButton) {
        zoom(x, y);
    } else if (button == Qt::LeftButton && m_kind == Kind::Cropping) {
        placeCorner(x, y);
    }
}

// Zoom in and zoom out are enabled from the session's zoom factor. Choices outside 0 to 3 leave
// everything unchanged.
void AtlasWizardChartsPage::zoom(float x, float y) {
    AtlasPreviewMenu menu(
        m_kind == Kind::Cropping ? QStringLiteral("ControleCarteCourantACadrer")
                                 : QStringLiteral("ControleCarteCourantAControler"),
        kZoomCaptions, kZoomTips, m_state, m_services, m_session.helpTopic(page()), this);
    menu.setEnabledButton(1, canZoomIn(m_session.zoom));
    menu.setEnabledButton(2, canZoomOut(m_session.zoom));
    menu.placeAt(m_pictureBrowser->globalPoint(x, y), m_pictureBrowser->globalBox());
    m_services.run(menu);
    const int choice = menu.choice();
    if (choice < 0 || choice > 3) {
        return;
    }
    const auto zoomChoice = static_cast<PreviewZoomChoice>(choice);
    m_session.zoom = zoomAfterChoice(zoomChoice, m_session.zoom);
    // Every row's painted rectangle takes the same zoom around the pressed point, so all charts
    // keep one scale and centre as the user moves between rows.
    for (Row& row : m_rows) {
        row.paint =
            paintAfterZoomChoice(zoomChoice, row.paint, x, y, m_mapPreview->boxWidth(),
                                 m_mapPreview->boxHeight(), row.source.width, row.source.height);
    }
    showCurrent();
}

// Always uses the help topic of step 3, the only step that places corners.
void AtlasWizardChartsPage::placeCorner(float x, float y) {
    AtlasPreviewMenu menu(QStringLiteral("PointeCarteCourant"), kCornerCaptions, kCornerTips,
                          m_state, m_services, m_session.helpTopic(3), this, kCornerDotColours);
    menu.placeAt(m_pictureBrowser->globalPoint(x, y), m_pictureBrowser->globalBox());
    // A refused corner warns and reopens the same menu at the same point. Any choice other than
    // upper left (0) or lower right (1) ends it, and so does reaching 100 attempts.
    for (int attempt = 0; attempt < 100; ++attempt) {
        menu.resetChoice();
        m_services.run(menu);
        const int choice = menu.choice();
        if (choice != 0 && choice != 1) {
            return;
        }
        const Row& row = m_rows[static_cast<std::size_t>(m_current)];
        WizardChart& chart = m_session.charts[static_cast<std::size_t>(row.chart)];
        // The press is converted from box to picture coordinates through the row's painted
        // rectangle, the inverse of the mapping in showCurrent.
        const CropPoint point =
            pictureCoordinates(row.paint, row.source.width, row.source.height, x, y);
        const CropRect crop{chart.crop.left, chart.crop.width, chart.crop.top, chart.crop.height};
        const CornerPlacement placed =
            choice == 0 ? placeUpperLeftCorner(crop, point) : placeLowerRightCorner(crop, point);
        if (!placed.placed) {
            QApplication::beep();
            warn((choice == 0 ? atlas_wizard_charts_page::kUpperLeftRefused
                              : atlas_wizard_charts_page::kLowerRightRefused)
                     .in(m_state.language));
            continue; // the dialog opens again at the same point
        }
        // The chart is copied first so that a failed save can restore it, keeping the session's
        // charts in line with the stored work.
        const WizardChart before = chart;
        chart.crop = {placed.crop.left, placed.crop.width, placed.crop.top, placed.crop.height};
        (choice == 0 ? chart.upperLeftSet : chart.lowerRightSet) = true;
        if (const Status saved = m_session.saveCharts(); !saved) {
            chart = before;
            // A save refused because the program is ending gets the program-ending text; any other
            // failure gets kWorkNotStored.
            warn(refusedAtTheEnd(saved) ? programEndingText(m_state.language)
                                        : kWorkNotStored.in(m_state.language));
        }
        // Redrawn so the corner dots show the stored crop, whether the change was kept or undone.
        showCurrent();
        return;
    }
}

// Shows an information message under the program's title, with this page's help topic.
void AtlasWizardChartsPage::warn(const QString& text) {
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = text;
    request.helpTopic = m_session.helpTopic(page());
    m_services.messages.show(request);
}

// Sets the step before the previous page and closes as accepted.
void AtlasWizardChartsPage::previous() {
    m_session.step = page() - 1;
    accept();
}

void AtlasWizardChartsPage::next() {
    // Cropping can go on only when every row has both corners. The first row that lacks one is
    // selected, and the warning names the corner that is missing.
    if (m_kind == Kind::Cropping) {
        std::vector<int> positions;
        for (const Row& row : m_rows) {
            positions.push_back(row.chart);
        }
        if (const auto missing = firstMissingCorner(m_session.charts, positions)) {
            const WizardChart& chart =
                m_session.charts[static_cast<std::size_t>(m_rows[missing->row].chart)];
            const int index = situationIndex(chart.hoursFromHighWater).value_or(0);
            const QString label =
                QString::fromStdString(missingCornerLabel(index, m_state.language));
            QApplication::beep();
            warn((missing->upperLeft ? atlas_wizard_charts_page::kNoUpperLeft
                                     : atlas_wizard_charts_page::kNoLowerRight)
                     .in(m_state.language)
                     .arg(label));
            selectRow(missing->row);
            return;
        }
        // Step 4 is the check page.
        m_session.step = 4;
        accept();
        return;
    }
    // An edit asks before recording. Any answer but Yes keeps the page open and the step
    // unchanged.
    if (m_session.editing()) {
        QApplication::beep();
        MessageRequest request;
        request.title = kProgramVersionTitle;
        request.text = atlas_wizard_charts_page::kRecordEdit.in(m_state.language)
                           .arg(m_session.formerName.trimmed());
        request.buttons = MessageButtons::YesNo;
        request.helpTopic = m_session.helpTopic(4);
        if (m_services.messages.show(request) != MessageAnswer::Yes) {
            return;
        }
    }
    // Step 5 means record the atlas.
    m_session.step = 5;
    accept();
}

// Asks through the shared wizard confirmation, worded for editing or for a new atlas; true means
// the user agreed to abandon.
bool AtlasWizardChartsPage::askAbandon() {
    return confirmAtlasWizardAbandon(m_session, page(), abandonQuestion(m_session.editing()),
                                     m_state.language, m_services.messages);
}

void AtlasWizardChartsPage::abandon() {
    if (askAbandon()) {
        reject();
    }
}

bool AtlasWizardChartsPage::keyActionPending() const {
    return m_keyAction->pending();
}

bool AtlasWizardChartsPage::rowChoicePending() const {
    return m_rowChoice->pending();
}

// Escape is taken from QDialog, which would otherwise reject at once, and runs the confirmed
// abandon after the key event is handled.
void AtlasWizardChartsPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_keyAction->post([this] { abandon(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

// When a button has already set another step, closing goes through without asking; otherwise
// closing counts as abandoning and asks first.
void AtlasWizardChartsPage::closeEvent(QCloseEvent* event) {
    if (m_session.step != page()) {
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
