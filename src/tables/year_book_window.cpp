#include "tables/year_book_window.h"

#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/year_book_plan.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "tables/annual_print_choice.h"
#include "tables/tide_table_page.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/moon_picture.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace zephrune {

namespace {

constexpr int kWidthTwips = 5260;
constexpr int kHeightTwips = 5060;
constexpr int kFirstYear = kAnnualFirstListedYear;
// The moon picture's resting background: dark blue, RGB(0, 0, 128).
constexpr QRgb kPictureBlue = qRgb(0, 0, 128);

constexpr TextPair kTitle = {" Impression de tables de marées", " Printing of tide tables"};
constexpr TextPair kCommand1 = {"&Exécuter", "&Print"};
constexpr TextPair kCommand2 = {"&Annuler", "&Cancel"};
constexpr TextPair kHelp = {"Ai&de", "&Help"};
constexpr TextPair kLabel1 = {"Durée du calcul :", "Calculation duration :"};
constexpr TextPair kLabel3 = {"Début des calculs :", "Start date for calculation :"};

constexpr TextPair kTipCombo1 = {"Sélectionnez ici l'année de début des calculs",
                                 "Select here the year for calculation"};
constexpr TextPair kTipCombo2 = {"Sélectionnez ici le mois de début des calculs",
                                 "Select here the month for calculation"};
constexpr TextPair kTipCommand1 = {
    "Calculer et imprimer l'annuaire des marées pour la période sélectionnée",
    "Click here to start printing the tide table"};
constexpr TextPair kTipCommand2 = {
    "Annuler l'impression de l'annuaire des marées et revenir à l'écran principal",
    "Click here to cancel printing"};
constexpr TextPair kTipFrame = {"Sélectionnez ici la durée des calculs exprimée en mois civils",
                                "Select here the calculation duration expressed in months"};
constexpr TextPair kTipLabel1 = {"Durée du calcul en mois",
                                 "Calculation duration expressed in months"};
constexpr TextPair kTipLabel4 = {"Port où seront effectués les calculs", "Station selected"};
constexpr TextPair kTipLabel6 = {"Fuseau horaire", "Timezone"};

// The month phrases of the French turning message.
constexpr const char* kFrenchMonthPhrases[12] = {
    "de janvier ", "de février ", "de mars ",      "d'avril ",   "de mai ",      "de juin ",
    "de juillet ", "d'août ",     "de septembre ", "d'octobre ", "de novembre ", "de décembre "};

} // namespace

YearBookWindow::YearBookWindow(AppState& state, AnnualPrintState& run, WindowServices services,
                               PrinterBackend& printer, SetupSource setup,
                               MonthPagePrinter::Hooks hooks, QWidget* parent)
    : QDialog(parent), m_state(state), m_run(run), m_services(std::move(services)),
      m_printer(printer), m_setup(std::move(setup)), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("ImpressionAnnuaire"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

YearBookWindow::~YearBookWindow() = default;

void YearBookWindow::buildUi() {
    setFixedSize(twipsRect(0, 0, kWidthTwips, kHeightTwips).size());
    m_frames[0] = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 120, 5020, 1100));
    // Two lines for the longest port names.
    m_label4 = addLabel(m_frames[0], QStringLiteral("Label4"), twipsRect(120, 100, 4780, 540),
                        windowFont(8.25, true), Qt::AlignCenter);
    m_label4->setWordWrap(true);
    m_label6 = addLabel(m_frames[0], QStringLiteral("Label6"), twipsRect(120, 720, 4780, 285),
                        windowFont(8.25, true), Qt::AlignCenter);
    for (QLabel* bordered : {m_label4, m_label6}) {
        bordered->setFrameShape(QFrame::Box);
    }
    m_frames[1] = addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 1300, 5020, 900));
    m_label3 = addLabel(m_frames[1], QStringLiteral("Label3"), twipsRect(120, 100, 4780, 255));
    m_combo2 = addControl<QComboBox>(m_frames[1], QStringLiteral("Combo2"),
                                     twipsRect(120, 420, 2500, 315));
    m_combo1 = addControl<QComboBox>(m_frames[1], QStringLiteral("Combo1"),
                                     twipsRect(2700, 420, 2200, 315));
    m_frames[2] = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, 2280, 5020, 900));
    m_label1 = addLabel(m_frames[2], QStringLiteral("Label1"), twipsRect(120, 100, 2800, 255));
    m_label2 = addLabel(m_frames[2], QStringLiteral("Label2"), twipsRect(3000, 100, 1900, 255));
    m_hscroll1 = addScrollBar(m_frames[2], QStringLiteral("HScroll1"),
                              twipsRect(120, 480, 4780, 255), Qt::Horizontal);
    m_hscroll1->setRange(1, 12);
    m_hscroll1->setPageStep(1);
    m_frames[3] = addFrame(this, QStringLiteral("Frame4"), twipsRect(120, 3260, 5020, 900));
    m_picture2 = addLabel(m_frames[3], QStringLiteral("Picture2"), twipsRect(120, 90, 720, 720));
    m_picture2->setAlignment(Qt::AlignCenter);
    m_label5 = addLabel(m_frames[3], QStringLiteral("Label5"), twipsRect(960, 320, 3940, 255));
    m_label5->hide();
    m_command1 = addCommand(this, QStringLiteral("Command1"), twipsRect(120, 4400, 1600, 495));
    m_command2 = addCommand(this, QStringLiteral("Command2"), twipsRect(1830, 4400, 1600, 495));
    m_help = addCommand(this, QStringLiteral("CommandHelp"), twipsRect(3540, 4400, 1600, 495));
    for (int year = kFirstYear; year >= 1; --year) {
        m_combo1->addItem(annualYearEntry(year));
    }
    clearPicture();
}

