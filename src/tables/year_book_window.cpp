/*
 * A modal dialog that prints a run of month tide-table pages as a year book. Construction lays out
 * the controls in twips, wires the signals, translates the texts, follows the program's port and
 * zone, then sets the run to the current month and a count of 1. The run state is held by
 * reference: the MonthRange writes chosen starts and counts straight into it, and `activate` shows
 * them again at each showing. `printBook` asks PlanYearBook for the steps (pages, sheet turns,
 * dots) and drives MonthPagePrinter through them, showing each page's last Moon as progress. While
 * it runs, following the program stops; `done` resets the picture however the dialog closes.
 */
#include "tables/year_book_window.h"

#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/texts.h"
#include "engine/year_book_plan.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "tables/annual_print_choice.h"
#include "tables/tide_table_page.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/month_range.h"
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
#include <QScopedValueRollback>

#include <algorithm>

namespace zephrune {

namespace {
namespace year_book_window {

// The dialog's fixed size in twips, turned into pixels by twipsRect.
constexpr int kWidthTwips = 5260;
constexpr int kHeightTwips = 5060;
// The moon picture's resting background: dark blue, RGB(0, 0, 128).
constexpr QRgb kPictureBlue = qRgb(0, 0, 128);
// The same, tinted red at night.
QColor pictureGround(bool night) {
    const QColor blue(kPictureBlue);
    return tintedAtNight(night, blue);
}

constexpr TextPair kTitle = {" Impression de tables de marées", " Printing of tide tables"};
constexpr TextPair kPrint = {"&Exécuter", "&Print"};
constexpr TextPair kCancel = {"&Annuler", "&Cancel"};
constexpr TextPair kHelp = {"Ai&de", "&Help"};
constexpr TextPair kCountCaption = {"Durée du calcul :", "Calculation duration :"};
constexpr TextPair kStartCaption = {"Début des calculs :", "Start date for calculation :"};

constexpr TextPair kTipYearBox = {"Sélectionnez ici l'année de début des calculs",
                                  "Select here the year for calculation"};
constexpr TextPair kTipMonthBox = {"Sélectionnez ici le mois de début des calculs",
                                   "Select here the month for calculation"};
constexpr TextPair kTipPrint = {
    "Calculer et imprimer l'annuaire des marées pour la période sélectionnée",
    "Click here to start printing the tide table"};
constexpr TextPair kTipCancel = {
    "Annuler l'impression de l'annuaire des marées et revenir à l'écran principal",
    "Click here to cancel printing"};
constexpr TextPair kTipCountFrame = {
    "Sélectionnez ici la durée des calculs exprimée en mois civils",
    "Select here the calculation duration expressed in months"};
constexpr TextPair kTipCount = {"Durée du calcul en mois",
                                "Calculation duration expressed in months"};
constexpr TextPair kTipPort = {"Port où seront effectués les calculs", "Station selected"};
constexpr TextPair kTipZone = {"Fuseau horaire", "Timezone"};

// The month phrases of the French turning message.
constexpr const char* kFrenchMonthPhrases[12] = {
    "de janvier ", "de février ", "de mars ",      "d'avril ",   "de mai ",      "de juin ",
    "de juillet ", "d'août ",     "de septembre ", "d'octobre ", "de novembre ", "de décembre "};

} // namespace year_book_window
} // namespace

YearBookWindow::YearBookWindow(AppState& state, AnnualPrintState& run, WindowServices services,
                               PrinterBackend& printer, SetupSource setup,
                               MonthPagePrinter::Hooks hooks, QWidget* parent)
    : QDialog(parent), m_state(state), m_run(run), m_services(std::move(services)),
      m_printer(printer), m_setup(std::move(setup)), m_hooks(std::move(hooks)),
      m_follower(state, *this, &YearBookWindow::followProgram) {
    setObjectName(QStringLiteral("ImpressionAnnuaire"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_helpKey = new HelpKey(this, m_services.help, kHelpTopic);
    // Order matters: the widgets must exist before they are connected and translated, and
    // `loadFromState` reads `m_shown.zone()`, which `follow` fills first.
    buildUi();
    connectSignals();
    retranslate();
    m_follower.follow();
    loadFromState();
}

YearBookWindow::~YearBookWindow() = default;

void YearBookWindow::buildUi() {
    setFixedSize(
        twipsRect(0, 0, year_book_window::kWidthTwips, year_book_window::kHeightTwips).size());
    m_portFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 120, 5020, 1100));
    // Two lines for the longest port names.
    m_portLabel = addLabel(m_portFrame, QStringLiteral("Label4"), twipsRect(120, 100, 4780, 540),
                           windowFont(8.25, true), Qt::AlignCenter);
    m_portLabel->setWordWrap(true);
    m_zoneLabel = addLabel(m_portFrame, QStringLiteral("Label6"), twipsRect(120, 720, 4780, 285),
                           windowFont(8.25, true), Qt::AlignCenter);
    for (QLabel* bordered : {m_portLabel, m_zoneLabel}) {
        bordered->setFrameShape(QFrame::Box);
    }
    m_startFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 1300, 5020, 900));
    m_startCaptionLabel =
        addLabel(m_startFrame, QStringLiteral("Label3"), twipsRect(120, 100, 4780, 255));
    // One MonthRange owns the start lists and the count; its signals write into the run.
    m_range = new MonthRange(m_state, this);
    m_range->addStartLists(m_startFrame, twipsRect(120, 420, 2500, 315),
                           twipsRect(2700, 420, 2200, 315));
    m_countFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, 2280, 5020, 900));
    m_countCaptionLabel =
        addLabel(m_countFrame, QStringLiteral("Label1"), twipsRect(120, 100, 2800, 255));
    m_range->addCount(m_countFrame, twipsRect(3000, 100, 1900, 255),
                      twipsRect(120, 480, 4780, 255));
    m_progressFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(120, 3260, 5020, 900));
    m_moonPicture =
        addLabel(m_progressFrame, QStringLiteral("Picture2"), twipsRect(120, 90, 720, 720));
    m_moonPicture->setAlignment(Qt::AlignCenter);
    m_progressLabel =
        addLabel(m_progressFrame, QStringLiteral("Label5"), twipsRect(960, 320, 3940, 255));
    m_progressLabel->hide();
    m_printButton = addCommand(this, QStringLiteral("Command1"), twipsRect(120, 4400, 1600, 495));
    m_cancelButton = addCommand(this, QStringLiteral("Command2"), twipsRect(1830, 4400, 1600, 495));
    m_helpButton =
        addCommand(this, QStringLiteral("CommandHelp"), twipsRect(3540, 4400, 1600, 495));
    // At the end of the build, the picture already shows its background and the progress label is
    // hidden before any run.
    clearPicture();
}

