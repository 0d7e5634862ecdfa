/*
 * Builds the sill calculator's controls at fixed twip positions, connects their signals to the
 * window's handlers, and gives them captions, tooltips and colours from the current language and
 * palette. The graph is a small widget that paints whatever drawing the window holds and turns
 * mouse positions from pixels into the drawing's twips before it passes them to `pointAt` and
 * `clickAt`. `buildUi` must run before `connectSignals`, `retranslate`, `setToolTips` and
 * `applyColours`, because each of them dereferences the control pointers it sets. Each text is a
 * French and English pair, picked with `in(language)`.
 */
#include "calculators/sill_calculator_window.h"

// The sill calculator's view: its controls, the graph that hands the mouse to the window, their
// captions, tooltips and colours.

#include "calculators/sill_graph_drawing.h"
#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "ui/controls.h"
#include "ui/export_progress_panel.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"
#include "ui/window_services.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <utility>

namespace zephrune {

// The graph `Picture1`: paints the laid-out drawing and hands the mouse to the window in twips.
class SillGraphView : public QWidget {
public:
    // The view keeps a reference to the window and is its child (see `buildUi`), so it never
    // outlives it.
    SillGraphView(SillCalculatorWindow& window, QWidget* parent)
        : QWidget(parent), m_window(window) {
        // Without mouse tracking, move events would only arrive while a button is held, and
        // hovering over a day would reach the window only during a drag.
        setMouseTracking(true);
    }

    // Scales in proportion to the widget's pixel size. For example, a point at half the width maps
    // to `kWidth / 2` twips, whatever size the widget has on screen.
    QPointF twipsOf(QPointF pixels) const {
        return QPointF(pixels.x() / width() * SillGraphDrawing::kWidth,
                       pixels.y() / height() * SillGraphDrawing::kHeight);
    }

protected:
    // Paints nothing until the window has a drawing. The drawing is stretched over the whole
    // widget rectangle, the same mapping `twipsOf` reverses.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (const SillGraphDrawing* drawing = m_window.drawing()) {
            drawing->paint(painter, QRectF(rect()));
        }
    }
    // Every move is passed on, hovered or dragged. The window decides what the point means.
    void mouseMoveEvent(QMouseEvent* event) override {
        m_window.pointAt(twipsOf(event->position()));
    }
    // Only the left button selects. Other buttons are ignored.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            m_window.clickAt(twipsOf(event->position()));
        }
    }

private:
    SillCalculatorWindow& m_window;
};

namespace {
namespace sill_calculator_window_view {

// The window's fixed size, turned into pixels by `twipsRect` like every position below.
constexpr int kWindowWidthTwips = 13860;
constexpr int kWindowHeightTwips = 8400;
// The graph's place and size. The sill scroll bar is laid out from them, 60 twips to the graph's
// right with the same top and height.
constexpr int kGraphLeft = 5160;
constexpr int kGraphTop = 420;
constexpr int kGraphWidthTwips = 8295;  // `Picture1`
constexpr int kGraphHeightTwips = 7695; // `Picture1`

// The window's own name in its title.
constexpr TextPair kTitle = {"Problème de seuil", "Sill, tide lock"};
// The notice of the progress panel while the report is exported.
constexpr TextPair kExportNotice = {"Veuillez patienter durant l'exportation du texte",
                                    "Please wait while the text file is created"};
// An `&` marks the letter that gives the control its Alt mnemonic.
constexpr TextPair kNewStartCaption = {"&Nouvelle date", "&Other date"};
constexpr TextPair kChangeEndCaption = {"&Modifier", "&Change"};
constexpr TextPair kExportCaption = {"&Exporter", "&Export"};
constexpr TextPair kMinimiseCaption = {"&Réduire la fenêtre", "&Minimize the window"};
constexpr TextPair kHelp = {"&Aide", "&Help"};
constexpr TextPair kStartCaption = {"Début des calculs :", "Start date :"};
constexpr TextPair kEndCaption = {"Fin des calculs :", "End date :"};
constexpr TextPair kSillHeightCaption = {"Seuil :", "Sill :"};
constexpr TextPair kStyleCaption = {"Expression des résultats :", "Results formatting :"};
constexpr TextPair kStyleGate = {"Ouverture/fermeture de la porte", "Gate open/closed"};
constexpr TextPair kStyleSill = {"Seuil Couvert/Découvert", "Sill covered/dry"};

// Tooltip texts, used only while tooltips are switched on in the preferences (see `setToolTips`).
constexpr TextPair kSillHeightTip = {"Sélectionner ici pour ajuster le seuil",
                                     "Select here the sill drying height"};
constexpr TextPair kStyleTip = {"Style des résultats (seuil ou porte)", "Style (sill or gate)"};
constexpr TextPair kNewStartTip = {"Nouvelle date de début des calculs",
                                   "Click here to change the start date for calculations"};
constexpr TextPair kChangeEndTip = {"Cliquez ici pour modifier la date de fin des calculs",
                                    "Click here to change the end date for calculations"};
constexpr TextPair kExportTip = {"Exporter les résultats dans le presse-papiers",
                                 "Click here to copy the results onto the clipboard"};
constexpr TextPair kMinimiseTip = {"Revenir à la fenêtre précédente", "Minimize the window"};
constexpr TextPair kResultsTip = {"Résultats du calcul", "Results"};
constexpr TextPair kSillFineTuneTip = {"Faire glisser pour ajuster finement le seuil",
                                       "Drag to fine-tune the sill drying height"};
constexpr TextPair kDaysPictureTip = {
    "Survoler une journée pour lire ses heures de passage, cliquer pour la montrer dans la liste",
    "Hover over a day to read its times, click to show it in the list"};

} // namespace sill_calculator_window_view
} // namespace