void YearBookWindow::connectSignals() {
    connect(m_combo1, &QComboBox::currentIndexChanged, this, &YearBookWindow::startChanged);
    connect(m_combo2, &QComboBox::currentIndexChanged, this, &YearBookWindow::startChanged);
    connect(m_hscroll1, &QScrollBar::valueChanged, this, &YearBookWindow::monthCountChanged);
    connect(m_command1, &QPushButton::clicked, this, &YearBookWindow::printBook);
    connect(m_command2, &QPushButton::clicked, this, &YearBookWindow::reject);
    connect(m_help, &QPushButton::clicked, m_helpKey, &HelpKey::trigger);
}

void YearBookWindow::retranslate() {
    const Language language = m_state.language;
    setWindowTitle(kTitle.in(language));
    m_command1->setText(kCommand1.in(language));
    m_command2->setText(kCommand2.in(language));
    m_help->setText(kHelp.in(language));
    m_label1->setText(kLabel1.in(language));
    m_label3->setText(kLabel3.in(language));
    {
        const QSignalBlocker blocker(m_combo2);
        const int month = m_combo2->currentIndex();
        m_combo2->clear();
        for (int m = 1; m <= 12; ++m) {
            m_combo2->addItem(monthName(m, language));
        }
        m_combo2->setCurrentIndex(month);
    }
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_combo1, kTipCombo1);
    tip(m_combo2, kTipCombo2);
    tip(m_command1, kTipCommand1);
    tip(m_command2, kTipCommand2);
    tip(m_frames[2], kTipFrame);
    tip(m_label1, kTipLabel1);
    tip(m_label2, kTipLabel1);
    tip(m_label4, kTipLabel4);
    tip(m_label6, kTipLabel6);
    m_label2->setText(annualMonthsText(m_hscroll1->value(), language));
    applyColours();
}

void YearBookWindow::applyColours() {
    const ColourTable& c = m_state.colours;
    paintDialog(this, c);
    for (QWidget* w : {static_cast<QWidget*>(m_combo1), static_cast<QWidget*>(m_combo2),
                       static_cast<QWidget*>(m_label4), static_cast<QWidget*>(m_label6)}) {
        paintControl(w, toQColor(c[53]), toQColor(c[52]));
    }
}

void YearBookWindow::loadFromState() {
    WaitCursor wait;
    // The first day of the current month of the display zone.
    const SystemClockReading now = readComputerClock(m_services.clock);
    const float zone = m_state.activePort.port.displayZone;
    const CalendarState today =
        JulianDayToDate(now.WorkingJulianDay + (zone - now.ComputerZone) / 24.0);
    m_run.startDay = firstDayOfMonth(today.DateYear, today.DateMonth);
    m_run.monthCount = 1;
}

void YearBookWindow::activate() {
    retranslate();
    m_loading = true;
    const int index = m_state.activePortIndex();
    m_label4->setText(m_state.portList.isValidIndex(index)
                          ? QString::fromStdString(m_state.portList.at(index).name).trimmed()
                          : QString());
    m_label6->setText(annualZoneLabel(m_state.activePort.port.displayZone, m_state.language));
    const CalendarState start = JulianDayToDate(m_run.startDay);
    m_combo2->setCurrentIndex(start.DateMonth - 1);
    m_combo1->setCurrentIndex(kFirstYear - start.DateYear);
    m_hscroll1->setValue(std::clamp(m_run.monthCount, 1, 12));
    m_label2->setText(annualMonthsText(m_hscroll1->value(), m_state.language));
    m_loading = false;
}

