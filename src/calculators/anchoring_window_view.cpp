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

namespace zephrune {

namespace {

constexpr int kWindowWidthTwips = 11880;
constexpr int kWindowHeightTwips = 8190;
constexpr int kTitleMs = 60000;

// Captions.
constexpr TextPair kCommand1 = {"&Exporter", "&Export"};
constexpr TextPair kCommand2 = {"&Modifier la date ou l'heure", "&Change the date or time"};
constexpr TextPair kCommand3 = {"&Date et heure actuelles", "C&urrent date and time"};
constexpr TextPair kCommand4 = {"&Réduire la fenêtre", "&Minimize the window"};
constexpr TextPair kCommand5 = {"&Lire les données du sondeur", "&Read echo-sounder data"};
struct LabelCaption {
    int number;
    TextPair text;
};
constexpr std::array<LabelCaption, 17> kLabelCaptions = {{
    {2, {"Date et heure de début des calculs :", "Start date and time for calculation :"}},
    {7, {"Durée des calculs :", "Duration of calculations :"}},
    {8, {"Profondeur initiale :", "Initial depth :"}},
    {1, {"Sonde :", "Chart Datum :"}},
    {9, {"Tirant d'eau :", "Draft :"}},
    {10, {"Pied de pilote :", "Water clearance :"}},
    {5, {"Talonnage : ", "Smelling the ground : "}},
    {11,
     {"Profondeur minimale pour ne pas risquer de talonner :",
      "Minimum depth to avoid any risk of smelling the ground :"}},
    {13, {"Echouage :", "Grounding :"}},
    {14,
     {"Profondeur minimale pour ne pas échouer :",
      "Minimum depth required to avoid any risk of grounding :"}},
    {16, {"Assèchement :", "Ground high and dry :"}},
    {17,
     {"Les fonds assèchent pour une profondeur initiale de :",
      "The ship will be high and dry if the initial depth is less than :"}},
    {19,
     {"Profondeur maximale pour la période de calcul :",
      "Maximum depth throughout the calculation period :"}},
    {21,
     {"Profondeur minimale pour la période de calcul :",
      "Minimum depth throughout the calculation period :"}},
    {54,
     {"Veuillez patienter durant l'exportation du texte",
      "Please wait while the text file is created"}},
    {56, {"Mise en forme du texte :", "Formatting text :"}},
    {57, {"Ecriture du texte :", "Writing text :"}},
}};

// Tooltips.
constexpr TextPair kTipCommand1 = {"Exporter les résultats dans le presse papiers de Windows",
                                   "Export results to Clipboard"};
constexpr TextPair kTipCommand2 = {
    "Cliquez ici pour modifier la date ou l'heure de début des calculs",
    "Click here to change the starting date or time for calculations"};
constexpr TextPair kTipCommand3 = {"Débuter la période de calcul à la date et à l'heure actuelle",
                                   "Start the calculation from the current date and time"};
constexpr TextPair kTipCommand4 = {"Réduire la fenêtre",
                                   "Minimize the window and go back to the Main Window"};
constexpr TextPair kTipCommand5 = {"Cliquer ici pour lire les données du sondeur",
                                   "Click here to read echo-sounder data"};
constexpr TextPair kTipLabel3 = {"Date et heure de début des calculs",
                                 "Starting date or time for calculations"};
constexpr TextPair kTipLabel6 = {"Durée des calculs", "Duration of the calculations"};
constexpr TextPair kTipList2 = {"Résultats du calcul", "Results"};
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

int unitIndex(float unit) {
    if (heightUnitOf(unit) == HeightUnit::Feet) {
        return 1;
    }
    return heightUnitOf(unit) == HeightUnit::Fathoms ? 2 : 0;
}

// `Picture1`: paints the window's graph.
class GraphView : public QWidget {
public:
    GraphView(QWidget* parent, std::function<void(QPainter&, const QRectF&)> paint)
        : QWidget(parent), m_paint(std::move(paint)) {
        setObjectName(QStringLiteral("Picture1"));
        setCursor(Qt::CrossCursor);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(45, 0, 150));
        m_paint(painter, QRectF(rect()));
    }

private:
    std::function<void(QPainter&, const QRectF&)> m_paint;
};

} // namespace

