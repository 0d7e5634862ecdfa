/*
 * A modal dialog for choosing a calendar day, shared by five picker kinds that differ in name,
 * help topic, height, a few layout details and tooltips. When the program shows it, it reads
 * m_instanceDate (a Julian day), keeps that day's time aside and works on m_selection, the same
 * day at midnight. The day buttons, the month list and the year box each rebuild m_selection and
 * lay out the month sheet again through chooseDay, chooseMonth and yearEdited. Programmatic fills
 * raise m_fillingControls so that those handlers ignore them. Confirming puts the saved time back
 * and writes m_instanceDate before accepting; cancelling leaves it unchanged.
 */
#include "calculators/calendar_picker.h"

#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/run_after_event.h"
#include "ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace zephrune {

namespace {

// Heading column k shows kWeekdays[k], so the first column of the sheet is headed Monday.
constexpr std::array<TextPair, 7> kWeekdays = {{
    {"Lundi", "Monday"},
    {"Mardi", "Tuesday"},
    {"Mercredi", "Wednesday"},
    {"Jeudi", "Thursday"},
    {"Vendredi", "Friday"},
    {"Samedi", "Saturday"},
    {"Dimanche", "Sunday"},
}};

constexpr TextPair kConfirm = {"&Ok", "&Ok"};
constexpr TextPair kCancel = {"&Annuler", "&Cancel"};
constexpr TextPair kJulian = {"Calendrier julien", "Julian calendar "};
constexpr TextPair kGregorian = {"Calendrier grégorien", "Gregorian calendar "};
constexpr TextPair kCurrentDate = {" Date actuelle : ", " Current date : "};
// The title is shared by both year refusals; refuseYearOutOfRange shows kYearRange and
// refuseYearZero shows kNoYearZero.
constexpr TextPair kInvalidDateTitle = {"FORMAT DE DATE INVALIDE!", "INVALID DATE FORMAT!"};
constexpr TextPair kYearRange = {"     L'année doit être comprise entre -4 700 et +4 700.",
                                 "     The year must be between -4 700 and 4 700."};
constexpr TextPair kNoYearZero = {"     L'année 0 n'existe pas dans le calendrier!",
                                  "     The year 0 does not exist in the calendar!"};

// One set of tooltips: day buttons, month list, year box, confirm, cancel, chosen date.
struct ToolTipSet {
    TextPair day;
    TextPair month;
    TextPair year;
    TextPair confirm;
    TextPair cancel;
    TextPair chosenDate;
};

// setCalendarToolTips picks a set from the kind, and for the sill picker from m_sillMode; the
// start set serves Hauteur, Mouillage and Courant.
constexpr ToolTipSet kStartToolTips = {
    {"Cliquez sur le jour de début du calcul", "Select the start day of calculation"},
    {"Sélectionnez ici le mois de début du calcul", "Select the start month of calculation"},
    {"Saisissez ici l'année de début du calcul", "Select the start year of calculation"},
    {"Valider la date de début du calcul", "Submit date"},
    {"Annuler le changement de date", "Cancel calculation"},
    {"Date de début des calculs", "Date of calculations"},
};
constexpr ToolTipSet kPredictionToolTips = {
    {"Cliquez sur le jour du calcul", "Select the day of prediction"},
    {"Sélectionnez ici le mois du calcul", "Select the month of prediction"},
    {"Saisissez ici l'année du calcul", "Select the year of prediction"},
    {"Valider la date", "Submit date"},
    {"Annuler le calcul en cours", "Cancel calculation"},
    {"Date des calculs", "Date of calculations"},
};
constexpr ToolTipSet kSillStartToolTips = {
    {"Cliquez sur le jour de début du calcul", "Select the start day of calculation"},
    {"Sélectionnez ici le mois de début du calcul", "Select the start month of calculation"},
    {"Saisissez ici l'année de début du calcul", "Enter the start year of calculation"},
    {"Valider la date de début du calcul", "Submit date"},
    {"Annuler le changement de date", "Cancel calculation"},
    {"Date de début des calculs", "Date of calculations"},
};
constexpr ToolTipSet kSillEndToolTips = {
    {"Cliquez sur le jour de fin du calcul", "Select the end day of calculation"},
    {"Sélectionnez ici le mois de fin du calcul", "Select the end month of calculation"},
    {"Saisissez ici l'année de fin du calcul", "Enter the end year of calculation"},
    {"Valider la date de fin du calcul", "Submit date"},
    {"Annuler le changement de date", "Cancel calculation"},
    {"Date de fin des calculs", "Date of calculations"},
};

// Per window: name, help topic, client height and the layout details that differ.
struct WindowTraits {
    const char* name;
    int helpTopic;
    int heightTwips;
    // Left edges in twips of the year box and the cancel command; yearBoxCentred chooses centred
    // rather than left-aligned year text.
    int yearBoxLeft;
    int cancelLeft;
    bool yearBoxCentred;
};

// Any value outside the five enumerators falls back to the Hauteur traits.
WindowTraits traitsOf(CalendarPickerKind kind) {
    switch (kind) {
    case CalendarPickerKind::Hauteur:
        return {"CalendrierHauteur", kHelpTopicWaterHeight, 3600, 5520, 4080, true};
    case CalendarPickerKind::Mouillage:
        return {"CalendrierMouillage", kHelpTopicAnchoring, 3600, 5520, 4080, true};
    case CalendarPickerKind::Seuil:
        return {"CalendrierSeuil", kHelpTopicSill, 3555, 5400, 4080, true};
    case CalendarPickerKind::PerpetuelHorloger:
        return {"CalendrierPerpetuelHorloger", kHelpTopicDailyGraph, 3555, 5520, 4080, true};
    case CalendarPickerKind::Courant:
        return {"CalendrierCourant", kHelpTopicTidalStreams, 3600, 5520, 3600, false};
    }
    return {"CalendrierHauteur", kHelpTopicWaterHeight, 3600, 5520, 4080, true};
}

// Every kind has this width; only the height varies, through traitsOf.
constexpr int kWindowWidthTwips = 7215;

// The number the year box holds: blanks ignored, then the leading number of the text (reading
// stops at the first character that cannot continue it), truncated toward zero; no number reads
// 0.
double readYearBox(const QString& text) {
    // For example, " 1 9 9 9" reads 1999 because the blanks are removed before the number is read.
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    compact.remove(QLatin1Char('\t'));
    return basicFix(basicVal(compact.toStdString()));
}

// A year as the year box shows it: astronomical year y <= 0 is the historical year y - 1.
QString historicalYear(int astronomicalYear) {
    // For example, astronomical 0 shows as -1 and astronomical -43 as -44; yearEdited applies the
    // reverse step.
    return QString::number(astronomicalYear <= 0 ? astronomicalYear - 1 : astronomicalYear);
}

// Every m_selection the handlers build goes through here, so it is always a day at midnight; only
// confirm puts the saved time back.
CalendarState atMidnight(CalendarState date) {
    date.DateHour = 0.0f;
    date.DateMinute = 0;
    date.DateSecond = 0;
    return date;
}

// The day buttons' style sheet selects on the "greyed" property, and Qt only applies such a
// selector again after the widget is re-polished.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// buildUi must run first, because connectSignals, applyColours and retranslate all use the widgets
// it creates. The January 2000 sheet lasts only until the first show lays out the instance month.
CalendarPicker::CalendarPicker(AppState& state, CalendarPickerKind kind, WindowServices services,
                               QWidget* parent)
    : QDialog(parent), m_state(state), m_kind(kind), m_services(services),
      m_yearRefusal(new RunAfterEvent(this)) {
    buildUi();
    connectSignals();
    applyColours();
    retranslate();
    m_sheet = LayOutMonth(1, 2000);
}

CalendarPicker::~CalendarPicker() = default;

// Static, so no picker instance is needed to get a kind's size.
QSize CalendarPicker::windowSize(CalendarPickerKind kind) {
    return QSize(twipsToPixels(kWindowWidthTwips), twipsToPixels(traitsOf(kind).heightTwips));
}

int CalendarPicker::helpTopic() const {
    return traitsOf(m_kind).helpTopic;
}

// ---- Building ----------------------------------------------------------------------------------

void CalendarPicker::buildUi() {
    const WindowTraits traits = traitsOf(m_kind);
    setObjectName(QString::fromLatin1(traits.name));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(windowSize(m_kind));
    setModal(true);
    new HelpKey(this, m_services.help, traits.helpTopic);
    // Every control carries its font itself, so that restyling a control never falls back to the
    // application's font.
    const QFont controlFont = windowFont(8.25);
    setFont(controlFont);
    const QFont fieldFont = windowFont(9.75, true);
    m_calendarLabel = new QLabel(this);
    m_calendarLabel->setObjectName(QStringLiteral("Label2"));
    m_calendarLabel->setGeometry(twipsRect(600, 300, 3015, 300));
    m_calendarLabel->setAlignment(Qt::AlignCenter);
    m_calendarLabel->setFont(fieldFont);

    m_monthBox = new QComboBox(this);
    m_monthBox->setObjectName(QStringLiteral("Combo1"));
    m_monthBox->setGeometry(twipsRect(3720, 240, 1575, 360));
    m_monthBox->setFont(fieldFont);
    m_monthBox->setEditable(false);
    m_monthBox->setMaxVisibleItems(12);

    m_yearField = new QLineEdit(this);
    m_yearField->setObjectName(QStringLiteral("Text2"));
    m_yearField->setGeometry(twipsRect(traits.yearBoxLeft, 240, 855, 360));
    m_yearField->setFont(fieldFont);
    m_yearField->setAlignment(traits.yearBoxCentred ? Qt::AlignCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
    // Through the filter the year box gets Enter-to-confirm, select-all on entry and its focus-out
    // checks.
    m_yearField->installEventFilter(this);

    for (int k = 0; k < 7; ++k) {
        auto* heading = new QLabel(this);
        heading->setObjectName(QStringLiteral("Label1(%1)").arg(k));
        heading->setGeometry(twipsRect(240 + 960 * k, 840, 975, 255));
        heading->setAlignment(Qt::AlignCenter);
        heading->setFont(controlFont);
        m_weekdayLabels[static_cast<std::size_t>(k)] = heading;
    }
    for (int i = 0; i < kSheetCells; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        // Seven columns 960 twips apart and rows 240 twips apart: cell 9 lies in column 2, row 1,
        // at x 2160 and y 1320 twips.
        button->setGeometry(twipsRect(240 + 960 * (i % 7), 1080 + 240 * (i / 7), 975, 255));
        button->setFont(controlFont);
        button->setProperty("greyed", false);
        // Through the filter the day buttons get Enter-to-confirm and arrow-key moves.
        button->installEventFilter(this);
        m_dayButtons[static_cast<std::size_t>(i)] = button;
    }

    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("Label3"));
    m_dateLabel->setGeometry(twipsRect(360, 2700, 6495, 255));
    m_dateLabel->setAlignment(Qt::AlignCenter);
    m_dateLabel->setFont(controlFont);

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("Command2"));
    m_okButton->setGeometry(twipsRect(840, 3120, 2295, 255));
    m_okButton->setFont(controlFont);

    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("Command3"));
    m_cancelButton->setGeometry(twipsRect(traits.cancelLeft, 3120, 2295, 255));
    m_cancelButton->setFont(controlFont);
}

