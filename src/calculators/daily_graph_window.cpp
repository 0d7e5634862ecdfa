#include "calculators/daily_graph_window.h"

#include "calculators/calendar_picker.h"
#include "calculators/port_captions.h"
#include "data/app_state.h"
#include "engine/astronomy.h"
#include "engine/calendar.h"
#include "engine/ephemeris.h"
#include "engine/extremes.h"
#include "engine/secondary_port.h"
#include "engine/texts.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/dialog_over.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"
#include "ui/window_services.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <array>
#include <cmath>

namespace zephrune {

namespace {
namespace daily_graph_window {

constexpr int kWindowWidthTwips = 11880;
constexpr int kWindowHeightTwips = 8055;

// The window's own name in its title.
constexpr TextPair kTitle = {"Courbe journalière", "Daily Tide Graph"};
constexpr TextPair kMinimiseCaption = {"&Réduire la fenêtre", "M&inimize the window"};
constexpr TextPair kOtherDateCaption = {"&Autre date", "&Other date"};
constexpr TextPair kExportGraphCaption = {"Exporter l'&image", "Export &graph"};
constexpr TextPair kExportTextCaption = {"Exporter le &texte", "Export &text"};
constexpr TextPair kAgeCaption = {"Age", "Age"};
constexpr TextPair kTransitCaption = {"Culmination", "Culmination"};
constexpr TextPair kPeriodCaption = {"Durée de la prévision", "Duration of prediction"};
// The captions of the rise and set rows, top to bottom.
constexpr std::array<TextPair, 4> kRiseSetCaptions = {{{"Lever du Soleil", "Sunrise"},
                                                       {"Coucher du Soleil", "Sunset"},
                                                       {"Lever de la Lune", "Moonrise"},
                                                       {"Coucher de la Lune", "Moonset"}}};
constexpr TextPair kDayCaption = {"&Journée ", "&Day"};
constexpr TextPair kWeekCaption = {"&Semaine", "&Week"};
constexpr TextPair kMonthCaption = {"&Mois", "&Month"};
constexpr TextPair kPreviousFeminine = {"<< &Précédente", "<< &Previous"};
constexpr TextPair kNextFeminine = {"Sui&vante >>", "&Next >>"};
constexpr TextPair kPreviousMasculine = {"<< &Précédent", "<< &Previous"};
constexpr TextPair kNextMasculine = {"Sui&vant >>", "&Next >>"};

constexpr TextPair kMinimiseTip = {"Réduire cette fenêtre pour revenir à l'écran principal",
                                   "Minimize the window and go back to the Main Window"};
constexpr TextPair kOtherDateTip = {"Calculs pour une autre date", "Calculations for another date"};
constexpr TextPair kExportGraphTip = {"Exporter le graphique dans le presse-papiers",
                                      "Export graph to Clipboard "};
constexpr TextPair kExportTextTip = {"Exporter les résultats des calculs dans le presse-papiers",
                                     "Export results to Clipboard "};
constexpr TextPair kEventsTip = {"Annuaire des marées pour la période de calcul",
                                 "Tide Table for the calculation period"};
constexpr TextPair kDayTip = {"Limiter la période du calcul à la journée en cours",
                              "Limiting the calculation period to the current day"};
constexpr TextPair kWeekTip = {"Effectuer les calculs pour la semaine",
                               "Perform calculations for the week"};
constexpr TextPair kMonthTip = {"Effectuer les calculs pour le mois",
                                "Perform calculations for the month"};
constexpr TextPair kGraphTip = {
    "Clic gauche pour afficher la hauteur d'eau à une heure quelconque",
    "Keep the left mouse button held down to display the water level at any hour"};
constexpr TextPair kTipPreviousDay = {"Calculs pour la journée précédente",
                                      "Calculations for the previous day"};
constexpr TextPair kTipNextDay = {"Calculs pour la journée suivante",
                                  "Calculations for the next day"};
constexpr TextPair kTipPreviousWeek = {"Calculs pour la semaine précédente",
                                       "Calculations for the previous week"};
constexpr TextPair kTipNextWeek = {"Calculs pour la semaine suivante",
                                   "Calculations for the next week"};
constexpr TextPair kTipPreviousMonth = {"Calculs pour le mois précédent",
                                        "Calculations for the previous month"};
constexpr TextPair kTipNextMonth = {"Calculs pour le mois suivant",
                                    "Calculations for the next month"};

QString trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed();
}

} // namespace daily_graph_window
} // namespace

QSize DailyGraphWindow::windowSize() {
    return QSize(twipsToPixels(daily_graph_window::kWindowWidthTwips + kWindowMarginTwips),
                 twipsToPixels(daily_graph_window::kWindowHeightTwips + kWindowMarginTwips));
}