QSize AnchoringWindow::windowSize() {
    return QSize(twipsToPixels(kWindowWidthTwips + kWindowMarginTwips),
                 twipsToPixels(kWindowHeightTwips + kWindowMarginTwips));
}

// ---- Building ----------------------------------------------------------------------------------

void AnchoringWindow::buildUi() {
    setFixedSize(windowSize());
    const QFont normal = windowFont(8.25);
    const QFont bold = windowFont(8.25, true);
    const QFont title = windowFont(9.75, true);

    // The right-hand panels end at 11,880 twips, border included; the window's margin lies beyond.
    m_frames[5] = addFrame(this, QStringLiteral("Frame5"), twipsRect(0, -100, 11880, 480));
    m_frames[7] = addFrame(this, QStringLiteral("Frame7"), twipsRect(0, 240, 8295, 3975));
    // The graph fills its frame and the title stands over the frame's top: no border shows.
    m_frames[7]->setFrameShape(QFrame::NoFrame);
    m_frames[4] = addFrame(this, QStringLiteral("Frame4"), twipsRect(0, 4080, 8295, 4095));
    m_frames[1] = addFrame(this, QStringLiteral("Frame1"), twipsRect(8280, 240, 3600, 2175));
    m_frames[2] = addFrame(this, QStringLiteral("Frame2"), twipsRect(8280, 2280, 3600, 1935));
    m_frames[3] = addFrame(this, QStringLiteral("Frame3"), twipsRect(8280, 4080, 3600, 3255));
    m_frames[6] = addFrame(this, QStringLiteral("Frame6"), twipsRect(8280, 7200, 3600, 975));

    m_labels[23] = addLabel(m_frames[5], QStringLiteral("Label23"), twipsRect(60, 130, 11775, 300),
                            title, Qt::AlignCenter);
    // The port's name stands over the empty top of the graph frame, down to the graph itself.
    m_frames[5]->setGeometry(twipsRect(0, -100, 11880, 460));
    m_frames[5]->raise();

    m_graphPicture = new GraphView(m_frames[7], [this](QPainter& painter, const QRectF& target) {
        if (m_graph) {
            m_graph->paint(painter, target);
        }
    });
    m_graphPicture->setGeometry(twipsRect(0, 120, 8295, 3850));
    m_graphPicture->installEventFilter(this);
    m_vertical = new QFrame(m_graphPicture);
    m_vertical->setObjectName(QStringLiteral("Picture17"));
    m_vertical->setGeometry(0, 0, 2, m_graphPicture->height());
    m_horizontal = new QFrame(m_graphPicture);
    m_horizontal->setObjectName(QStringLiteral("Picture5"));
    m_horizontal->setGeometry(0, 0, m_graphPicture->width(), 2);
    for (QFrame* line : {m_vertical, m_horizontal}) {
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, QColor(255, 255, 192));
        line->setPalette(palette);
        line->hide();
    }
    m_balloon = new QLabel(m_graphPicture);
    m_balloon->setObjectName(QStringLiteral("Picture2"));
    m_balloon->setFont(normal);
    m_balloon->hide();

    // Start and duration.
    m_labels[2] =
        addLabel(m_frames[1], QStringLiteral("Label2"), twipsRect(120, 180, 3375, 255), bold);
    m_labels[3] = addLabel(m_frames[1], QStringLiteral("Label3"), twipsRect(120, 450, 3375, 300),
                           normal, Qt::AlignCenter);
    m_commands[2] = new QPushButton(m_frames[1]);
    m_commands[2]->setGeometry(twipsRect(120, 800, 1650, 375));
    m_commands[3] = new QPushButton(m_frames[1]);
    m_commands[3]->setGeometry(twipsRect(1845, 800, 1650, 375));
    m_labels[7] =
        addLabel(m_frames[1], QStringLiteral("Label7"), twipsRect(120, 1260, 1800, 255), bold);
    m_labels[6] = addLabel(m_frames[1], QStringLiteral("Label6"), twipsRect(1950, 1230, 1545, 300),
                           normal, Qt::AlignCenter);
    m_daysBar = addScrollBar(m_frames[1], QStringLiteral("HScroll1"),
                             twipsRect(120, 1650, 3375, 315), Qt::Horizontal);
    m_daysBar->setRange(1, 365);
    m_daysBar->setValue(1);

    // Depths, draft and clearance.
    m_labels[8] =
        addLabel(m_frames[2], QStringLiteral("Label8"), twipsRect(120, 150, 1650, 255), bold);
    m_labels[1] =
        addLabel(m_frames[2], QStringLiteral("Label1"), twipsRect(1845, 150, 1650, 255), bold);
    m_combos[2] = new QComboBox(m_frames[2]);
    m_combos[2]->setGeometry(twipsRect(120, 420, 1650, 315));
    m_combos[1] = new QComboBox(m_frames[2]);
    m_combos[1]->setGeometry(twipsRect(1845, 420, 1650, 315));
    m_commands[5] = new QPushButton(m_frames[2]);
    m_commands[5]->setGeometry(twipsRect(120, 810, 3375, 345));
    m_labels[9] =
        addLabel(m_frames[2], QStringLiteral("Label9"), twipsRect(120, 1230, 1650, 255), bold);
    m_labels[10] =
        addLabel(m_frames[2], QStringLiteral("Label10"), twipsRect(1845, 1230, 1650, 255), bold);
    m_combos[3] = new QComboBox(m_frames[2]);
    m_combos[3]->setGeometry(twipsRect(120, 1500, 1650, 315));
    m_combos[4] = new QComboBox(m_frames[2]);
    m_combos[4]->setGeometry(twipsRect(1845, 1500, 1650, 315));
    for (int i = 1; i <= 4; ++i) {
        m_combos[i]->setObjectName(QStringLiteral("Combo%1").arg(i));
        m_combos[i]->setFont(bold);
        m_combos[i]->setMaxVisibleItems(20);
    }

    m_eventList = new QListWidget(m_frames[3]);
    m_eventList->setObjectName(QStringLiteral("List2"));
    m_eventList->setGeometry(twipsRect(60, 60, 3495, 3135));
    m_eventList->setFont(normal);

    m_commands[1] = new QPushButton(m_frames[6]);
    m_commands[1]->setGeometry(twipsRect(120, 120, 3375, 345));
    m_commands[4] = new QPushButton(m_frames[6]);
    m_commands[4]->setGeometry(twipsRect(120, 540, 3375, 345));
    for (int i = 1; i <= 5; ++i) {
        m_commands[i]->setObjectName(QStringLiteral("Command%1").arg(i));
        m_commands[i]->setFont(normal);
    }

    // Results: the extremes, then the three kinds with their least initial depth and first
    // change.
    struct Row {
        int caption;
        int y;
    };
    const Row rows[] = {{19, 60}, {21, 660}, {11, 1260}, {14, 2100}, {17, 2940}};
    for (const Row& row : rows) {
        m_labels[row.caption] = addLabel(m_frames[4], QStringLiteral("Label%1").arg(row.caption),
                                         twipsRect(120, row.y, 6400, 255), bold);
    }
    m_labels[5] =
        addLabel(m_frames[4], QStringLiteral("Label5"), twipsRect(120, 1000, 3000, 255), bold);
    m_labels[5]->hide();
    m_labels[13] =
        addLabel(m_frames[4], QStringLiteral("Label13"), twipsRect(120, 1840, 3000, 255), bold);
    m_labels[13]->hide();
    m_labels[16] =
        addLabel(m_frames[4], QStringLiteral("Label16"), twipsRect(120, 2680, 3000, 255), bold);
    m_labels[16]->hide();
    const std::array<std::array<int, 3>, 5> pairs = {
        {{20, 43, 300}, {22, 44, 900}, {46, 47, 1560}, {49, 50, 2400}, {52, 53, 3240}}};
    for (const auto& pair : pairs) {
        m_labels[pair[0]] = addLabel(m_frames[4], QStringLiteral("Label%1").arg(pair[0]),
                                     twipsRect(120, pair[2], 4000, 255), normal);
        m_labels[pair[1]] = addLabel(m_frames[4], QStringLiteral("Label%1").arg(pair[1]),
                                     twipsRect(4200, pair[2], 3900, 255), normal);
    }
    for (int number : {31, 35, 39}) {
        m_labels[number] = addLabel(m_frames[4], QStringLiteral("Label%1").arg(number),
                                    twipsRect(6600, 0, 1600, 255), bold);
    }
    m_labels[31]->move(m_labels[31]->x(), m_labels[11]->y());
    m_labels[35]->move(m_labels[35]->x(), m_labels[14]->y());
    m_labels[39]->move(m_labels[39]->x(), m_labels[17]->y());

    // The export's progress panel.
    m_progress = new QFrame(m_frames[4]);
    m_progress->setObjectName(QStringLiteral("Picture12"));
    m_progress->setGeometry(twipsRect(1800, 600, 4700, 2500));
    m_progress->setFrameShape(QFrame::Box);
    m_labels[55] =
        addLabel(m_progress, QStringLiteral("Label55"), twipsRect(0, 0, 4700, 330), bold);
    m_labels[54] = addLabel(m_progress, QStringLiteral("Label54"), twipsRect(120, 450, 4460, 300),
                            normal, Qt::AlignCenter);
    m_labels[57] =
        addLabel(m_progress, QStringLiteral("Label57"), twipsRect(120, 900, 4460, 255), normal);
    m_writing = new QProgressBar(m_progress);
    m_writing->setObjectName(QStringLiteral("Picture15"));
    m_writing->setGeometry(twipsRect(120, 1170, 4460, 300));
    m_labels[56] =
        addLabel(m_progress, QStringLiteral("Label56"), twipsRect(120, 1620, 4460, 255), normal);
    m_formatting = new QProgressBar(m_progress);
    m_formatting->setObjectName(QStringLiteral("Picture13"));
    m_formatting->setGeometry(twipsRect(120, 1890, 4460, 300));
    for (QProgressBar* bar : {m_writing, m_formatting}) {
        bar->setRange(0, 1000);
        bar->setTextVisible(false);
    }
    m_progress->hide();

    m_debounceTimer = new QTimer(this);
    m_debounceTimer->setObjectName(QStringLiteral("Timer1"));
    m_titleTimer = new QTimer(this);
    m_titleTimer->setObjectName(QStringLiteral("Timer3"));
    m_titleTimer->setInterval(kTitleMs);
    m_titleTimer->start();

    // Escape minimises from every control; moving over the other controls hides the balloon.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