void CalendarPicker::connectSignals() {
    for (int i = 0; i < kSheetCells; ++i) {
        connect(m_dayButtons[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            // The click is ignored while the year box reads no year; the box's own focus-out
            // raises the refusal.
            if (m_fillingControls || !yearBoxHoldsAYear()) {
                return;
            }
            chooseDay(i);
        });
    }
    // activated fires only on a user's choice. While the year box reads no year, the list returns
    // to the sheet's month so that it never shows a month that was not applied.
    connect(m_monthBox, &QComboBox::activated, this, [this](int index) {
        if (m_fillingControls) {
            return;
        }
        if (!yearBoxHoldsAYear()) {
            setMonthList(m_sheet.month);
            return;
        }
        chooseMonth(index);
    });
    // textChanged also fires on programmatic setText; setYearBox raises m_fillingControls so that
    // yearEdited ignores it.
    connect(m_yearField, &QLineEdit::textChanged, this, &CalendarPicker::yearEdited);
    connect(m_okButton, &QPushButton::clicked, this, &CalendarPicker::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &CalendarPicker::cancel);
}

void CalendarPicker::applyColours() {
    const ColourTable& colours = m_state.colours;
    const QColor window = toQColor(colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    const QColor field = toQColor(colours[ColourEntry::ResultBackground]);
    paintSurface(this, window, text);

    styleControl(m_calendarLabel, window, text);
    styleControl(m_monthBox, field, text);
    styleControl(m_yearField, field, text);
    for (QLabel* heading : m_weekdayLabels) {
        styleBorderedControl(heading, field, text, m_state.preferences.nightVision());
    }
    styleBorderedControl(m_dateLabel, field, text, m_state.preferences.nightVision());
    // The grid of the days and the days of the other months in the kit's greys, at night in the
    // scheme's reds.
    const bool night = m_state.preferences.nightVision();
    // The arguments fill the placeholders: %1 background, %2 text and focus border, %3 pressed
    // background (the window colour darkened with factor 115), %4 grid border, %5 the colour of
    // greyed days.
    for (QPushButton* button : m_dayButtons) {
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2;"
                                             " border: 1px solid %4; padding: 0px; }"
                                             "QPushButton[greyed=\"true\"] { color: %5; }"
                                             "QPushButton:pressed { background-color: %3; }"
                                             "QPushButton:focus { border: 1px solid %2; }")
                                  .arg(window.name(), text.name(), window.darker(115).name(),
                                       borderLineColour(window, text, night).name(),
                                       disabledCaptionColour(window, text, night).name()));
    }
    paintCommand(m_okButton, window, text, m_state.preferences.nightVision());
    paintCommand(m_cancelButton, window, text, m_state.preferences.nightVision());
}

