/*
 * Builds the anchoring window's controls at fixed twip positions inside seven frames, names each
 * after its form control, wires their signals to the window's commands and choices, and restyles
 * or recaptions them on request. `buildUi` sets every control pointer, so `connectSignals`,
 * `applyColours` and `retranslate` can only run after it. `allLabels` gives `applyColours` the
 * labels to style. `retranslate` takes the unit from `m_shown` for the list tooltips.
 * `retranslate` and `applyColours` each replace `m_graph` with a new graph built from the old
 * one's inputs, changing only the language or the night flag.
 */
#include "calculators/anchoring_window.h"

// The anchoring window's view: its controls, their captions, tooltips and colours.

#include "data/app_state.h"
#include "engine/height_unit.h"
#include "platform/message_service.h"
#include "ui/controls.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"
#include "ui/window_services.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <utility>

namespace zephrune {

namespace {
namespace anchoring_window_view {

// The window's size in twips before `windowSize` adds `kWindowMarginTwips`. The right-hand panels
// built below end exactly at this width.
constexpr int kWindowWidthTwips = 11880;
constexpr int kWindowHeightTwips = 8190;
// Interval of `Timer3`: 60,000 ms, so `showCurrentDepth` rewrites the title's depth once a minute
// between the calls made at changes of state.
constexpr int kTitleMs = 60000;

// Captions.
constexpr TextPair kExportCaption = {"&Exporter", "&Export"};
// Each pair holds the French text, then the English one; `in(language)` picks one. An ampersand
// marks the button's keyboard mnemonic letter.
constexpr TextPair kChangeStartCaption = {"&Modifier la date ou l'heure",
                                          "&Change the date or time"};
constexpr TextPair kStartNowCaption = {"&Date et heure actuelles", "C&urrent date and time"};
constexpr TextPair kMinimiseCaption = {"&Réduire la fenêtre", "&Minimize the window"};
constexpr TextPair kSounderCaption = {"&Lire les données du sondeur", "&Read echo-sounder data"};
constexpr TextPair kStartCaption = {"Date et heure de début des calculs :",
                                    "Start date and time for calculation :"};
constexpr TextPair kDurationCaption = {"Durée des calculs :", "Duration of calculations :"};
constexpr TextPair kInitialDepthCaption = {"Profondeur initiale :", "Initial depth :"};
constexpr TextPair kChartedDepthCaption = {"Sonde :", "Chart Datum :"};
constexpr TextPair kDraftCaption = {"Tirant d'eau :", "Draft :"};
constexpr TextPair kClearanceCaption = {"Pied de pilote :", "Water clearance :"};
constexpr TextPair kMaximumCaption = {"Profondeur maximale pour la période de calcul :",
                                      "Maximum depth throughout the calculation period :"};
constexpr TextPair kMinimumCaption = {"Profondeur minimale pour la période de calcul :",
                                      "Minimum depth throughout the calculation period :"};
// By kind: clearance, afloat, covered.
constexpr std::array<TextPair, 3> kKindCaptions = {{
    {"Talonnage : ", "Smelling the ground : "},
    {"Echouage :", "Grounding :"},
    {"Assèchement :", "Ground high and dry :"},
}};
// Same order as `kKindCaptions` and as the window's per-kind label arrays (clearance, afloat,
// covered). `retranslate` indexes all of them with one `kind`.
constexpr std::array<TextPair, 3> kLeastDepthCaptions = {{
    {"Profondeur minimale pour ne pas risquer de talonner :",
     "Minimum depth to avoid any risk of smelling the ground :"},
    {"Profondeur minimale pour ne pas échouer :",
     "Minimum depth required to avoid any risk of grounding :"},
    {"Les fonds assèchent pour une profondeur initiale de :",
     "The ship will be high and dry if the initial depth is less than :"},
}};
// The three texts of the export's progress panel (`Label54`, `Label56`, `Label57`), which is
// hidden until an export shows it.
constexpr TextPair kExportWaitCaption = {"Veuillez patienter durant l'exportation du texte",
                                         "Please wait while the text file is created"};
constexpr TextPair kFormattingCaption = {"Mise en forme du texte :", "Formatting text :"};
constexpr TextPair kWritingCaption = {"Ecriture du texte :", "Writing text :"};

// Tooltips.
constexpr TextPair kExportTip = {"Exporter les résultats dans le presse papiers de Windows",
                                 "Export results to Clipboard"};
// Tooltips are set through `ToolTipSetter` in `retranslate`, which also gets the preference that
// turns them off.
constexpr TextPair kChangeStartTip = {
    "Cliquez ici pour modifier la date ou l'heure de début des calculs",
    "Click here to change the starting date or time for calculations"};
constexpr TextPair kStartNowTip = {"Débuter la période de calcul à la date et à l'heure actuelle",
                                   "Start the calculation from the current date and time"};
constexpr TextPair kMinimiseTip = {"Réduire la fenêtre",
                                   "Minimize the window and go back to the Main Window"};
constexpr TextPair kSounderTip = {"Cliquer ici pour lire les données du sondeur",
                                  "Click here to read echo-sounder data"};
constexpr TextPair kStartTip = {"Date et heure de début des calculs",
                                "Starting date or time for calculations"};
constexpr TextPair kDurationTip = {"Durée des calculs", "Duration of the calculations"};
// Tooltip of the event list `List2`; the list's lines are built by `anchoringEventList`.
constexpr TextPair kEventListTip = {"Résultats du calcul", "Results"};
// By list (initial, charted, draft, clearance) and unit (metres, feet, fathoms).
constexpr std::array<std::array<TextPair, 3>, 4> kTipLists = {{
    {{{"Saisir ici la profondeur initiale exprimée en mètres",
       "Select the initial depth expressed in meters"},
      {"Saisir ici la profondeur initiale exprimée en pieds",
       "Select the initial depth expressed in feet"},
      {"Saisir ici la profondeur initiale exprimée en brasses",
       "Select the initial depth expressed in fathoms"}}},
    {{{"Saisir ici la sonde exprimée en mètres", "Select the charted depth expressed in meters"},
      {"Saisir ici la sonde exprimée en pieds", "Select the charted depth expressed in feet"},
      {"Saisir ici la sonde exprimée en brasses",
       "Select the charted depth expressed in fathoms"}}},
    {{{"Saisir ici le tirant d'eau exprimé en mètres", "Select the draft expressed in meters"},
      {"Saisir ici le tirant d'eau exprimé en pieds", "Select the draft expressed in feet"},
      {"Saisir ici le tirant d'eau exprimé en brasses", "Select the draft expressed in fathoms"}}},
    {{{"Saisir ici le pied de pilote exprimé en mètres",
       "Select the underwater clearance expressed in meters"},
      {"Saisir ici le pied de pilote exprimé en pieds",
       "Select the underwater clearance expressed in feet"},
      {"Saisir ici le pied de pilote exprimé en brasses",
       "Select the underwater clearance expressed in fathoms"}}},
}};

// Maps a height unit to the column of `kTipLists`: feet give 1, fathoms 2, and any other unit
// gives 0, the metres column. The index therefore always falls within the three columns.
int unitIndex(float unit) {
    if (heightUnitOf(unit) == HeightUnit::Feet) {
        return 1;
    }
    return heightUnitOf(unit) == HeightUnit::Fathoms ? 2 : 0;
}

// `Picture1`: paints the window's graph.
class GraphView : public QWidget {
public:
    // A widget that draws nothing of its own: every paint goes to the callback it is given. Mouse
    // tracking makes it send move events even when no button is held. The window's event filter
    // needs those moves to show the day's balloon.
    GraphView(QWidget* parent, std::function<void(QPainter&, const QRectF&)> paint)
        : QWidget(parent), m_paint(std::move(paint)) {
        setObjectName(QStringLiteral("Picture1"));
        setCursor(Qt::CrossCursor);
        setMouseTracking(true);
    }

protected:
    // Each paint hands the callback the whole widget rectangle as floating-point coordinates.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_paint(painter, QRectF(rect()));
    }

private:
    std::function<void(QPainter&, const QRectF&)> m_paint;
};

} // namespace anchoring_window_view
} // namespace