void AnchoringWindow::connectSignals() {
    connect(m_commands[1], &QPushButton::clicked, this, &AnchoringWindow::exportReport);
    connect(m_commands[2], &QPushButton::clicked, this, &AnchoringWindow::changeStart);
    connect(m_commands[3], &QPushButton::clicked, this, &AnchoringWindow::startNow);
    connect(m_commands[4], &QPushButton::clicked, this, &AnchoringWindow::minimiseWindow);
    connect(m_commands[5], &QPushButton::clicked, this, &AnchoringWindow::readSounder);
    connect(m_combos[1], &QComboBox::activated, this, &AnchoringWindow::chooseChartedDepth);
    connect(m_combos[2], &QComboBox::activated, this, &AnchoringWindow::chooseInitialDepth);
    connect(m_combos[3], &QComboBox::activated, this, &AnchoringWindow::chooseDraft);
    connect(m_combos[4], &QComboBox::activated, this, &AnchoringWindow::chooseClearance);
    connect(m_daysBar, &QScrollBar::valueChanged, this, &AnchoringWindow::chooseDays);
    connect(m_debounceTimer, &QTimer::timeout, this, &AnchoringWindow::debounceTick);
    connect(m_titleTimer, &QTimer::timeout, this, &AnchoringWindow::showCurrentDepth);
}