void YearBookWindow::connectSignals() {
    connect(m_range, &MonthRange::startChosen, this,
            [this](int year, int month) { m_run.startDay = firstDayOfMonth(year, month); });
    connect(m_range, &MonthRange::countChosen, this,
            [this](int count) { m_run.monthCount = count; });
    connect(m_printButton, &QPushButton::clicked, this, &YearBookWindow::printBook);
    // Cancel goes through `done`, like every other way of closing.
    connect(m_cancelButton, &QPushButton::clicked, this, &YearBookWindow::reject);
    connect(m_helpButton, &QPushButton::clicked, m_helpKey, &HelpKey::trigger);
}

void YearBookWindow::retranslate() {
    const Language language = m_state.language;
    setWindowTitle(year_book_window::kTitle.in(language));
    m_printButton->setText(year_book_window::kPrint.in(language));
    m_cancelButton->setText(year_book_window::kCancel.in(language));
    m_helpButton->setText(year_book_window::kHelp.in(language));
    m_countCaptionLabel->setText(year_book_window::kCountCaption.in(language));
    m_startCaptionLabel->setText(year_book_window::kStartCaption.in(language));
    m_range->retranslate();
    // Tips are set in the window's language, and only when the preferences turn them on.
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_range->yearBox(), year_book_window::kTipYearBox);
    tip(m_range->monthBox(), year_book_window::kTipMonthBox);
    tip(m_printButton, year_book_window::kTipPrint);
    tip(m_cancelButton, year_book_window::kTipCancel);
    tip(m_countFrame, year_book_window::kTipCountFrame);
    tip(m_countCaptionLabel, year_book_window::kTipCount);
    tip(m_range->countLabel(), year_book_window::kTipCount);
    tip(m_portLabel, year_book_window::kTipPort);
    tip(m_zoneLabel, year_book_window::kTipZone);
    // Colours are reapplied on each translation, so a changed scheme or night mode shows at the
    // next showing.
    applyColours();
}