// ---- Texts -------------------------------------------------------------------------------------

void CalendarPicker::retranslate() {
    // Tooltips come first because they depend only on the language, the kind and the sill mode.
    setCalendarToolTips();
    const Language language = m_state.language;
    {
        // Clearing and refilling the list moves its current index. The flag, saved and restored so
        // that nested fills keep it raised, keeps the handlers out. The previous index survives
        // the change of language, and an empty box (index -1) takes the sheet's month.
        const bool filling = m_fillingControls;
        m_fillingControls = true;
        const int index = m_monthBox->currentIndex();
        m_monthBox->clear();
        for (int month = 1; month <= 12; ++month) {
            m_monthBox->addItem(monthName(month, language));
        }
        m_monthBox->setCurrentIndex(index < 0 ? m_sheet.month - 1 : index);
        m_fillingControls = filling;
    }
    for (std::size_t k = 0; k < m_weekdayLabels.size(); ++k) {
        m_weekdayLabels[k]->setText(kWeekdays[k].in(language));
    }
    m_okButton->setText(kConfirm.in(language));
    m_cancelButton->setText(kCancel.in(language));
    // The chosen date and the caption are language-dependent texts, so they are rebuilt here as
    // well.
    showChosenDate();
    setWindowTitle(windowCaption());
}