void AnchoringWindow::applyColours() {
    const ColourTable& c = m_state.colours;
    const QColor window = colourOfEntry(c, 50);
    const QColor text = colourOfEntry(c, 52);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    setPalette(palette);
    setAutoFillBackground(true);
    for (QFrame* frame : m_frames) {
        if (frame != nullptr) {
            styleControl(frame, window, colourOfEntry(c, 55));
        }
    }
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        if (m_labels[i] == nullptr) {
            continue;
        }
        const bool boxed = i == 3 || i == 6 || i == 23;
        styleControl(m_labels[i], boxed ? colourOfEntry(c, 54) : window, text, boxed);
    }
    styleControl(m_labels[55], colourOfEntry(c, 57), colourOfEntry(c, 58));
    for (QComboBox* combo : m_combos) {
        if (combo != nullptr) {
            styleControl(combo, colourOfEntry(c, 53), text);
        }
    }
    styleControl(m_eventList, colourOfEntry(c, 53), text, true);
    for (QPushButton* command : m_commands) {
        if (command != nullptr) {
            paintCommand(command, colourOfEntry(c, 51), text);
        }
    }
    styleControl(m_balloon, colourOfEntry(c, 59), colourOfEntry(c, 60), true);
    styleControl(m_progress, window, text, true);
    if (m_graph) {
        AnchoringGraphInputs inputs = m_graph->inputs();
        m_graph = std::make_unique<AnchoringGraph>(std::move(inputs), m_state.colours);
        m_graphPicture->update();
    }
}