// Static, so the size is known before a window exists. Both sides add the margin before
// converting: the width is 11,880 twips plus `kWindowMarginTwips`, turned into pixels.
QSize AnchoringWindow::windowSize() {
    return QSize(twipsToPixels(anchoring_window_view::kWindowWidthTwips + kWindowMarginTwips),
                 twipsToPixels(anchoring_window_view::kWindowHeightTwips + kWindowMarginTwips));
}

// ---- Building ----------------------------------------------------------------------------------

void AnchoringWindow::buildUi() {
    // A fixed size: every control below sits at an absolute twip position and nothing is laid out
    // again on resize.
    setFixedSize(windowSize());
    // Two body fonts (8.25 pt, plain and bold) and a 9.75 pt bold font for the port's name.
    const QFont normal = windowFont(8.25);
    const QFont bold = windowFont(8.25, true);
    const QFont title = windowFont(9.75, true);

    // The right-hand panels end at 11,880 twips, border included; the window's margin lies beyond.
    m_titleFrame = addFrame(this, QStringLiteral("Frame5"), twipsRect(0, -100, 11880, 480));
    // Neighbouring frames overlap. The graph frame runs from 240 to 240 + 3,975 = 4,215 twips,
    // past the results frame's top at 4,080. The left column ends at 8,295, past the right
    // column's start at 8,280.
    m_graphFrame = addFrame(this, QStringLiteral("Frame7"), twipsRect(0, 240, 8295, 3975));
    // The graph fills its frame and the title stands over the frame's top: no border shows.
    m_graphFrame->setFrameShape(QFrame::NoFrame);
    // Left column: the graph over the results. Right column, top to bottom: start, depths, events,
    // commands.
    m_resultsFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(0, 4080, 8295, 4095));
    m_startFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(8280, 240, 3600, 2175));
    m_depthsFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(8280, 2280, 3600, 1935));
    m_eventsFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(8280, 4080, 3600, 3255));
    m_commandsFrame = addFrame(this, QStringLiteral("Frame6"), twipsRect(8280, 7200, 3600, 975));

    // The title frame is first made 480 twips tall and then reset to 460. The label, at 130 + 300
    // = 430 twips, still fits inside it.
    m_portLabel = addLabel(m_titleFrame, QStringLiteral("Label23"), twipsRect(60, 130, 11775, 300),
                           title, Qt::AlignCenter);
    // The port's name stands over the empty top of the graph frame, down to the graph itself.
    m_titleFrame->setGeometry(twipsRect(0, -100, 11880, 460));
    // Siblings created later stack above earlier ones, and the graph frame was created after the
    // title frame. Without `raise` the graph frame would cover the port's name.
    m_titleFrame->raise();

    // The paint callback reads night vision from the preferences at every paint. Before the first
    // result, and whenever `m_graph` is null, only the ground colour shows.
    m_graphPicture = new anchoring_window_view::GraphView(
        m_graphFrame, [this](QPainter& painter, const QRectF& target) {
            painter.fillRect(target.toRect(),
                             AnchoringGraph::ground(m_state.preferences.nightVision()));
            if (m_graph) {
                m_graph->paint(painter, target);
            }
        });
    // The picture sits 120 twips down in its frame. It ends at 120 + 3,850 = 3,970 twips, inside
    // the frame's 3,975.
    m_graphPicture->setGeometry(twipsRect(0, 120, 8295, 3850));
    // The window filters the graph's mouse events for the readout.
    m_graphPicture->installEventFilter(this);
    // The cross-hair is two 2-pixel frames sized to the picture's width and height as they are
    // now. They are hidden until a readout shows them.
    m_crossHairVerticalPicture = new QFrame(m_graphPicture);
    m_crossHairVerticalPicture->setObjectName(QStringLiteral("Picture17"));
    m_crossHairVerticalPicture->setGeometry(0, 0, 2, m_graphPicture->height());
    m_crossHairHorizontalPicture = new QFrame(m_graphPicture);
    m_crossHairHorizontalPicture->setObjectName(QStringLiteral("Picture5"));
    m_crossHairHorizontalPicture->setGeometry(0, 0, m_graphPicture->width(), 2);
    // With auto-fill on, the palette's Window colour paints the line. `applyColours` later
    // replaces this pale yellow with its night-tinted form.
    for (QFrame* line : {m_crossHairVerticalPicture, m_crossHairHorizontalPicture}) {
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 192));
        line->setPalette(palette);
        line->hide();
    }
    // The balloon is a label over the graph and stays hidden until the readout fills it.
    m_balloonPicture = new QLabel(m_graphPicture);
    m_balloonPicture->setObjectName(QStringLiteral("Picture2"));
    m_balloonPicture->setFont(normal);
    m_balloonPicture->hide();

    // Start and duration.
    m_startCaptionLabel =
        addLabel(m_startFrame, QStringLiteral("Label2"), twipsRect(120, 180, 3375, 255), bold);
    m_startLabel = addLabel(m_startFrame, QStringLiteral("Label3"), twipsRect(120, 450, 3375, 300),
                            normal, Qt::AlignCenter);
    m_changeStartButton = new QPushButton(m_startFrame);
    m_changeStartButton->setGeometry(twipsRect(120, 800, 1650, 375));
    m_startNowButton = new QPushButton(m_startFrame);
    m_startNowButton->setGeometry(twipsRect(1845, 800, 1650, 375));
    m_durationCaptionLabel =
        addLabel(m_startFrame, QStringLiteral("Label7"), twipsRect(120, 1260, 1800, 255), bold);
    m_durationLabel = addLabel(m_startFrame, QStringLiteral("Label6"),
                               twipsRect(1950, 1230, 1545, 300), normal, Qt::AlignCenter);
    m_daysBar = addScrollBar(m_startFrame, QStringLiteral("HScroll1"),
                             twipsRect(120, 1650, 3375, 315), Qt::Horizontal);
    // The duration bar runs from 1 to 365 days and starts at 1. Its `valueChanged` is wired in
    // `connectSignals`, so setting it here calls no handler.
    m_daysBar->setRange(1, 365);
    m_daysBar->setValue(1);

    // Depths, draft and clearance.
    m_initialDepthCaptionLabel =
        addLabel(m_depthsFrame, QStringLiteral("Label8"), twipsRect(120, 150, 1650, 255), bold);
    m_chartedDepthCaptionLabel =
        addLabel(m_depthsFrame, QStringLiteral("Label1"), twipsRect(1845, 150, 1650, 255), bold);
    m_initialDepthBox = new QComboBox(m_depthsFrame);
    m_initialDepthBox->setGeometry(twipsRect(120, 420, 1650, 315));
    m_chartedDepthBox = new QComboBox(m_depthsFrame);
    m_chartedDepthBox->setGeometry(twipsRect(1845, 420, 1650, 315));
    m_sounderButton = new QPushButton(m_depthsFrame);
    m_sounderButton->setGeometry(twipsRect(120, 810, 3375, 345));
    m_draftCaptionLabel =
        addLabel(m_depthsFrame, QStringLiteral("Label9"), twipsRect(120, 1230, 1650, 255), bold);
    m_clearanceCaptionLabel =
        addLabel(m_depthsFrame, QStringLiteral("Label10"), twipsRect(1845, 1230, 1650, 255), bold);
    m_draftBox = new QComboBox(m_depthsFrame);
    m_draftBox->setGeometry(twipsRect(120, 1500, 1650, 315));
    m_clearanceBox = new QComboBox(m_depthsFrame);
    m_clearanceBox->setGeometry(twipsRect(1845, 1500, 1650, 315));
    // The four list members are constructed with no box. They are replaced here, once the boxes
    // exist, so each list drives its own box.
    m_chartedDepthList = HeightChoiceList(m_chartedDepthBox);
    m_initialDepthList = HeightChoiceList(m_initialDepthBox);
    m_draftList = HeightChoiceList(m_draftBox);
    m_clearanceList = HeightChoiceList(m_clearanceBox);
    // Pairs each box with its form name; every box gets the bold font and shows up to 20 items
    // when opened.
    const std::pair<QComboBox*, QString> boxes[] = {
        {m_chartedDepthBox, QStringLiteral("Combo1")},
        {m_initialDepthBox, QStringLiteral("Combo2")},
        {m_draftBox, QStringLiteral("Combo3")},
        {m_clearanceBox, QStringLiteral("Combo4")},
    };
    for (const auto& [box, name] : boxes) {
        box->setObjectName(name);
        box->setFont(bold);
        box->setMaxVisibleItems(20);
    }

    // The event list fills the events frame, inset 60 twips on each side.
    m_eventList = new QListWidget(m_eventsFrame);
    m_eventList->setObjectName(QStringLiteral("List2"));
    m_eventList->setGeometry(twipsRect(60, 60, 3495, 3135));
    m_eventList->setFont(normal);

    m_exportButton = new QPushButton(m_commandsFrame);
    m_exportButton->setGeometry(twipsRect(120, 120, 3375, 345));
    m_minimiseButton = new QPushButton(m_commandsFrame);
    m_minimiseButton->setGeometry(twipsRect(120, 540, 3375, 345));
    // Gives each of the five buttons its form name and the plain font; their captions come from
    // `retranslate`.
    const std::pair<QPushButton*, QString> buttons[] = {
        {m_exportButton, QStringLiteral("Command1")},
        {m_changeStartButton, QStringLiteral("Command2")},
        {m_startNowButton, QStringLiteral("Command3")},
        {m_minimiseButton, QStringLiteral("Command4")},
        {m_sounderButton, QStringLiteral("Command5")},
    };
    for (const auto& [button, name] : buttons) {
        button->setObjectName(name);
        button->setFont(normal);
    }

    // Results: the extremes, then the three kinds with their least initial depth and first
    // change.
    const auto resultLabel = [&](const char* name, int x, int y, int width, const QFont& font) {
        // Every result label is 255 twips tall and lives in the results frame. The name is given
        // as Latin-1 text.
        return addLabel(m_resultsFrame, QString::fromLatin1(name), twipsRect(x, y, width, 255),
                        font);
    };
    // Rows in twips: maximum caption at 60 with its line at 300, and minimum caption at 660 with
    // its line at 900. Then come three blocks 840 apart: kind captions at 1,000/1,840/2,680,
    // least-depth captions at 1,260/2,100/2,940, and first-change lines at 1,560/2,400/3,240.
    m_maximumCaptionLabel = resultLabel("Label19", 120, 60, 6400, bold);
    m_minimumCaptionLabel = resultLabel("Label21", 120, 660, 6400, bold);
    m_leastDepthCaptionLabels = {resultLabel("Label11", 120, 1260, 6400, bold),
                                 resultLabel("Label14", 120, 2100, 6400, bold),
                                 resultLabel("Label17", 120, 2940, 6400, bold)};
    m_kindCaptionLabels = {resultLabel("Label5", 120, 1000, 3000, bold),
                           resultLabel("Label13", 120, 1840, 3000, bold),
                           resultLabel("Label16", 120, 2680, 3000, bold)};
    // The kind captions stay hidden. They are still captioned in `retranslate` and styled in
    // `applyColours`.
    for (QLabel* caption : m_kindCaptionLabels) {
        caption->hide();
    }
    // The caption is at x 120, 4,000 wide. Its value is at x 4,200, 3,900 wide, so the value ends
    // at 8,100, inside the 8,295-twip frame.
    const auto resultLine = [&](const char* first, const char* second, int y) {
        QLabel* a = resultLabel(first, 120, y, 4000, normal);
        return ResultLineLabels{a, resultLabel(second, 4200, y, 3900, normal)};
    };
    m_maximumLine = resultLine("Label20", "Label43", 300);
    m_minimumLine = resultLine("Label22", "Label44", 900);
    m_firstChangeLines = {resultLine("Label46", "Label47", 1560),
                          resultLine("Label49", "Label50", 2400),
                          resultLine("Label52", "Label53", 3240)};
    // Created at y 0 and then moved, below, onto their caption's row.
    m_leastDepthLabels = {resultLabel("Label31", 6600, 0, 1600, bold),
                          resultLabel("Label35", 6600, 0, 1600, bold),
                          resultLabel("Label39", 6600, 0, 1600, bold)};
    // Each least depth takes its caption's pixel y, so it stands on the same row at x 6,600. That
    // is just past the 6,400-wide caption, which starts at 120 and ends at 6,520.
    for (std::size_t kind = 0; kind < m_leastDepthLabels.size(); ++kind) {
        QLabel* least = m_leastDepthLabels[kind];
        least->move(least->x(), m_leastDepthCaptionLabels[kind]->y());
    }

    // The export's progress panel.
    m_exportProgressPicture = new QFrame(m_resultsFrame);
    m_exportProgressPicture->setObjectName(QStringLiteral("Picture12"));
    m_exportProgressPicture->setGeometry(twipsRect(1800, 600, 4700, 2500));
    m_exportProgressPicture->setFrameShape(QFrame::Box);
    m_progressBannerLabel = addLabel(m_exportProgressPicture, QStringLiteral("Label55"),
                                     twipsRect(0, 0, 4700, 330), bold);
    m_exportWaitLabel = addLabel(m_exportProgressPicture, QStringLiteral("Label54"),
                                 twipsRect(120, 450, 4460, 300), normal, Qt::AlignCenter);
    m_writingLabel = addLabel(m_exportProgressPicture, QStringLiteral("Label57"),
                              twipsRect(120, 900, 4460, 255), normal);
    m_writingProgressPicture = new QProgressBar(m_exportProgressPicture);
    m_writingProgressPicture->setObjectName(QStringLiteral("Picture15"));
    m_writingProgressPicture->setGeometry(twipsRect(120, 1170, 4460, 300));
    m_formattingLabel = addLabel(m_exportProgressPicture, QStringLiteral("Label56"),
                                 twipsRect(120, 1620, 4460, 255), normal);
    m_formattingProgressPicture = new QProgressBar(m_exportProgressPicture);
    m_formattingProgressPicture->setObjectName(QStringLiteral("Picture13"));
    m_formattingProgressPicture->setGeometry(twipsRect(120, 1890, 4460, 300));
    // Both bars count from 0 to 1,000, so progress is set in thousandths. Their percentage text is
    // hidden.
    for (QProgressBar* bar : {m_writingProgressPicture, m_formattingProgressPicture}) {
        bar->setRange(0, 1000);
        bar->setTextVisible(false);
    }
    m_exportProgressPicture->hide();

    // The title timer starts here and keeps running while the window is minimised.
    // `showCurrentDepth` shows the depth alone in that case.
    m_titleTimer = new QTimer(this);
    m_titleTimer->setObjectName(QStringLiteral("Timer3"));
    m_titleTimer->setInterval(anchoring_window_view::kTitleMs);
    m_titleTimer->start();

    // Escape minimises from every control; moving over the other controls hides the balloon.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