void CalendarPicker::setCalendarToolTips() {
    // With tooltips turned off, every tooltip is cleared whatever the kind.
    if (!m_state.preferences.toolTipsOn) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_monthBox, m_yearField, m_okButton,
                                                          m_cancelButton, m_dateLabel}) {
            w->setToolTip(QString());
        }
        for (QPushButton* button : m_dayButtons) {
            button->setToolTip(QString());
        }
        return;
    }
    const ToolTipSet* set = &kStartToolTips;
    switch (m_kind) {
    case CalendarPickerKind::Hauteur:
    case CalendarPickerKind::Mouillage:
    case CalendarPickerKind::Courant:
        set = &kStartToolTips;
        break;
    case CalendarPickerKind::PerpetuelHorloger:
        set = &kPredictionToolTips;
        break;
    case CalendarPickerKind::Seuil:
        // In the Other mode the tooltips stay as they were.
        if (m_sillMode == SillCalendarMode::Other) {
            return;
        }
        set = m_sillMode == SillCalendarMode::DebutSeuil ? &kSillStartToolTips : &kSillEndToolTips;
        break;
    }
    const Language language = m_state.language;
    for (QPushButton* button : m_dayButtons) {
        button->setToolTip(set->day.in(language));
    }
    m_monthBox->setToolTip(set->month.in(language));
    m_yearField->setToolTip(set->year.in(language));
    m_okButton->setToolTip(set->confirm.in(language));
    m_cancelButton->setToolTip(set->cancel.in(language));
    m_dateLabel->setToolTip(set->chosenDate.in(language));
}