DailyGraphWindow::DailyGraphWindow(AppState& state, WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_state(state), m_services(std::move(services)),
      m_extremes(std::make_unique<TideEventList>()), m_samples(std::make_unique<SampleDayPair>()) {
    setObjectName(QStringLiteral("Quotidienne"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    new HelpKey(this, m_services.help, kHelpTopicDailyGraph);
    buildUi();
    connectSignals();
    applyColours();
    retranslate();
    m_period = dailyPeriodFromLength(m_state.preferences.dailyPeriodLength);
}

DailyGraphWindow::~DailyGraphWindow() = default;

// ---- Building ----------------------------------------------------------------------------------

void DailyGraphWindow::buildUi() {
    setFixedSize(windowSize());
    const QFont normal = windowFont(8.25);
    const QFont bold = windowFont(8.25, true);
    const QFont boldUnderlined = windowFont(8.25, true, true);
    const QFont caption = windowFont(9.75, true);
    const Qt::Alignment centred = Qt::AlignCenter;

    // Frames in the order that keeps each one's controls uncovered where their places overlap
    // (the sky frame's last rows run over the top of the port frame).
    m_commandFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(8200, 7000, 3680, 1055));
    m_tideFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(8200, 4590, 3680, 2535));
    m_portKindFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(8200, 3370, 3680, 1335));
    m_skyFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(8200, 290, 3680, 3255));
    m_portFrame = addFrame(this, QStringLiteral("Frame6"), twipsRect(-30, -80, 8200, 480));
    m_dateFrame = addFrame(this, QStringLiteral("Frame5"), twipsRect(8200, -80, 3680, 480));

    m_portNameLabel =
        addNumberedLabel(m_portFrame, 1, twipsRect(60, 100, 8100, 310), caption, centred);
    m_dateLabel = addNumberedLabel(m_dateFrame, 2, twipsRect(30, 100, 3590, 310), caption, centred);
    m_zoneLabel = addNumberedLabel(m_skyFrame, 21, twipsRect(90, 255, 3495, 300), caption, centred);

    m_moonPicture = new QFrame(m_skyFrame);
    m_moonPicture->setObjectName(QStringLiteral("Picture2"));
    m_moonPicture->setGeometry(twipsRect(120, 720, 1575, 1455));
    m_moonPicture->installEventFilter(this);

    m_transitCaptionLabel =
        addNumberedLabel(m_skyFrame, 5, twipsRect(1800, 720, 1455, 255), boldUnderlined);
    m_transitLabel = addNumberedLabel(m_skyFrame, 6, twipsRect(1800, 960, 1455, 255), normal);
    m_ageCaptionLabel =
        addNumberedLabel(m_skyFrame, 3, twipsRect(1800, 1320, 1455, 255), boldUnderlined);
    m_moonAgeLabel = addNumberedLabel(m_skyFrame, 4, twipsRect(1800, 1560, 1455, 255), normal);
    m_moonPhaseLabel = addNumberedLabel(m_skyFrame, 7, twipsRect(1800, 1920, 1455, 255), bold);
    // The rise and set rows: Sun rise, Sun set, Moon rise, Moon set (Label11 .. Label14 beside
    // Label15 .. Label18).
    for (std::size_t row = 0; row < m_riseSetCaptions.size(); ++row) {
        const int line = static_cast<int>(row);
        const int y = 2260 + 220 * line;
        m_riseSetCaptions[row] =
            addNumberedLabel(m_skyFrame, 11 + line, twipsRect(120, y, 1695, 255), bold);
        m_riseSetTimes[row] =
            addNumberedLabel(m_skyFrame, 15 + line, twipsRect(1920, y, 1455, 255), normal);
    }

    m_portKindLabel =
        addNumberedLabel(m_portKindFrame, 9, twipsRect(90, 240, 3495, 255), normal, centred);
    m_referencePortLabel =
        addNumberedLabel(m_portKindFrame, 10, twipsRect(90, 600, 3495, 255), normal, centred);
    m_tideTypeLabel =
        addNumberedLabel(m_portKindFrame, 19, twipsRect(90, 960, 3495, 255), normal, centred);

    m_tideList = new QListWidget(m_tideFrame);
    m_tideList->setObjectName(QStringLiteral("List1"));
    m_tideList->setGeometry(twipsRect(90, 240, 3495, 1230));
    m_tideList->setFont(normal);
    m_tideList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tideList->installEventFilter(this);
    m_periodCaptionLabel =
        addNumberedLabel(m_tideFrame, 8, twipsRect(240, 1560, 3135, 255), boldUnderlined, centred);

    // The last option ends inside the frame's right border.
    const std::array<int, 3> optionX = {240, 1380, 2650};
    const std::array<int, 3> optionWidth = {1100, 1100, 960};
    std::array<QRadioButton*, 3> options{};
    for (int i = 0; i < 3; ++i) {
        options[i] = new QRadioButton(m_tideFrame);
        options[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        options[i]->setGeometry(twipsRect(optionX[i], 1800, optionWidth[i], 255));
        options[i]->setFont(normal);
        options[i]->installEventFilter(this);
    }
    m_dayOption = options[0];
    m_weekOption = options[1];
    m_monthOption = options[2];

    auto makeCommand = [&](int number, QWidget* parent, QRect place) {
        auto* button = new QPushButton(parent);
        button->setObjectName(QStringLiteral("Command%1").arg(number));
        button->setGeometry(place);
        button->setFont(normal);
        button->setAutoDefault(false);
        button->installEventFilter(this);
        return button;
    };
    m_previousButton = makeCommand(2, m_tideFrame, twipsRect(90, 2160, 1215, 255));
    m_otherDateButton = makeCommand(3, m_tideFrame, twipsRect(1300, 2160, 1095, 255));
    m_nextButton = makeCommand(4, m_tideFrame, twipsRect(2400, 2160, 1215, 255));
    m_graphExportButton = makeCommand(5, this, twipsRect(8400, 7280, 1575, 255));
    m_textExportButton = makeCommand(6, this, twipsRect(10080, 7280, 1575, 255));
    m_minimiseButton = makeCommand(1, this, twipsRect(8400, 7680, 3255, 255));
    // The exports of the graph and of the text are not part of this window yet.
    m_graphExportButton->setEnabled(false);
    m_textExportButton->setEnabled(false);

    m_graphPicture = new QFrame(this);
    m_graphPicture->setObjectName(QStringLiteral("Picture1"));
    m_graphPicture->setGeometry(
        twipsRect(0, 360, DailyGraphDrawing::kWidth, DailyGraphDrawing::kHeight));
    m_graphPicture->setCursor(Qt::CrossCursor);
    m_graphPicture->setMouseTracking(true);
    m_graphPicture->installEventFilter(this);

    m_verticalPicture = new QFrame(m_graphPicture);
    m_verticalPicture->setObjectName(QStringLiteral("Picture4"));
    m_verticalPicture->setAutoFillBackground(true);
    m_verticalPicture->hide();
    m_horizontalPicture = new QFrame(m_graphPicture);
    m_horizontalPicture->setObjectName(QStringLiteral("Picture5"));
    m_horizontalPicture->setAutoFillBackground(true);
    m_horizontalPicture->hide();
    m_readoutField = new QLabel(m_graphPicture);
    m_readoutField->setObjectName(QStringLiteral("Text4"));
    m_readoutField->setFont(normal);
    m_readoutField->setMargin(2);
    m_readoutField->hide();
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

void DailyGraphWindow::connectSignals() {
    connect(m_minimiseButton, &QPushButton::clicked, this, &DailyGraphWindow::minimiseWindow);
    connect(m_previousButton, &QPushButton::clicked, this, &DailyGraphWindow::previousPeriod);
    connect(m_otherDateButton, &QPushButton::clicked, this, &DailyGraphWindow::chooseOtherDate);
    connect(m_nextButton, &QPushButton::clicked, this, &DailyGraphWindow::nextPeriod);
    connect(m_dayOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            choosePeriod(DailyPeriod::Day);
        }
    });
    connect(m_weekOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            choosePeriod(DailyPeriod::Week);
        }
    });
    connect(m_monthOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            choosePeriod(DailyPeriod::Month);
        }
    });
    connect(m_tideList, &QListWidget::currentRowChanged, this, &DailyGraphWindow::chooseListLine);
}