void YearBookWindow::applyColours() {
    const ColourTable& c = m_state.colours;
    paintDialog(this, c);
    for (QWidget* w :
         {static_cast<QWidget*>(m_range->yearBox()), static_cast<QWidget*>(m_range->monthBox()),
          static_cast<QWidget*>(m_portLabel), static_cast<QWidget*>(m_zoneLabel)}) {
        paintControl(w, toQColor(c[ColourEntry::FieldBackground]), toQColor(c[ColourEntry::Text]));
    }
}

void YearBookWindow::loadFromState() {
    // The wait cursor shows while the clock is read.
    WaitCursor wait;
    // The first day of the current month of the display zone.
    m_run.startDay = firstDayOfMonthNow(m_services.clock, m_shown.zone());
    // Each construction starts a new run at one month.
    m_run.monthCount = 1;
}

void YearBookWindow::activate() {
    retranslate();
    m_follower.follow();
    // The range lists show the run as the last choice left it, including changes made from the
    // picture window's shared state.
    const CalendarState start = JulianDayToDate(m_run.startDay);
    m_range->showRange(start.DateYear, start.DateMonth, m_run.monthCount);
}

void YearBookWindow::followProgram(const FollowStep& step) {
    // During a run the labels stay on the port the book started with.
    if (m_printing) {
        return;
    }
    m_shown.follow(step);
    m_portLabel->setText(annualPortLabel(m_shown, m_state));
    m_zoneLabel->setText(annualZoneLabel(m_shown.zone(), m_state.language));
}

QString YearBookWindow::turnMessage(int month, int year, Language language) {
    // Out-of-range months are clamped: 0 gives January's text, 13 gives December's.
    month = std::clamp(month, 1, 12);
    if (language == Language::French) {
        // French builds the sentence from the phrase table and YearText; English uses monthHeading
        // instead.
        return QStringLiteral("Veuillez retourner la liasse de feuilles après l'édition du mois ") +
               QString::fromUtf8(year_book_window::kFrenchMonthPhrases[month - 1]) +
               QString::fromStdString(YearText(year, Language::French)) +
               QStringLiteral(" et cliquez sur Ok afin de lancer l'impression des pages verso.");
    }
    return QStringLiteral("Please return the bundle of sheets after printing of ") +
           monthHeading(month, year, Language::English) +
           QStringLiteral(" tide tables and click Ok to print verso pages.");
}

void YearBookWindow::showProgress(const TideTablePage& page) {
    const Language language = m_state.language;
    m_progressLabel->setText(monthHeading(page.month().month, page.month().year, language));
    m_progressLabel->show();
    // The Moon of the month's last day, as the page shows it.
    if (!page.moonCells().empty()) {
        const MoonCell& moon = page.moonCells().back();
        // The pixmap takes the label's size, is filled with the resting ground, then the Moon is
        // painted over all of it.
        QPixmap picture(m_moonPicture->size());
        picture.fill(year_book_window::pictureGround(m_state.preferences.nightVision()));
        QPainter painter(&picture);
        paintMoon(painter, QRectF(QPointF(0.0, 0.0), QSizeF(picture.size())), moon,
                  m_state.colours);
        painter.end();
        m_moonPicture->setPixmap(picture);
    }
    // Repaints now, as the run does not return to the event loop between pages.
    m_moonPicture->repaint();
    m_progressLabel->repaint();
}