// Also returns the hidden kind captions and the progress panel's labels, so `applyColours` styles
// every one of them.
std::vector<QLabel*> AnchoringWindow::allLabels() const {
    // Label1 .. Label57 (some numbers unused).
    return {m_chartedDepthCaptionLabel,
            m_startCaptionLabel,
            m_startLabel,
            m_kindCaptionLabels[0],
            m_durationLabel,
            m_durationCaptionLabel,
            m_initialDepthCaptionLabel,
            m_draftCaptionLabel,
            m_clearanceCaptionLabel,
            m_leastDepthCaptionLabels[0],
            m_kindCaptionLabels[1],
            m_leastDepthCaptionLabels[1],
            m_kindCaptionLabels[2],
            m_leastDepthCaptionLabels[2],
            m_maximumCaptionLabel,
            m_maximumLine.first,
            m_minimumCaptionLabel,
            m_minimumLine.first,
            m_portLabel,
            m_leastDepthLabels[0],
            m_leastDepthLabels[1],
            m_leastDepthLabels[2],
            m_maximumLine.second,
            m_minimumLine.second,
            m_firstChangeLines[0].first,
            m_firstChangeLines[0].second,
            m_firstChangeLines[1].first,
            m_firstChangeLines[1].second,
            m_firstChangeLines[2].first,
            m_firstChangeLines[2].second,
            m_exportWaitLabel,
            m_progressBannerLabel,
            m_formattingLabel,
            m_writingLabel};
}