void DailyGraphWindow::applyColours() {
    const QColor window = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    paintSurface(this, window, text, SurfaceText::CaptionsAndButtons);
    for (QFrame* frame :
         {m_tideFrame, m_skyFrame, m_portKindFrame, m_commandFrame, m_dateFrame, m_portFrame}) {
        styleControl(frame, window, text);
    }
    for (QLabel* label : {m_transitCaptionLabel, m_transitLabel, m_ageCaptionLabel, m_moonAgeLabel,
                          m_moonPhaseLabel, m_periodCaptionLabel}) {
        styleControl(label, window, text);
    }
    for (std::size_t row = 0; row < m_riseSetCaptions.size(); ++row) {
        styleControl(m_riseSetCaptions[row], window, text);
        styleControl(m_riseSetTimes[row], window, text);
    }
    // The boxed captions of the port, the date and the zone.
    for (QLabel* label : {m_portNameLabel, m_dateLabel, m_portKindLabel, m_referencePortLabel,
                          m_tideTypeLabel, m_zoneLabel}) {
        styleBorderedControl(label, toQColor(m_state.colours[ColourEntry::ResultBackground]), text,
                             m_state.preferences.nightVision());
    }
    for (QRadioButton* option : {m_dayOption, m_weekOption, m_monthOption}) {
        styleControl(option, window, text);
    }
    for (QPushButton* button : {m_minimiseButton, m_previousButton, m_otherDateButton, m_nextButton,
                                m_graphExportButton, m_textExportButton}) {
        paintCommand(button, window, text, m_state.preferences.nightVision());
    }
    styleBorderedControl(m_tideList, toQColor(m_state.colours[ColourEntry::FieldBackground]), text,
                         m_state.preferences.nightVision());
    styleBorderedControl(m_readoutField, toQColor(m_state.colours[ColourEntry::IndicatorOn]),
                         toQColor(m_state.colours[ColourEntry::IndicatorText]),
                         m_state.preferences.nightVision());
    update();
}

// ---- Texts -------------------------------------------------------------------------------------