void YearBookWindow::startChanged() {
    if (m_loading || m_combo1->currentIndex() < 0 || m_combo2->currentIndex() < 0) {
        return;
    }
    m_run.startDay =
        firstDayOfMonth(kFirstYear - m_combo1->currentIndex(), m_combo2->currentIndex() + 1);
}

void YearBookWindow::monthCountChanged(int value) {
    m_label2->setText(annualMonthsText(value, m_state.language));
    m_run.monthCount = value;
}

QString YearBookWindow::turnMessage(int month, int year, Language language) {
    month = std::clamp(month, 1, 12);
    if (language == Language::French) {
        return QStringLiteral("Veuillez retourner la liasse de feuilles après l'édition du mois ") +
               QString::fromUtf8(kFrenchMonthPhrases[month - 1]) + QString::number(year) +
               QStringLiteral(" et cliquez sur Ok afin de lancer l'impression des pages verso.");
    }
    return QStringLiteral("Please return the bundle of sheets after printing of ") +
           monthName(month, Language::English) + QLatin1Char(' ') + QString::number(year) +
           QStringLiteral(" tide tables and click Ok to print verso pages.");
}

void YearBookWindow::showProgress(const TideTablePage& page) {
    const Language language = m_state.language;
    m_label5->setText(monthName(page.month().month, language) + QLatin1Char(' ') +
                      QString::number(page.month().year));
    m_label5->show();
    // The Moon of the month's last day, as the page shows it.
    if (!page.moonCells().empty()) {
        const MoonCell& cell = page.moonCells().back();
        MoonAppearance moon;
        moon.illuminatedFraction = cell.illuminatedFraction;
        moon.brightLimbAngle = cell.brightLimbAngle;
        moon.moonAltitude = cell.moonAltitude;
        moon.moonAzimuth = cell.moonAzimuth;
        moon.latitude = cell.latitude;
        moon.skyEntry = cell.skyEntry;
        QPixmap picture(m_picture2->size());
        picture.fill(QColor(kPictureBlue));
        QPainter painter(&picture);
        paintMoon(painter, QRectF(QPointF(0.0, 0.0), QSizeF(picture.size())), moon,
                  m_state.colours);
        painter.end();
        m_picture2->setPixmap(picture);
    }
    m_picture2->repaint();
    m_label5->repaint();
}

void YearBookWindow::clearPicture() {
    QPixmap blank(m_picture2->size().expandedTo(QSize(1, 1)));
    blank.fill(QColor(kPictureBlue));
    m_picture2->setPixmap(blank);
    m_picture2->show();
    m_label5->hide();
}

void YearBookWindow::printBook() {
    if (!m_state.hasActivePort()) {
        return;
    }
    const PagePrintSetup setup = m_setup ? m_setup() : PagePrintSetup{};
    MonthPagePrinter printer(m_state, m_printer, m_services.messages, m_hooks);
    TideTablePageTexts texts;
    texts.language = m_state.language;
    texts.weekdayLanguage = m_state.language;
    const CalendarState start = JulianDayToDate(midnightOf(m_run.startDay));
    const std::vector<YearBookStep> steps = PlanYearBook(
        start.DateMonth, start.DateYear, std::clamp(m_run.monthCount, 1, 12), setup.manualDuplex);
    for (const YearBookStep& step : steps) {
        PagePrintOutcome outcome = PagePrintOutcome::Sent;
        switch (step.kind) {
        case YearBookStep::Kind::Page:
            outcome =
                printer.printMonth(firstDayOfMonth(step.year, step.month), setup, texts, kHelpTopic,
                                   [this](const TideTablePage& page) { showProgress(page); });
            break;
        case YearBookStep::Kind::TurnSheets: {
            m_label5->show();
            QApplication::beep();
            MessageRequest request;
            request.title = QStringLiteral("Zephrune 7.00");
            request.text = turnMessage(step.month, step.year, m_state.language);
            request.icon = MessageIcon::Exclamation;
            request.helpTopic = kHelpTopic;
            m_services.messages.show(request);
            repaint();
            break;
        }
        case YearBookStep::Kind::Dot:
            outcome = printer.printDot(setup, kHelpTopic);
            break;
        }
        if (outcome == PagePrintOutcome::NoTides) {
            clearPicture();
            emit calculationFailed();
            accept();
            return;
        }
        if (outcome != PagePrintOutcome::Sent) {
            break;
        }
    }
    accept();
}

void YearBookWindow::done(int result) {
    // However it closes, the window rests: the moon picture blue again, the progress hidden.
    clearPicture();
    QDialog::done(result);
}

} // namespace zephrune