// ---- Building ----------------------------------------------------------------------------------

void SillCalculatorWindow::buildUi() {
    // A fixed size keeps every twip position below valid, since nothing is laid out again on
    // resize.
    setFixedSize(twipsRect(0, 0, sill_calculator_window_view::kWindowWidthTwips,
                           sill_calculator_window_view::kWindowHeightTwips)
                     .size());
    const QFont normal = windowFont(8.25);
    const QFont bold = windowFont(8.25, true);
    // The larger bold font is used only for the port name at the top.
    const QFont caption = windowFont(9.75, true);

    // The port name line above the three frames. Every `twipsRect` of a frame's label below is
    // relative to that frame.
    m_portLabel = addLabel(this, QStringLiteral("Label9"), twipsRect(120, 60, 4920, 315), caption,
                           Qt::AlignCenter);

    m_portFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, 420, 4920, 1215));
    // Names each label "Label<n>", so the object names match the numbers the header gives each
    // member.
    const auto frameLabel = [&](QWidget* frame, int number, QRect place, const QFont& font,
                                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        return addLabel(frame, QStringLiteral("Label%1").arg(number), place, font, alignment);
    };
    m_zoneLabel =
        frameLabel(m_portFrame, 10, twipsRect(90, 90, 4740, 255), normal, Qt::AlignCenter);
    m_portKindLabel =
        frameLabel(m_portFrame, 11, twipsRect(90, 360, 4740, 255), normal, Qt::AlignCenter);
    m_referencePortLabel = frameLabel(m_portFrame, 12, twipsRect(90, 630, 4740, 255), normal);
    m_tideTypeLabel =
        frameLabel(m_portFrame, 13, twipsRect(90, 900, 4740, 255), normal, Qt::AlignCenter);

    m_inputFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 1680, 4920, 2445));
    m_sillHeightCaptionLabel = frameLabel(m_inputFrame, 3, twipsRect(120, 150, 1300, 255), bold);
    m_sillHeightBox = addControl<QComboBox>(m_inputFrame, QStringLiteral("Combo1"),
                                            twipsRect(1500, 100, 1800, 330));
    // A fixed-pitch font keeps the space-padded height entries in columns.
    m_sillHeightBox->setFont(windowFont(8.25, false, false, QStringLiteral("Courier New")));
    m_sillHeightBox->setMaxVisibleItems(20);
    // `m_heightList` starts with no box, so it can only be bound here, once the box exists.
    m_heightList = HeightChoiceList(m_sillHeightBox);
    m_startCaptionLabel = frameLabel(m_inputFrame, 1, twipsRect(120, 560, 2400, 255), bold);
    m_startDateLabel = frameLabel(m_inputFrame, 14, twipsRect(120, 820, 3200, 255), normal);
    // The start and end buttons sit to the right of the date labels they change.
    m_startButton =
        addCommand(m_inputFrame, QStringLiteral("Command1"), twipsRect(3420, 620, 1380, 375));
    m_endCaptionLabel = frameLabel(m_inputFrame, 2, twipsRect(120, 1180, 2400, 255), bold);
    m_endDateLabel = frameLabel(m_inputFrame, 15, twipsRect(120, 1440, 3200, 255), normal);
    m_endButton =
        addCommand(m_inputFrame, QStringLiteral("Command2"), twipsRect(3420, 1240, 1380, 375));
    // The style list on a row of its own, under its caption: "Ouverture/fermeture de la porte"
    // shows whole.
    m_styleCaptionLabel = frameLabel(m_inputFrame, 4, twipsRect(120, 1770, 4680, 255), bold);
    // The style list spans the frame's width, under its caption.
    m_styleBox = addControl<QComboBox>(m_inputFrame, QStringLiteral("Combo2"),
                                       twipsRect(120, 2040, 4680, 330));

    // The command row between the input frame and the result frame.
    m_exportButton = addCommand(this, QStringLiteral("Command3"), twipsRect(120, 4200, 1560, 400));
    m_minimiseButton =
        addCommand(this, QStringLiteral("Command4"), twipsRect(1740, 4200, 2160, 400));
    m_helpButton =
        addCommand(this, QStringLiteral("CommandHelp"), twipsRect(3960, 4200, 1080, 400));

    m_resultFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 4680, 4920, 3600));
    m_resultList = addControl<QListWidget>(m_resultFrame, QStringLiteral("List1"),
                                           twipsRect(60, 60, 4800, 3480));
    // The same fixed-pitch font as the height list, so the result lines' columns line up.
    m_resultList->setFont(windowFont(8.25, false, false, QStringLiteral("Courier New")));
    // One line at a time can be selected, such as the line a click on the graph picks.
    m_resultList->setSelectionMode(QAbstractItemView::SingleSelection);

    // The graph is created as a child of the window, so Qt deletes it with the window.
    m_graphPicture = new SillGraphView(*this, this);
    m_graphPicture->setObjectName(QStringLiteral("Picture1"));
    m_graphPicture->setGeometry(twipsRect(sill_calculator_window_view::kGraphLeft,
                                          sill_calculator_window_view::kGraphTop,
                                          sill_calculator_window_view::kGraphWidthTwips,
                                          sill_calculator_window_view::kGraphHeightTwips));
    // The balloon is a child of the graph. It starts tiny and hidden, so something must place and
    // size it before it shows.
    m_balloonPicture = addLabel(m_graphPicture, QStringLiteral("Picture2"), QRect(0, 0, 10, 10),
                                windowFont(8.25, false, false, QStringLiteral("Courier New")));
    m_balloonPicture->setMargin(2);
    m_balloonPicture->setFrameShape(QFrame::Box);
    // The balloon lets mouse events through to the graph under it. Without that, moving over the
    // balloon would stop the graph's move events and clicks.
    m_balloonPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_balloonPicture->hide();

    // The sill bar stands just right of the graph and spans its full height.
    m_sillBar = addScrollBar(this, QStringLiteral("VScroll1"),
                             twipsRect(sill_calculator_window_view::kGraphLeft +
                                           sill_calculator_window_view::kGraphWidthTwips + 60,
                                       sill_calculator_window_view::kGraphTop, 255,
                                       sill_calculator_window_view::kGraphHeightTwips),
                             Qt::Vertical);
    // The top of the bar is the top of the scale: moving the thumb down lowers the sill.
    m_sillBar->setInvertedAppearance(true);
    // Makes the wheel and arrow keys follow the inverted look, so pressing Up raises the sill as
    // the thumb moves up.
    m_sillBar->setInvertedControls(true);

    // The progress panel belongs to the window through `m_progress` and is placed inside the
    // graph.
    m_progress = std::make_unique<ExportProgressPanel>(m_graphPicture, QPoint(1500, 2500),
                                                       sill_calculator_window_view::kExportNotice);

    // Each listed control passes its events to `eventFilter` before handling them itself.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_resultList, m_graphPicture, m_sillHeightBox, m_styleBox, m_sillBar, m_startButton,
             m_endButton, m_exportButton, m_minimiseButton, m_helpButton}) {
        control->installEventFilter(this);
    }
    // Lets these widgets receive move events with no button held, as the graph does.
    for (QWidget* hider :
         std::initializer_list<QWidget*>{m_resultFrame, m_inputFrame, m_portFrame, m_resultList}) {
        hider->setMouseTracking(true);
    }
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