void YearBookWindow::clearPicture() {
    // expandedTo keeps the pixmap at least 1 × 1 even if the label has no size yet.
    QPixmap blank(m_moonPicture->size().expandedTo(QSize(1, 1)));
    blank.fill(year_book_window::pictureGround(m_state.preferences.nightVision()));
    m_moonPicture->setPixmap(blank);
    m_moonPicture->show();
    m_progressLabel->hide();
}

void YearBookWindow::printBook() {
    // Without a port nothing is printed; a second call during a run returns at once.
    if (!m_shown.hasPort() || m_printing) {
        return;
    }
    // The window follows nothing until the run ends.
    const QScopedValueRollback<bool> running(m_printing, true);
    const ShownInputs& shown = m_shown;
    // Without a set-up source the default PagePrintSetup is used.
    const PagePrintSetup setup = m_setup ? m_setup() : PagePrintSetup{};
    MonthPagePrinter printer(m_state, m_printer, m_services.messages, m_hooks);
    TideTablePageTexts texts;
    texts.language = m_state.language;
    texts.weekdayLanguage = m_state.language;
    const CalendarState start = JulianDayToDate(midnightOf(m_run.startDay));
    // The months asked for that lie within the calendar: none after December 4700.
    const int months =
        MonthsWithinCalendar(start.DateYear, start.DateMonth, std::clamp(m_run.monthCount, 1, 12));
    const std::vector<YearBookStep> steps =
        PlanYearBook(start.DateMonth, start.DateYear, months, setup.manualDuplex);
    for (const YearBookStep& step : steps) {
        // The jobs do not return to the event loop: the end's requests are taken between them.
        // Once the end is asked nothing more is printed, and the end does not wait for the book:
        // a bundle the end answered for was turned by nobody.
        if (takeEndRequests()) {
            return;
        }
        // Starts as Sent, so a sheet turn that shows its message lets the loop go on.
        PagePrintOutcome outcome = PagePrintOutcome::Sent;
        switch (step.kind) {
        case YearBookStep::Kind::Page:
            outcome = printer.printMonth(shown, firstDayOfMonth(step.year, step.month), setup,
                                         texts, kHelpTopic,
                                         [this](const TideTablePage& page) { showProgress(page); });
            break;
        case YearBookStep::Kind::TurnSheets: {
            // Sheets are turned only once the printer printed them: a queue stopped, refusing,
            // or one that did not print a page it took is told instead, and the book stops.
            if (!printer.queuePrintedWhatItTook(setup, kHelpTopic)) {
                // This break leaves only the switch; the Failed outcome then ends the loop below.
                outcome = PagePrintOutcome::Failed;
                break;
            }
            // Checked again before the message, after the queue was asked.
            if (takeEndRequests()) {
                return;
            }
            m_progressLabel->show();
            QApplication::beep();
            MessageRequest request;
            request.title = kProgramVersionTitle;
            request.text = turnMessage(step.month, step.year, m_state.language);
            request.icon = MessageIcon::Exclamation;
            request.helpTopic = kHelpTopic;
            m_services.messages.show(request);
            // Redraws the window after the message closes.
            repaint();
            break;
        }
        case YearBookStep::Kind::Dot:
            outcome = printer.printDot(setup, kHelpTopic);
            break;
        }
        // A page whose last day has no tides clears the picture, tells the calculation windows to
        // close, and closes this window.
        if (outcome == PagePrintOutcome::NoTides) {
            clearPicture();
            emit calculationFailed();
            accept();
            return;
        }
        // Any outcome other than Sent ends the book; the window is still accepted below.
        if (outcome != PagePrintOutcome::Sent) {
            break;
        }
    }
    // Accepted also after a stop, so `done` always resets the picture.
    accept();
}

void YearBookWindow::done(int result) {
    // However it closes, the window rests: the moon picture blue again, the progress hidden.
    clearPicture();
    QDialog::done(result);
}

} // namespace zephrune