void AnchoringWindow::retranslate() {
    const Language language = m_state.language;
    setWindowTitle(anchoringWindowTitle(language));
    m_commands[1]->setText(kCommand1.in(language));
    // The two buttons of the start frame in one size.
    setFittedCaptions(
        {{m_commands[2], kCommand2.in(language)}, {m_commands[3], kCommand3.in(language)}});
    m_commands[4]->setText(kCommand4.in(language));
    m_commands[5]->setText(kCommand5.in(language));
    m_labels[55]->setText(programBanner());
    for (const LabelCaption& caption : kLabelCaptions) {
        m_labels[static_cast<std::size_t>(caption.number)]->setText((caption.text).in(language));
    }
    setFittedCaption(m_labels[7], m_labels[7]->text());
    const bool tips = m_state.preferences.toolTipsOn;
    const ToolTipSetter tip(language, tips);
    tip(m_commands[1], kTipCommand1);
    tip(m_commands[2], kTipCommand2);
    tip(m_commands[3], kTipCommand3);
    tip(m_commands[4], kTipCommand4);
    tip(m_commands[5], kTipCommand5);
    tip(m_labels[3], kTipLabel3);
    tip(m_labels[6], kTipLabel6);
    tip(m_eventList, kTipList2);
    const auto u = static_cast<std::size_t>(unitIndex(unit()));
    tip(m_combos[2], kTipLists[0][u]);
    tip(m_combos[1], kTipLists[1][u]);
    tip(m_combos[3], kTipLists[2][u]);
    tip(m_combos[4], kTipLists[3][u]);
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
    showPortTitle();
    showStartDate();
    showDuration();
    m_balloonHeading.clear();
    showCurrentDepth();
}

} // namespace zephrune