// The boxes use `activated`, which Qt emits only when the user picks an item, so refilling a list
// calls no `choose…` method. The duration bar uses `valueChanged`, which Qt also emits when code
// sets the value, so a programmatic `setValue` reaches `chooseDays`.
void AnchoringWindow::connectSignals() {
    connect(m_exportButton, &QPushButton::clicked, this, &AnchoringWindow::exportReport);
    connect(m_changeStartButton, &QPushButton::clicked, this, &AnchoringWindow::changeStart);
    connect(m_startNowButton, &QPushButton::clicked, this, &AnchoringWindow::startNow);
    connect(m_minimiseButton, &QPushButton::clicked, this, &AnchoringWindow::minimiseWindow);
    connect(m_sounderButton, &QPushButton::clicked, this, &AnchoringWindow::readSounder);
    connect(m_chartedDepthBox, &QComboBox::activated, this, &AnchoringWindow::chooseChartedDepth);
    connect(m_initialDepthBox, &QComboBox::activated, this, &AnchoringWindow::chooseInitialDepth);
    connect(m_draftBox, &QComboBox::activated, this, &AnchoringWindow::chooseDraft);
    connect(m_clearanceBox, &QComboBox::activated, this, &AnchoringWindow::chooseClearance);
    connect(m_daysBar, &QScrollBar::valueChanged, this, &AnchoringWindow::chooseDays);
    connect(m_titleTimer, &QTimer::timeout, this, &AnchoringWindow::showCurrentDepth);
}