void SillCalculatorWindow::connectSignals() {
    // Both signals lead to the same handler. `activated` also comes when the same entry is chosen
    // again, and `currentIndexChanged` comes for any index change, including a programmatic one
    // unless signals are blocked. A user choice that changes the index can therefore call
    // `chooseHeightEntry` twice.
    connect(m_sillHeightBox, &QComboBox::activated, this, &SillCalculatorWindow::chooseHeightEntry);
    connect(m_sillHeightBox, &QComboBox::currentIndexChanged, this,
            &SillCalculatorWindow::chooseHeightEntry);
    // `valueChanged` comes for drags, keys, the wheel and `setValue` alike, and each of them
    // reaches `moveScrollBar`.
    connect(m_sillBar, &QScrollBar::valueChanged, this, &SillCalculatorWindow::moveScrollBar);
    // Only a user choice calls `chooseStyle`. Setting the index in code, as `retranslate` does,
    // does not.
    connect(m_styleBox, &QComboBox::activated, this, &SillCalculatorWindow::chooseStyle);
    connect(m_startButton, &QPushButton::clicked, this, &SillCalculatorWindow::chooseStart);
    connect(m_endButton, &QPushButton::clicked, this, &SillCalculatorWindow::chooseEnd);
    connect(m_exportButton, &QPushButton::clicked, this, &SillCalculatorWindow::exportReport);
    connect(m_minimiseButton, &QPushButton::clicked, this, &SillCalculatorWindow::minimise);
    // The help button does the same as the help key.
    connect(m_helpButton, &QPushButton::clicked, this, [this] { m_helpKey->trigger(); });
}