void DailyGraphWindow::retranslate() {
    setDailyToolTips();
    const Language language = m_state.language;
    setWindowTitle(programWindowTitle(daily_graph_window::kTitle.in(language)));
    m_minimiseButton->setText(daily_graph_window::kMinimiseCaption.in(language));
    m_otherDateButton->setText(daily_graph_window::kOtherDateCaption.in(language));
    m_graphExportButton->setText(daily_graph_window::kExportGraphCaption.in(language));
    m_textExportButton->setText(daily_graph_window::kExportTextCaption.in(language));
    m_ageCaptionLabel->setText(daily_graph_window::kAgeCaption.in(language));
    m_transitCaptionLabel->setText(daily_graph_window::kTransitCaption.in(language));
    m_periodCaptionLabel->setText(daily_graph_window::kPeriodCaption.in(language));
    for (std::size_t row = 0; row < m_riseSetCaptions.size(); ++row) {
        m_riseSetCaptions[row]->setText(daily_graph_window::kRiseSetCaptions[row].in(language));
    }
    m_dayOption->setText(daily_graph_window::kDayCaption.in(language));
    m_weekOption->setText(daily_graph_window::kWeekCaption.in(language));
    m_monthOption->setText(daily_graph_window::kMonthCaption.in(language));
    setNavigationCaptions();
}

void DailyGraphWindow::setDailyToolTips() {
    const Language language = m_state.language;
    const bool on = m_state.preferences.toolTipsOn;
    const ToolTipSetter tip(language, on);
    tip(m_minimiseButton, daily_graph_window::kMinimiseTip);
    tip(m_otherDateButton, daily_graph_window::kOtherDateTip);
    tip(m_graphExportButton, daily_graph_window::kExportGraphTip);
    tip(m_textExportButton, daily_graph_window::kExportTextTip);
    tip(m_tideList, daily_graph_window::kEventsTip);
    tip(m_dayOption, daily_graph_window::kDayTip);
    tip(m_weekOption, daily_graph_window::kWeekTip);
    tip(m_monthOption, daily_graph_window::kMonthTip);
    tip(m_graphPicture, daily_graph_window::kGraphTip);
    setPeriodToolTips();
}

void DailyGraphWindow::setPeriodToolTips() {
    const Language language = m_state.language;
    const bool on = m_state.preferences.toolTipsOn;
    const TextPair* previous = &daily_graph_window::kTipPreviousDay;
    const TextPair* next = &daily_graph_window::kTipNextDay;
    if (m_period == DailyPeriod::Week) {
        previous = &daily_graph_window::kTipPreviousWeek;
        next = &daily_graph_window::kTipNextWeek;
    } else if (m_period == DailyPeriod::Month) {
        previous = &daily_graph_window::kTipPreviousMonth;
        next = &daily_graph_window::kTipNextMonth;
    }
    const ToolTipSetter tip(language, on);
    tip(m_previousButton, *previous);
    tip(m_nextButton, *next);
}

void DailyGraphWindow::setNavigationCaptions() {
    const Language language = m_state.language;
    const bool month = m_period == DailyPeriod::Month;
    m_previousButton->setText(
        (month ? daily_graph_window::kPreviousMasculine : daily_graph_window::kPreviousFeminine)
            .in(language));
    m_nextButton->setText(
        (month ? daily_graph_window::kNextMasculine : daily_graph_window::kNextFeminine)
            .in(language));
}

void DailyGraphWindow::showPortName() {
    const Language language = m_state.language;
    const PortData& port = m_state.activePort.port;
    setFittedCaption(m_portNameLabel, daily_graph_window::trimmed(port.name));
    if (subordinatePort()) {
        m_portKindLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_portKindLabel->setText(subordinatedText(language));
        m_referencePortLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setFittedCaption(m_referencePortLabel, daily_graph_window::trimmed(port.referenceName));
        m_referencePortLabel->show();
    } else {
        m_portKindLabel->setAlignment(Qt::AlignCenter);
        m_portKindLabel->setText(mainStationText(language));
        m_referencePortLabel->hide();
    }
}

void DailyGraphWindow::showZoneCaption() {
    m_zoneLabel->setText(zoneCaption(m_state.activePort.port.displayZone, m_state.language));
}

void DailyGraphWindow::showTideType() {
    m_tideTypeLabel->setText(tideTypeText(m_state.activePort.port.tenTable,
                                          m_state.preferences.heightUnitFactor, m_state.language));
}

// ---- Activation and rebuilding -----------------------------------------------------------------

bool DailyGraphWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        const bool handled = QWidget::event(event);
        activate();
        return handled;
    }
    return QWidget::event(event);
}

void DailyGraphWindow::activate() {
    if (m_activating) {
        return;
    }
    m_activating = true;
    retranslate();
    if (!m_windowStateKept && (windowState() & Qt::WindowMinimized)) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    m_windowStateKept = false;

    followProgramChanges();
    m_activating = false;
}

bool DailyGraphWindow::changesWaiting() const {
    const RecalculationFlags& flags = m_state.recalculation;
    const std::array<bool, 3>& refresh = flags.dailyRefreshFlags;
    return flags.dailyRecomputeNeeded && m_state.hasActivePort() &&
           (refresh[0] || refresh[1] || refresh[2]);
}