QString CalendarPicker::calendarInForce() const {
    // A Julian day below kGregorianStartJulianDay is labelled Julian and every later one
    // Gregorian.
    return (m_selection < kGregorianStartJulianDay ? kJulian : kGregorian).in(m_state.language);
}

QString CalendarPicker::windowCaption() const {
    // The caption shows m_instanceDate, the date the picker opened with, and not the selection in
    // progress.
    const DateTimeTexts texts = FormatDateTimeText(m_instanceDate, 0.0f, m_state.language);
    return kCurrentDate.in(m_state.language) + QString::fromStdString(texts.dateText);
}

void CalendarPicker::showChosenDate() {
    m_calendarLabel->setText(calendarInForce());
    const DateTimeTexts texts = FormatDateTimeText(m_selection, 0.0f, m_state.language);
    m_dateLabel->setText(QString::fromStdString(texts.dateText));
}

// ---- Showing -----------------------------------------------------------------------------------

void CalendarPicker::showEvent(QShowEvent* event) {
    // Only a show requested by the program resets the picker; a spontaneous show sent by the
    // window system keeps the selection in progress.
    if (!event->spontaneous()) {
        activateWindowStep();
    }
    QDialog::showEvent(event);
}

void CalendarPicker::activateWindowStep() {
    // The flag stays raised through the whole fill so that setting the list, the box and the sheet
    // reaches no handler; the flags left by the previous session are cleared.
    m_fillingControls = true;
    m_yearBoxLeaving = false;
    m_cancelledFromYearBox = false;
    m_closing = false;

    // The instance day at midnight; its time of day is put back on the chosen day.
    const CalendarState instance = JulianDayToDate(m_instanceDate);
    // These are put back onto the chosen day by confirm.
    m_savedHour = instance.DateHour;
    m_savedMinute = instance.DateMinute;
    m_savedSecond = instance.DateSecond;
    m_selection = DateToJulianDay(atMidnight(instance));

    retranslate();
    // The wait cursor is pushed and popped within this one call, so the override stack stays
    // balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setMonthList(instance.DateMonth);
    setYearBox(instance.DateYear);
    actualiseBoutons(instance.DateMonth, instance.DateYear);
    m_okButton->setFocus(Qt::OtherFocusReason);
    // CellOfDay reads the sheet that actualiseBoutons has just laid out, so the two calls must
    // stay in this order.
    markChosen(CellOfDay(m_sheet, instance.DateDay));
    showChosenDate();
    QApplication::restoreOverrideCursor();
    m_fillingControls = false;
}