// Frames and captions get the window background. Value labels and the port name get the result
// background through `styleControl`. The lists get their own field and result colours.
void SillCalculatorWindow::applyColours() {
    paintControl(this, toQColor(m_state.colours[ColourEntry::WindowBackground]),
                 toQColor(m_state.colours[ColourEntry::Text]));
    for (QFrame* frame : {m_resultFrame, m_inputFrame, m_portFrame}) {
        paintControl(frame, toQColor(m_state.colours[ColourEntry::WindowBackground]),
                     toQColor(m_state.colours[ColourEntry::FrameTitle]));
    }
    for (QLabel* caption :
         {m_startCaptionLabel, m_endCaptionLabel, m_sillHeightCaptionLabel, m_styleCaptionLabel}) {
        paintControl(caption, toQColor(m_state.colours[ColourEntry::WindowBackground]),
                     toQColor(m_state.colours[ColourEntry::Text]));
    }
    for (QLabel* value : {m_zoneLabel, m_portKindLabel, m_referencePortLabel, m_tideTypeLabel,
                          m_startDateLabel, m_endDateLabel}) {
        styleControl(value, toQColor(m_state.colours[ColourEntry::ResultBackground]),
                     toQColor(m_state.colours[ColourEntry::Text]));
    }
    styleControl(m_portLabel, toQColor(m_state.colours[ColourEntry::ResultBackground]),
                 toQColor(m_state.colours[ColourEntry::Text]));
    for (QComboBox* combo : {m_sillHeightBox, m_styleBox}) {
        paintControl(combo, toQColor(m_state.colours[ColourEntry::FieldBackground]),
                     toQColor(m_state.colours[ColourEntry::Text]));
    }
    paintControl(m_resultList, toQColor(m_state.colours[ColourEntry::ResultBackground]),
                 toQColor(m_state.colours[ColourEntry::Text]));
    for (QPushButton* command :
         {m_startButton, m_endButton, m_exportButton, m_minimiseButton, m_helpButton}) {
        // Buttons and the balloon also take the night-vision preference, which plain labels do
        // not.
        paintCommand(command, toQColor(m_state.colours[ColourEntry::CommandBackground]),
                     toQColor(m_state.colours[ColourEntry::Text]),
                     m_state.preferences.nightVision());
    }
    styleBorderedControl(m_balloonPicture, toQColor(m_state.colours[ColourEntry::IndicatorOn]),
                         toQColor(m_state.colours[ColourEntry::IndicatorText]),
                         m_state.preferences.nightVision());
    // The progress panel reads the colours itself from the same palette.
    m_progress->applyColours(m_state.colours);
    // The graph is laid out with the colours, so an existing drawing is rebuilt to show them.
    // Before the first drawing there is nothing to rebuild.
    if (m_drawing) {
        rebuildGraph();
    }
}