bool DailyGraphWindow::followProgramChanges() {
    RecalculationFlags& flags = m_state.recalculation;
    bool ok = true;
    if (changesWaiting()) {
        const std::array<bool, 3> refresh = flags.dailyRefreshFlags;
        WaitCursor busy;
        m_recomputing = true;
        double day = m_state.dailyGraph.dailyGraphDate;
        if (day <= 0.0) {
            day = midnightOf(julianDayNow(m_services.clock) +
                             m_state.activePort.port.displayZone / 24.0);
        }
        setShownDay(day);
        if (refresh[0]) {
            initDailyDisplay();
        }
        if (refresh[2]) {
            showDailyDate();
            showSky();
        }
        // The curve of a subordinate port is drawn between the listed extremes: a list that was
        // never searched is searched first.
        if (refresh[1] || (refresh[2] && m_extremes->empty())) {
            ok = computePeriodAndList();
        }
        if (ok && (refresh[2] || refresh[1] || refresh[0])) {
            ok = computeHeightsAndCurve();
        }
        m_recomputing = false;
        flags.dailyRefreshFlags = {false, false, false};
    }
    return ok;
}

void DailyGraphWindow::initDailyDisplay() {
    showPortName();
    showZoneCaption();
    showTideType();
    m_period = dailyPeriodFromLength(m_state.preferences.dailyPeriodLength);
    {
        const QSignalBlocker b1(m_dayOption);
        const QSignalBlocker b2(m_weekOption);
        const QSignalBlocker b3(m_monthOption);
        m_dayOption->setChecked(m_period == DailyPeriod::Day);
        m_weekOption->setChecked(m_period == DailyPeriod::Week);
        m_monthOption->setChecked(m_period == DailyPeriod::Month);
    }
    setPeriodToolTips();
    setNavigationCaptions();
    if (m_period == DailyPeriod::Day) {
        m_listFilling = true;
        m_tideList->setCurrentRow(-1);
        m_tideList->clearSelection();
        m_listFilling = false;
    }
}

void DailyGraphWindow::setShownDay(double day) {
    m_shownDay = day;
    m_state.dailyGraph.dailyGraphDate = day;
}

void DailyGraphWindow::showDailyDate() {
    m_dateLabel->setText(QString::fromStdString(
        FormatDateTimeText(m_shownDay, m_state.activePort.port.displayZone, m_state.language)
            .dateText));
}

void DailyGraphWindow::showSky() {
    const Language language = m_state.language;
    const float zone = m_state.activePort.port.displayZone;
    const Observer observer{m_state.activePort.observerLatitude,
                            m_state.activePort.observerLongitude};
    const DailyEphemeris ephemeris =
        ComputeDailyEphemeris(m_shownDay, zone, observer, deltaTCorrections(m_state));
    const double deltaT = ephemeris.deltaT.DeltaTMinutes;

    m_transitLabel->setText(
        QString::fromStdString(FormatTimeTenthsText(ephemeris.MoonTransitTime, language)));
    m_moonAgeLabel->setText(
        QString::fromStdString(FormatMoonAgeText(ephemeris.age.MoonAge, language)));
    m_moonPhaseLabel->setText(
        QString::fromStdString(MoonPhaseName(ephemeris.age.CurrentMoonPhase, language)));

    const auto sun = RiseSetTexts(CelestialBody::Sun,
                                  FindSunRiseSet(m_shownDay, zone, deltaT, observer), language);
    const auto moon = RiseSetTexts(
        CelestialBody::Moon, FindMoonRiseSet(m_shownDay, zone, zone, deltaT, observer), language);
    m_riseSetTimes[0]->setText(QString::fromStdString(sun[0]));
    m_riseSetTimes[1]->setText(QString::fromStdString(sun[1]));
    m_riseSetTimes[2]->setText(QString::fromStdString(moon[0]));
    m_riseSetTimes[3]->setText(QString::fromStdString(moon[1]));

    // The Moon as seen at its transit, under the sky of that instant.
    const double universal = ephemeris.MoonTransitTime - zone / 24.0;
    const SunPosition sunNow = ComputeSunPosition(universal, deltaT, observer);
    const MoonIllumination illumination = ComputeMoonIllumination(universal, deltaT, observer);
    m_moon.illuminatedFraction = illumination.IlluminatedFraction;
    m_moon.brightLimbAngle = illumination.BrightLimbAngle;
    m_moon.moonAltitude = illumination.moon.BodyAltitude;
    m_moon.moonAzimuth = illumination.moon.BodyAzimuth;
    m_moon.latitude = observer.ObserverLatitude;
    m_moon.sky = SkyClassOfSun(sunNow.BodyAltitude, sunNow.SemiDiameter);
    m_moonReady = true;
    m_moonPicture->update();
}

DailyGraphCaptions DailyGraphWindow::captions() const {
    DailyGraphCaptions shown;
    shown.portName = m_portNameLabel->text().trimmed();
    shown.date = m_dateLabel->text().trimmed();
    shown.zone = m_zoneLabel->text().trimmed();
    shown.sunrise = m_riseSetTimes[0]->text().trimmed();
    shown.sunset = m_riseSetTimes[1]->text().trimmed();
    shown.moonrise = m_riseSetTimes[2]->text().trimmed();
    shown.moonset = m_riseSetTimes[3]->text().trimmed();
    shown.moonTransit = m_transitLabel->text().trimmed();
    shown.moonAge = m_moonAgeLabel->text().trimmed();
    shown.moonPhase = m_moonPhaseLabel->text().trimmed();
    return shown;
}