// Reads the colour table anew at each call, so a change of colours or night vision takes effect
// when this runs again.
void AnchoringWindow::applyColours() {
    const ColourTable& c = m_state.colours;
    const QColor window = toQColor(c[ColourEntry::WindowBackground]);
    const QColor text = toQColor(c[ColourEntry::Text]);
    paintSurface(this, window, text);
    for (QFrame* frame : {m_startFrame, m_depthsFrame, m_eventsFrame, m_resultsFrame, m_titleFrame,
                          m_commandsFrame, m_graphFrame}) {
        styleControl(frame, window, toQColor(c[ColourEntry::FrameTitle]));
    }
    // The banner label is among these and gets the plain style in this loop. The title-strip style
    // given to it just after must come after the loop, or the loop would overwrite it.
    for (QLabel* label : allLabels()) {
        // The start, the duration and the port's name stand in boxes.
        const bool boxed =
            label == m_startLabel || label == m_durationLabel || label == m_portLabel;
        if (boxed) {
            styleBorderedControl(label, toQColor(c[ColourEntry::ResultBackground]), text,
                                 m_state.preferences.nightVision());
        } else {
            styleControl(label, window, text);
        }
    }
    styleControl(m_progressBannerLabel, toQColor(c[ColourEntry::TitleStrip]),
                 toQColor(c[ColourEntry::TitleStripText]));
    for (QComboBox* box : {m_chartedDepthBox, m_initialDepthBox, m_draftBox, m_clearanceBox}) {
        styleControl(box, toQColor(c[ColourEntry::FieldBackground]), text);
    }
    // The event list and the balloon get bordered styles that depend on night vision, like the
    // boxed labels.
    styleBorderedControl(m_eventList, toQColor(c[ColourEntry::FieldBackground]), text,
                         m_state.preferences.nightVision());
    for (QPushButton* button : {m_exportButton, m_changeStartButton, m_startNowButton,
                                m_minimiseButton, m_sounderButton}) {
        paintCommand(button, toQColor(c[ColourEntry::CommandBackground]), text,
                     m_state.preferences.nightVision());
    }
    styleBorderedControl(m_balloonPicture, toQColor(c[ColourEntry::IndicatorOn]),
                         toQColor(c[ColourEntry::IndicatorText]),
                         m_state.preferences.nightVision());
    styleBorderedControl(m_exportProgressPicture, window, text, m_state.preferences.nightVision());
    const bool night = m_state.preferences.nightVision();
    // The cross-hair's pale colour is tinted for night vision at each call, never stored.
    for (QFrame* line : {m_crossHairVerticalPicture, m_crossHairHorizontalPicture}) {
        QPalette palette = line->palette();
        const QColor pale(255, 255, 192);
        palette.setColor(QPalette::Window, tintedAtNight(night, pale));
        line->setPalette(palette);
    }
    // A graph keeps the inputs it was built with. It is rebuilt from its own inputs with the new
    // night flag and the current colours, and keeps its levels and language. With no graph, the
    // paint callback still fills the ground in the current mode.
    if (m_graph) {
        AnchoringGraphInputs inputs = m_graph->inputs();
        inputs.night = night;
        m_graph = std::make_unique<AnchoringGraph>(std::move(inputs), m_state.colours);
    }
    // Asks for a repaint, which runs the paint callback with the new ground and graph.
    m_graphPicture->update();
}