void SillCalculatorWindow::retranslate() {
    const Language language = m_state.language;
    // The title is the window's own name inside the program's title.
    setWindowTitle(programWindowTitle(sill_calculator_window_view::kTitle.in(language)));
    m_startButton->setText(sill_calculator_window_view::kNewStartCaption.in(language));
    m_endButton->setText(sill_calculator_window_view::kChangeEndCaption.in(language));
    m_exportButton->setText(sill_calculator_window_view::kExportCaption.in(language));
    m_minimiseButton->setText(sill_calculator_window_view::kMinimiseCaption.in(language));
    m_helpButton->setText(sill_calculator_window_view::kHelp.in(language));
    m_startCaptionLabel->setText(sill_calculator_window_view::kStartCaption.in(language));
    m_endCaptionLabel->setText(sill_calculator_window_view::kEndCaption.in(language));
    m_sillHeightCaptionLabel->setText(sill_calculator_window_view::kSillHeightCaption.in(language));
    m_styleCaptionLabel->setText(sill_calculator_window_view::kStyleCaption.in(language));
    // The progress panel's notice follows the language too.
    m_progress->retranslate(language);
    {
        // Refilling the style list would otherwise emit `currentIndexChanged` for the cleared and
        // new items. The blocker keeps this out of the handlers.
        const QSignalBlocker blocker(m_styleBox);
        m_styleBox->clear();
        m_styleBox->addItem(sill_calculator_window_view::kStyleGate.in(language));
        m_styleBox->addItem(sill_calculator_window_view::kStyleSill.in(language));
        // Entry 0 is the gate style and entry 1 the sill style, the order of the two `addItem`
        // calls above. Any style other than `Gate` shows entry 1.
        m_styleBox->setCurrentIndex(m_choice.style() == SillResultStyle::Gate ? 0 : 1);
    }
    setToolTips();
    // The texts that depend on the port and the period are only redone while a port is active and
    // no reset waits. Otherwise the rebuild at the next activation writes them.
    if (m_state.hasActivePort() && !m_resetNeeded) {
        showPortCaptions();
        showPeriodDates();
        fillResultList();
    }
}

void SillCalculatorWindow::setToolTips() {
    // With tooltips off, each control gets an empty tooltip, which removes any earlier one.
    const bool on = m_state.preferences.toolTipsOn;
    const Language language = m_state.language;
    const auto tip = [on, language](const TextPair& text) {
        return on ? text.in(language) : QString();
    };
    m_sillHeightBox->setToolTip(tip(sill_calculator_window_view::kSillHeightTip));
    m_styleBox->setToolTip(tip(sill_calculator_window_view::kStyleTip));
    m_startButton->setToolTip(tip(sill_calculator_window_view::kNewStartTip));
    m_endButton->setToolTip(tip(sill_calculator_window_view::kChangeEndTip));
    m_exportButton->setToolTip(tip(sill_calculator_window_view::kExportTip));
    m_minimiseButton->setToolTip(tip(sill_calculator_window_view::kMinimiseTip));
    m_resultList->setToolTip(tip(sill_calculator_window_view::kResultsTip));
    m_sillBar->setToolTip(tip(sill_calculator_window_view::kSillFineTuneTip));
    m_graphPicture->setToolTip(tip(sill_calculator_window_view::kDaysPictureTip));
}

} // namespace zephrune