std::vector<TideEvent> DailyGraphWindow::chosenDayEvents() const {
    int dateLine = 0;
    if (m_period != DailyPeriod::Day) {
        const int row = m_tideList->currentRow();
        dateLine = row >= 0 ? dateLineAtOrAbove(m_list.lines, row) : 0;
    }
    // The day's events follow its date line and the blank line under it.
    std::vector<TideEvent> events;
    for (std::size_t line = static_cast<std::size_t>(dateLine) + 2;
         line < m_list.eventOfLine.size() && m_list.eventOfLine[line] >= 0; ++line) {
        events.push_back((*m_extremes)[m_list.eventOfLine[line]]);
    }
    return events;
}

bool DailyGraphWindow::subordinatePort() const {
    const int index = m_state.activePortIndex();
    return m_state.portList.isValidIndex(index) &&
           m_state.portList.at(index).kind != PortRecordKind::Main;
}

DaySamplingInputs DailyGraphWindow::samplingInputs() const {
    return activePortSamplingInputs(m_state);
}

bool DailyGraphWindow::computePeriodAndList() {
    const DaySamplingInputs inputs = samplingInputs();
    m_bounds = ComputeDailyPeriodBounds(m_shownDay, m_period);
    const SearchDays days = SearchDaysForPeriod(m_bounds.firstDay, m_bounds.lastDay,
                                                inputs.tide.constituentZone, inputs.displayZone);
    Outcome<TideEventList> found = FindDailyHighLowWaters(searchInputsOf(inputs), days);
    if (!found) {
        fail(found.detail().empty() ? std::string("high and low waters") : found.detail());
        return false;
    }
    *m_extremes = ApplySecondaryPortCorrectionsDaily(std::move(found).value(), inputs.foreign,
                                                     inputs.french, inputs.heightUnitFactor);

    m_listFilling = true;
    m_list = inputs.tide.hasHarmonicData
                 ? FillDailyTideList(*m_extremes, m_bounds, m_shownDay, inputs.heightUnitFactor,
                                     m_state.language)
                 : FillDailyTideListNoTide(m_bounds, m_shownDay, inputs.heightUnitFactor,
                                           m_state.language);
    m_tideList->clear();
    m_tideList->addItems(m_list.lines);
    selectListLines();
    m_listFilling = false;
    return true;
}

void DailyGraphWindow::selectListLines() {
    if (m_period == DailyPeriod::Day || m_tideList->count() == 0) {
        m_tideList->setCurrentRow(-1);
        m_tideList->clearSelection();
        m_tideList->scrollToTop();
        return;
    }
    m_tideList->setCurrentRow(m_tideList->count() - 1);
    m_tideList->scrollToBottom();
    const int row = std::clamp(m_list.shownDayLine, 0, m_tideList->count() - 1);
    m_tideList->setCurrentRow(row);
    m_tideList->scrollToItem(m_tideList->item(row), QAbstractItemView::PositionAtTop);
}

bool DailyGraphWindow::computeHeightsAndCurve() {
    const DaySamplingInputs inputs = samplingInputs();
    Outcome<SampleDayPair> sampled =
        ComputeSampleDay(inputs, *m_extremes, m_shownDay, SamplingUse::DailyGraph);
    if (!sampled) {
        fail(sampled.detail());
        return false;
    }
    *m_samples = std::move(sampled).value();

    const ActivePortState& active = m_state.activePort;
    DailyGraphInputs graph;
    graph.scale =
        ComputeDailyGraphScale(inputs.tide, inputs.foreign, inputs.french, inputs.heightUnitFactor);
    graph.heightUnitFactor = inputs.heightUnitFactor;
    const float z0 = inputs.tide.method == PredictionMethod::Extended
                         ? inputs.tide.constituents.z0
                         : inputs.tide.tenTable.meanLevel;
    graph.meanLevel = z0 / 100.0f / inputs.heightUnitFactor;
    graph.subordinate = subordinatePort();
    const int index = m_state.activePortIndex();
    if (m_state.portList.isValidIndex(index)) {
        const PortListEntry& entry = m_state.portList.at(index);
        graph.mainCurveEntry = portCategoryEntry(
            databaseNumber(graph.subordinate ? entry.referenceDatabase : entry.database), false);
        graph.subordinateCurveEntry = portCategoryEntry(databaseNumber(entry.database), true);
    }
    graph.portName = daily_graph_window::trimmed(active.port.name);
    graph.referenceName = daily_graph_window::trimmed(active.port.referenceName);
    if (m_samples->first.branch != SamplingBranch::None) {
        graph.firstCurve =
            QVector<float>(m_samples->first.heights.begin(), m_samples->first.heights.end());
    }
    if (m_samples->second.branch != SamplingBranch::None) {
        graph.secondCurve =
            QVector<float>(m_samples->second.heights.begin(), m_samples->second.heights.end());
    }
    m_drawing = std::make_unique<DailyGraphDrawing>(std::move(graph), m_state.colours);

    const QColor curve =
        toQColor(m_state.colours[graph.subordinate ? m_drawing->inputs().subordinateCurveEntry
                                                   : m_drawing->inputs().mainCurveEntry]);
    for (QFrame* marker : {m_verticalPicture, m_horizontalPicture}) {
        QPalette palette = marker->palette();
        palette.setColor(QPalette::Window, curve);
        marker->setPalette(palette);
    }
    m_graphPicture->update();
    return true;
}