// ---- Sheet -------------------------------------------------------------------------------------

void CalendarPicker::actualiseBoutons(int month, int year) {
    // Every later CellOfDay and DayOfCell reads this sheet.
    m_sheet = LayOutMonth(month, year);
    for (int i = 0; i < kSheetCells; ++i) {
        QPushButton* button = m_dayButtons[static_cast<std::size_t>(i)];
        const SheetCell& cell = m_sheet.cells[static_cast<std::size_t>(i)];
        button->setText(QString::number(cell.day));
        // A stored "greyed" equal to cell.enabled means the button shows the wrong state. Only
        // those buttons change and get re-polished; the others skip it.
        if (button->property("greyed").toBool() == cell.enabled) {
            button->setProperty("greyed", !cell.enabled);
            repolish(button);
        }
    }
}

// Only `cell` is bold, and -1 matches no cell, so it un-bolds every button. A font is set only
// where its weight has to change.
void CalendarPicker::markChosen(int cell) {
    for (int i = 0; i < kSheetCells; ++i) {
        QPushButton* button = m_dayButtons[static_cast<std::size_t>(i)];
        const bool chosen = i == cell;
        if (button->font().bold() != chosen) {
            QFont font = button->font();
            font.setBold(chosen);
            button->setFont(font);
        }
    }
}

void CalendarPicker::setMonthList(int month) {
    // The previous flag is restored rather than cleared, so a call made during a larger fill
    // leaves it raised.
    const bool filling = m_fillingControls;
    m_fillingControls = true;
    m_monthBox->setCurrentIndex(month - 1);
    m_fillingControls = filling;
}

void CalendarPicker::setYearBox(int astronomicalYear) {
    const bool filling = m_fillingControls;
    m_fillingControls = true;
    m_yearField->setText(historicalYear(astronomicalYear));
    m_fillingControls = filling;
}

bool CalendarPicker::yearBoxHoldsAYear() const {
    // Year 0, a blank box and text with no leading number all read 0 and so count as no year.
    return readYearBox(m_yearField->text()) != 0.0;
}

// ---- Handlers ----------------------------------------------------------------------------------

void CalendarPicker::chooseDay(int cell) {
    m_yearBoxLeaving = false;
    // The cell's day number replaces the selection's day. The round trip through a Julian day
    // gives the calendar date that lands on, and that date, `real`, drives the range check, the
    // month list and the sheet.
    CalendarState date = JulianDayToDate(m_selection);
    date.DateDay = DayOfCell(m_sheet, cell);
    const double chosen = DateToJulianDay(atMidnight(date));
    const CalendarState real = JulianDayToDate(chosen);
    // The beep is the only effect: the selection and the sheet stay unchanged.
    if (real.DateYear > kLastCalendarYear || real.DateYear < kFirstCalendarYear) {
        // A greyed day beyond 31 December 4700 or before 1 January 4700 BC.
        QApplication::beep();
        return;
    }
    setMonthList(real.DateMonth);
    m_selection = chosen;
    showChosenDate();
    markChosen(cell);
    // A day of the month on display keeps the current sheet.
    if (m_sheet.cells[static_cast<std::size_t>(cell)].enabled) {
        return;
    }
    // A greyed day of the neighbouring month: its sheet comes up. The year box follows when the
    // day lies in the neighbouring year, so that it always shows the year of the sheet.
    markChosen(-1);
    const int sheetYear = m_sheet.year;
    actualiseBoutons(real.DateMonth, real.DateYear);
    // sheetYear was read before actualiseBoutons replaced m_sheet.
    if (real.DateYear != sheetYear) {
        setYearBox(real.DateYear);
    }
    m_okButton->setFocus(Qt::OtherFocusReason);
    markChosen(CellOfDay(m_sheet, real.DateDay));
}