// Takes the language from the program state at each call; every caption, tooltip and output below
// follows it.
void AnchoringWindow::retranslate() {
    const Language language = m_state.language;
    setWindowTitle(anchoringWindowTitle(language));
    m_exportButton->setText(anchoring_window_view::kExportCaption.in(language));
    // The two buttons of the start frame in one size.
    setFittedCaptions(
        {{m_changeStartButton, anchoring_window_view::kChangeStartCaption.in(language)},
         {m_startNowButton, anchoring_window_view::kStartNowCaption.in(language)}});
    m_minimiseButton->setText(anchoring_window_view::kMinimiseCaption.in(language));
    m_sounderButton->setText(anchoring_window_view::kSounderCaption.in(language));
    m_progressBannerLabel->setText(programBanner());
    m_startCaptionLabel->setText(anchoring_window_view::kStartCaption.in(language));
    m_durationCaptionLabel->setText(anchoring_window_view::kDurationCaption.in(language));
    m_initialDepthCaptionLabel->setText(anchoring_window_view::kInitialDepthCaption.in(language));
    m_chartedDepthCaptionLabel->setText(anchoring_window_view::kChartedDepthCaption.in(language));
    m_draftCaptionLabel->setText(anchoring_window_view::kDraftCaption.in(language));
    m_clearanceCaptionLabel->setText(anchoring_window_view::kClearanceCaption.in(language));
    for (std::size_t kind = 0; kind < m_kindCaptionLabels.size(); ++kind) {
        m_kindCaptionLabels[kind]->setText(anchoring_window_view::kKindCaptions[kind].in(language));
        m_leastDepthCaptionLabels[kind]->setText(
            anchoring_window_view::kLeastDepthCaptions[kind].in(language));
    }
    m_maximumCaptionLabel->setText(anchoring_window_view::kMaximumCaption.in(language));
    m_minimumCaptionLabel->setText(anchoring_window_view::kMinimumCaption.in(language));
    m_exportWaitLabel->setText(anchoring_window_view::kExportWaitCaption.in(language));
    m_formattingLabel->setText(anchoring_window_view::kFormattingCaption.in(language));
    m_writingLabel->setText(anchoring_window_view::kWritingCaption.in(language));
    // The duration caption is fitted after its text is set, using that text.
    setFittedCaption(m_durationCaptionLabel, m_durationCaptionLabel->text());
    // `ToolTipSetter` gets the tooltips preference with the language; per `retranslate`'s
    // contract, tooltips are empty when they are off.
    const bool tips = m_state.preferences.toolTipsOn;
    const ToolTipSetter tip(language, tips);
    tip(m_exportButton, anchoring_window_view::kExportTip);
    tip(m_changeStartButton, anchoring_window_view::kChangeStartTip);
    tip(m_startNowButton, anchoring_window_view::kStartNowTip);
    tip(m_minimiseButton, anchoring_window_view::kMinimiseTip);
    tip(m_sounderButton, anchoring_window_view::kSounderTip);
    tip(m_startLabel, anchoring_window_view::kStartTip);
    tip(m_durationLabel, anchoring_window_view::kDurationTip);
    tip(m_eventList, anchoring_window_view::kEventListTip);
    // The unit comes from `m_shown`, not from the preferences. Until the window has followed a
    // change of unit, the list tooltips name the unit the lists show.
    const auto u = static_cast<std::size_t>(anchoring_window_view::unitIndex(m_shown.unit()));
    tip(m_initialDepthBox, anchoring_window_view::kTipLists[0][u]);
    tip(m_chartedDepthBox, anchoring_window_view::kTipLists[1][u]);
    tip(m_draftBox, anchoring_window_view::kTipLists[2][u]);
    tip(m_clearanceBox, anchoring_window_view::kTipLists[3][u]);
    // With a result, the result lines, the event list and the graph are rebuilt in the new
    // language from the same result. `m_graph` is dereferenced here, so it must be set whenever
    // `m_result` is.
    if (m_result) {
        showResults();
        m_eventLines = anchoringEventList(*m_result, language);
        m_eventList->clear();
        m_eventList->addItems(m_eventLines);
        AnchoringGraphInputs inputs = m_graph->inputs();
        inputs.language = language;
        m_graph = std::make_unique<AnchoringGraph>(std::move(inputs), m_state.colours);
        m_graphPicture->update();
    }
    // The port title, start date and duration are rewritten in the new language. The balloon
    // heading is cleared so the next readout builds it again. The title's depth is refreshed at
    // once rather than at the next minute tick.
    showPortTitle();
    showStartDate();
    showDuration();
    m_balloonHeading.clear();
    showCurrentDepth();
}

} // namespace zephrune