void DailyGraphWindow::recomputeChain() {
    WaitCursor busy;
    m_recomputing = true;
    // A port, zone or unit the window has not followed yet is followed before the new day shows.
    if (changesWaiting() && m_state.recalculation.dailyRefreshFlags[0]) {
        initDailyDisplay();
    }
    showDailyDate();
    showSky();
    if (computePeriodAndList()) {
        computeHeightsAndCurve();
    }
    m_recomputing = false;
    m_state.recalculation.dailyRefreshFlags = {false, false, false};
}

void DailyGraphWindow::fail(const std::string& detail) {
    m_recomputing = false;
    m_listFilling = false;
    m_state.recalculation.dailyRefreshFlags = {false, false, false};
    hide();
    emit calculationFailed(QString::fromStdString(detail));
    // `CloseCalculationForms`: the calculation windows close (this one through the closer its
    // owner registered), the main window comes back and reports the error at its next activation.
    m_state.recovery.closeCalculationForms();
}

// ---- Commands ----------------------------------------------------------------------------------

void DailyGraphWindow::previousPeriod() {
    setShownDay(StepDailyPeriod(m_shownDay, m_period, -1));
    recomputeChain();
}

void DailyGraphWindow::nextPeriod() {
    setShownDay(StepDailyPeriod(m_shownDay, m_period, +1));
    recomputeChain();
}

void DailyGraphWindow::chooseOtherDate() {
    m_state.recalculation.dailyRecomputeNeeded = true;
    if (m_calendar == nullptr) {
        if (!m_ownCalendar) {
            m_ownCalendar = std::make_unique<CalendarPicker>(
                m_state, CalendarPickerKind::PerpetuelHorloger, m_services, this);
        }
        m_calendar = m_ownCalendar.get();
    }
    m_calendar->setInstanceDate(m_shownDay);
    const int result = runDialogOver(m_services, *m_calendar, this);
    if (result == QDialog::Accepted) {
        setShownDay(midnightOf(m_calendar->instanceDate()));
        recomputeChain();
    }
}

void DailyGraphWindow::minimiseWindow() {
    hideReadout();
    showMinimized();
}

void DailyGraphWindow::choosePeriod(DailyPeriod period) {
    {
        const QSignalBlocker b1(m_dayOption);
        const QSignalBlocker b2(m_weekOption);
        const QSignalBlocker b3(m_monthOption);
        m_dayOption->setChecked(period == DailyPeriod::Day);
        m_weekOption->setChecked(period == DailyPeriod::Week);
        m_monthOption->setChecked(period == DailyPeriod::Month);
    }
    if (m_recomputing) {
        return;
    }
    m_period = period;
    setPeriodToolTips();
    m_state.preferences.dailyPeriodLength = static_cast<std::int16_t>(period);
    setNavigationCaptions();
    // The period is a preference; a failed save keeps the choice for this run.
    static_cast<void>(storePreferences(m_state));
    if (m_state.hasActivePort() && m_shownDay > 0.0) {
        recomputeChain();
    }
}

void DailyGraphWindow::chooseListLine(int row) {
    if (m_listFilling || row < 0) {
        return;
    }
    m_listFilling = true;
    if (m_period == DailyPeriod::Day) {
        m_tideList->setCurrentRow(-1);
        m_tideList->clearSelection();
        m_listFilling = false;
        return;
    }
    const double before = m_shownDay;
    const std::optional<double> day = dayOfListLine(m_list.lines, row, m_bounds, m_state.language);
    if (changesWaiting()) {
        // The day of the line as the list shows it, then the port, zone, unit or method the
        // window has not followed yet: the list is searched again around that day.
        setShownDay(day.value_or(before));
        recomputeChain();
        m_listFilling = false;
        return;
    }
    if (day && *day != before) {
        setShownDay(*day);
        WaitCursor busy;
        showDailyDate();
        showSky();
        if (!computeHeightsAndCurve()) {
            return;
        }
    }
    const int dateLine = dateLineAtOrAbove(m_list.lines, row);
    m_tideList->setCurrentRow(m_tideList->count() - 1);
    m_tideList->setCurrentRow(dateLine);
    m_tideList->scrollToItem(m_tideList->item(dateLine), QAbstractItemView::PositionAtTop);
    m_listFilling = false;
    m_state.recalculation.dailyRefreshFlags = {false, false, false};
}

void DailyGraphWindow::selectNextDateLine() {
    const std::optional<int> line = nextDateLine(m_list.lines, m_tideList->currentRow());
    if (line) {
        m_tideList->setCurrentRow(*line);
    }
}

void DailyGraphWindow::selectPreviousDateLine() {
    const int current = m_tideList->currentRow();
    const std::optional<int> line =
        previousDateLine(m_list.lines, dateLineAtOrAbove(m_list.lines, std::max(current, 0)));
    if (line && current >= 0) {
        m_tideList->setCurrentRow(*line);
    }
}