void CalendarPicker::chooseMonth(int index) {
    m_yearBoxLeaving = false;
    CalendarState date = JulianDayToDate(m_selection);
    // The list index starts at 0 and the month at 1. The round trip gives the month and year
    // actually reached. chooseDay then updates the list, the selection and the bold day within the
    // sheet just laid out.
    date.DateMonth = index + 1;
    const double moved = DateToJulianDay(atMidnight(date));
    const CalendarState real = JulianDayToDate(moved);
    m_selection = moved;
    actualiseBoutons(real.DateMonth, real.DateYear);
    chooseDay(CellOfDay(m_sheet, real.DateDay));
}

void CalendarPicker::yearEdited() {
    if (m_fillingControls) {
        return;
    }
    CalendarState date = JulianDayToDate(m_selection);
    const double typed = readYearBox(m_yearField->text());
    if (!yearInRange(typed)) {
        // Refused once the keystroke is handled: the box keeps what was typed until then.
        m_yearRefusal->post([this] { refuseYearOutOfRange(); });
        return;
    }
    // Historical numbering becomes astronomical: -44 becomes -43, and positive years stay as
    // typed.
    date.DateYear = static_cast<int>(typed < 0 ? typed + 1 : typed);
    const double moved = DateToJulianDay(atMidnight(date));
    m_selection = moved;
    const CalendarState real = JulianDayToDate(moved);
    setMonthList(real.DateMonth);
    // chooseMonth with the reached month lays out the sheet for the new year and marks the day
    // again.
    chooseMonth(real.DateMonth - 1);
}