// ---- Keyboard, mouse and painting --------------------------------------------------------------

void DailyGraphWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        minimiseWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DailyGraphWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_graphPicture) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(m_graphPicture);
            paintGraph(painter);
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            readoutAt(mouse->position().toPoint(), mouse->buttons() & Qt::LeftButton);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                readoutAt(mouse->position().toPoint(), true);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            hideReadout();
            return true;
        case QEvent::Leave:
            hideReadout();
            break;
        default:
            break;
        }
    }
    if (watched == m_moonPicture && event->type() == QEvent::Paint) {
        QPainter painter(m_moonPicture);
        if (m_moonReady) {
            paintMoon(painter, QRectF(m_moonPicture->rect()), m_moon, m_state.colours);
        } else {
            painter.fillRect(m_moonPicture->rect(),
                             toQColor(m_state.colours[ColourEntry::SkySunOnHorizon]));
        }
        return true;
    }
    if (watched == m_tideList && event->type() == QEvent::FocusIn && m_period == DailyPeriod::Day) {
        m_dayOption->setFocus();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            minimiseWindow();
            return true;
        }
        const bool inList = watched == m_tideList;
        if (key->key() == Qt::Key_PageDown || (inList && key->key() == Qt::Key_Down)) {
            selectNextDateLine();
            return true;
        }
        if (key->key() == Qt::Key_PageUp || (inList && key->key() == Qt::Key_Up)) {
            selectPreviousDateLine();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DailyGraphWindow::paintGraph(QPainter& painter) {
    if (m_drawing) {
        m_drawing->paint(painter, QRectF(m_graphPicture->rect()));
    } else {
        painter.fillRect(m_graphPicture->rect(),
                         toQColor(m_state.colours[ColourEntry::GraphBackground]));
    }
}

void DailyGraphWindow::readoutAt(QPoint pixels, bool buttonHeld) {
    m_lastMouse = pixels;
    if (!m_drawing || m_graphPicture->width() <= 0 || m_graphPicture->height() <= 0) {
        hideReadout();
        return;
    }
    const double toTwipsX =
        static_cast<double>(DailyGraphDrawing::kWidth) / m_graphPicture->width();
    const double toTwipsY =
        static_cast<double>(DailyGraphDrawing::kHeight) / m_graphPicture->height();
    const QPointF twips(pixels.x() * toTwipsX, pixels.y() * toTwipsY);
    const int minute = DailyGraphDrawing::minuteOfX(twips.x());
    const QVector<float>& curve = m_drawing->readoutCurve();
    if (!buttonHeld || !DailyGraphDrawing::inPlottingArea(twips) || curve.isEmpty()) {
        hideReadout();
        return;
    }
    if (minute < 0 || minute >= curve.size()) {
        return;
    }
    const float height = curve[minute];
    const Language language = m_state.language;
    // The height in the unit of the curve it is read from.
    m_readoutField->setText(
        QString::fromStdString(FormatTimeText(m_shownDay + minute / 1440.0, language)) +
        QStringLiteral(" : ") +
        QString::fromStdString(
            FormatHeightText(height, m_drawing->inputs().heightUnitFactor, language)));
    m_readoutField->adjustSize();

    const int plotTop = twipsToPixels(DailyGraphDrawing::kHourHeight);
    const int plotHeight = m_graphPicture->height() - 2 * plotTop;
    const int plotRight = static_cast<int>(
        std::lround((DailyGraphDrawing::kWidth - DailyGraphDrawing::kLabelWidth) / toTwipsX));
    const int y = static_cast<int>(std::lround(m_drawing->yOfHeight(height) / toTwipsY));
    m_verticalPicture->setGeometry(pixels.x(), plotTop, 1, plotHeight);
    m_horizontalPicture->setGeometry(0, y, plotRight, 1);

    int left = pixels.x();
    int top = pixels.y();
    if (left > plotRight - m_readoutField->width()) {
        left -= m_readoutField->width();
    }
    if (top > m_graphPicture->height() - plotTop - m_readoutField->height()) {
        top -= m_readoutField->height();
    }
    m_readoutField->move(left, top);
    m_verticalPicture->show();
    m_horizontalPicture->show();
    m_readoutField->show();
    m_readoutField->raise();
}

void DailyGraphWindow::hideReadout() {
    m_verticalPicture->hide();
    m_horizontalPicture->hide();
    m_readoutField->hide();
}

QString DailyGraphWindow::readoutText() const {
    return m_readoutField->text();
}

bool DailyGraphWindow::readoutShown() const {
    return !m_readoutField->isHidden();
}

QImage DailyGraphWindow::renderGraph(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(toQColor(m_state.colours[ColourEntry::GraphBackground]));
    if (m_drawing) {
        QPainter painter(&image);
        m_drawing->paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image;
}

QImage DailyGraphWindow::renderMoon(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(toQColor(m_state.colours[ColourEntry::SkySunOnHorizon]));
    if (m_moonReady) {
        QPainter painter(&image);
        paintMoon(painter, QRectF(QPointF(0, 0), QSizeF(size)), m_moon, m_state.colours);
    }
    return image;
}

} // namespace zephrune