bool CalendarPicker::eventFilter(QObject* watched, QEvent* event) {
    // Both the main Enter key and the keypad Enter count.
    const bool enterKey = event->type() == QEvent::KeyPress &&
                          (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (watched == m_yearField && enterKey) {
        // Enter in the year box confirms the date typed, as the confirm command does.
        confirm();
        // The key is consumed, so it goes no further once confirm has run.
        return true;
    }
    const auto day = std::find(m_dayButtons.begin(), m_dayButtons.end(), watched);
    if (day != m_dayButtons.end() && event->type() == QEvent::KeyPress) {
        const int cell = static_cast<int>(day - m_dayButtons.begin());
        if (enterKey) {
            // Enter on a day chooses it and confirms it.
            if (!m_fillingControls && yearBoxHoldsAYear()) {
                chooseDay(cell);
                confirm();
            }
            return true;
        }
        // The arrow keys move between the day buttons: a day left or right, a week up or down.
        int step = 0;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Right:
            step = 1;
            break;
        case Qt::Key_Up:
            step = -7;
            break;
        case Qt::Key_Down:
            step = 7;
            break;
        default:
            break;
        }
        if (step != 0) {
            // The index is linear: Left from column 0 goes to the last cell of the previous row. A
            // move past the first or last cell does nothing but still consumes the key; for
            // example, Up from cell 3 targets -4.
            const int target = cell + step;
            if (target >= 0 && target < kSheetCells) {
                m_dayButtons[static_cast<std::size_t>(target)]->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
    }
    if (watched == m_yearField) {
        if (event->type() == QEvent::FocusIn) {
            // Entering the year box selects its whole text (after a click has placed the cursor).
            postUnlessEnding(m_yearField, [box = m_yearField] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            yearBoxLeft(static_cast<QFocusEvent*>(event)->reason());
        }
    }
    // Every other event goes on to QDialog's usual handling.
    return QDialog::eventFilter(watched, event);
}

void CalendarPicker::yearBoxLeft(Qt::FocusReason reason) {
    // Leaving the window (another window activated, a popup) is not leaving the box.
    if (m_closing || !isVisible() || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason) {
        return;
    }
    m_yearBoxLeaving = true;
    // Qt moves the focus before the press reaches the button: a press on the cancel command that
    // takes the focus from the year box cancels without checking the year.
    if (reason == Qt::MouseFocusReason && QApplication::focusWidget() == m_cancelButton) {
        // m_yearBoxLeaving stays true only on this path.
        m_cancelledFromYearBox = true;
        // Whichever of this posted call and the button's own click runs first closes the dialog;
        // the other returns on m_closing.
        postUnlessEnding(this, [this] { cancel(); });
        return;
    }
    m_yearBoxLeaving = false;
    if (!yearBoxHoldsAYear()) {
        // Refused once the focus change is over, so that no message box opens in the middle of it.
        m_yearRefusal->post([this] { refuseYearZero(); });
    }
}

bool CalendarPicker::yearInRange(double typed) {
    // The year box writes the years in historical numbering: the calendar's first year, the
    // astronomical kFirstCalendarYear, is typed kFirstCalendarYear - 1. False for a text that is
    // no number.
    return typed >= kFirstCalendarYear - 1 && typed <= kLastCalendarYear;
}

void CalendarPicker::refuseYearOutOfRange() {
    // The check is repeated when the refusal runs, because by then the box may hold a valid year
    // or the dialog may be closing.
    if (m_closing || !isVisible() || yearInRange(readYearBox(m_yearField->text()))) {
        return;
    }
    QApplication::beep();
    MessageRequest request;
    request.title = kInvalidDateTitle.in(m_state.language);
    request.text = kYearRange.in(m_state.language);
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::Ok;
    m_services.messages.show(request);
    // The year held before the refused keystroke comes back, wholly selected.
    setYearBox(JulianDayToDate(m_selection).DateYear);
    m_yearField->selectAll();
}

void CalendarPicker::refuseYearZero() {
    if (m_closing || !isVisible() || yearBoxHoldsAYear()) {
        return;
    }
    QApplication::beep();
    MessageRequest request;
    request.title = kInvalidDateTitle.in(m_state.language);
    request.text = kNoYearZero.in(m_state.language);
    request.icon = MessageIcon::Critical;
    request.buttons = MessageButtons::Ok;
    m_services.messages.show(request);
    // A press that led out of the box stays without effect.
    m_monthBox->hidePopup();
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDown()) {
            button->setDown(false);
        }
    }
    // The focus returns to the box, so leaving it again with no year raises this refusal once
    // more.
    m_yearField->setFocus(Qt::OtherFocusReason);
}

void CalendarPicker::confirm() {
    // With no year nothing happens here; the refusal comes from the box's focus-out.
    if (m_closing || !yearBoxHoldsAYear()) {
        return;
    }
    m_yearBoxLeaving = false;
    CalendarState date = JulianDayToDate(m_selection);
    // Only the day changes: opened at 14:30 on 3 May, choosing 10 June gives 10 June at 14:30.
    date.DateHour = m_savedHour;
    date.DateMinute = m_savedMinute;
    date.DateSecond = m_savedSecond;
    const double chosen = DateToJulianDay(date);
    m_selection = chosen;
    m_instanceDate = chosen;
    // The flag is set before accepting, so focus-outs during closing are ignored and a second
    // confirm or cancel does nothing.
    m_closing = true;
    QDialog::accept();
}

void CalendarPicker::cancel() {
    if (m_closing) {
        return;
    }
    m_closing = true;
    // The focus moves only after m_closing is set, so the year box's resulting focus-out is
    // ignored by yearBoxLeft.
    m_okButton->setFocus(Qt::OtherFocusReason);
    QDialog::reject();
}

// Escape and the title-bar close both reach reject, and go through cancel so that they keep the
// same m_closing guard.
void CalendarPicker::reject() {
    cancel();
}

} // namespace zephrune
