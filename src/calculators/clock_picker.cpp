/*
 * A modal picker of the start date and time of calculations, in three kinds (water height,
 * anchoring, tidal stream maps); each kind has its own caption, help topic and calendar kind. Two
 * scroll bars set the hour and minute on the day of a running date, and each move recomputes that
 * date and redraws the date and time labels and a painted dial with a shadowed face and hands. The
 * other-date command opens a calendar picker, created once and then reused, which changes the day
 * while keeping the bars' time. Validate stores the running date as the start date;
 * pickStreamStart runs the tidal stream kind and returns clock.startIn(zone) when it is accepted.
 */
#include "calculators/clock_picker.h"

#include "data/app_state.h"
#include "engine/calendar.h"
#include "engine/numeric.h"
#include "engine/texts.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "ui/controls.h"
#include "ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {
namespace clock_picker {

// The dial, `Picture1`, in twips.
constexpr double kDialTwips = 2775.0;
// The shadows lie this far right of and below what casts them, in twips.
constexpr double kShadowOffset = 30.0;

// Each caption and tooltip is a pair, French first and English second, picked with in(language).
constexpr TextPair kValidate = {"&Valider", "&Validate "};
constexpr TextPair kCancel = {"&Annuler", "&Cancel"};
constexpr TextPair kOtherDate = {"Autre &date", "&Other date"};
constexpr TextPair kHours = {"Heures :", "Hours :"};
constexpr TextPair kMinutes = {"Minutes :", "Minutes :"};
constexpr TextPair kValidateTip = {"Valider le changement de date de début des calculs",
                                   "Validate the change of start date and time of calculations"};
constexpr TextPair kCancelTip = {"Annuler le changement de date de début des calculs",
                                 "Cancel the change of start date and time of calculations"};
constexpr TextPair kOtherDateTip = {"Modifier la date de début des calculs",
                                    "Change the start date of calculations"};

// The settings that differ between the three kinds; traitsOf looks them up whenever they are
// needed instead of storing them.
struct WindowTraits {
    const char* name;
    TextPair caption;
    int helpTopic;
    CalendarPickerKind calendar;
    bool narrowDateRow; // `HorlogeCourant`: the other-date command beside a shorter date label
};

// There is one entry per ClockPickerKind, and narrowDateRow is true only for Courant.
WindowTraits traitsOf(ClockPickerKind kind) {
    switch (kind) {
    case ClockPickerKind::Hauteur:
        return {"HorlogeHauteur",
                {" Hauteur d'eau : date et heure du début des calculs",
                 " Water height : Start date and time of calculations"},
                kHelpTopicWaterHeight,
                CalendarPickerKind::Hauteur,
                false};
    case ClockPickerKind::Mouillage:
        return {"HorlogeMouillage",
                {" Problème de mouillage : date et heure du début des calculs",
                 " Anchoring, Beaching : Start date and time of calculations"},
                kHelpTopicAnchoring,
                CalendarPickerKind::Mouillage,
                false};
    case ClockPickerKind::Courant:
        return {"HorlogeCourant",
                {"  Cartes de courant, heure de début de l'affichage",
                 " Tidal Stream Maps : Start date and time of calculations"},
                kHelpTopicTidalStreams,
                CalendarPickerKind::Courant,
                true};
    }
    // Reached only for a value outside the enumeration, which then gets the water height settings.
    return traitsOf(ClockPickerKind::Hauteur);
}

// The whole minutes of the day of a Julian day, seconds dropped. A Julian day near 2.5 million
// carries about 40 microseconds, so an instant on a whole minute is read with a margin of
// 0.6 milliseconds.
int wholeMinuteOfDay(double julianDay) {
    // Example: a fraction of 0.5 day gives 720 minutes, 12:00. The 1e-5 margin lifts a value such
    // as 719.99999 to 720 before the floor, and the clamp keeps the result within 0..1439.
    const double minutes = (julianDay - midnightOf(julianDay)) * 1440.0;
    return std::clamp(static_cast<int>(std::floor(minutes + 1e-5)), 0, 1439);
}

// The point at fraction f of the dial's radius at angle a (0 up, clockwise), in pixels, with an
// offset in twips.
QPointF dialPoint(double fraction, double angle, double offsetTwips = 0.0) {
    // x grows with sin and y shrinks with cos, so angle 0 points up and pi/2 points right.
    // Fraction 1 at angle 0 gives (1387.5, 0) twips before the offset is added and the result is
    // divided into pixels.
    const double half = kDialTwips / 2.0;
    const double x = half + fraction * half * std::sin(angle) + offsetTwips;
    const double y = half - fraction * half * std::cos(angle) + offsetTwips;
    return QPointF(x / kTwipsPerPixel, y / kTwipsPerPixel);
}

// The hour numerals and the top-left corner of their text on the face, in twips.
struct Numeral {
    const char* text;
    int x;
    int y;
};
constexpr std::array<Numeral, 12> kNumerals = {{
    {"12", 1240, 40},
    {"1", 1920, 190},
    {"2", 2350, 610},
    {"3", 2510, 1260},
    {"4", 2330, 1860},
    {"5", 1930, 2310},
    {"6", 1340, 2460},
    {"7", 705, 2310},
    {"8", 280, 1860},
    {"9", 135, 1260},
    {"10", 170, 610},
    {"11", 570, 190},
}};

// Dots, ticks and numerals in one colour, offset in twips.
void drawFace(QPainter& painter, const QColor& colour, double offsetTwips) {
    painter.setPen(QPen(colour, 1.0));
    painter.setBrush(colour);
    // The twelve hour dots sit at 0.75 of the radius, between the inner (0.73) and outer (0.77)
    // ends of the minute ticks.
    const double dotRadius = 30.0 / kTwipsPerPixel;
    for (int k = 0; k < 12; ++k) {
        painter.drawEllipse(dialPoint(0.75, k * kPi / 6.0, offsetTwips), dotRadius, dotRadius);
    }
    // There are sixty ticks, one every pi/30, that is 6 degrees.
    for (int k = 0; k < 60; ++k) {
        const double angle = k * kPi / 30.0;
        painter.drawLine(dialPoint(0.77, angle, offsetTwips), dialPoint(0.73, angle, offsetTwips));
    }
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(11.0);
    font.setBold(true);
    painter.setFont(font);
    for (const Numeral& numeral : kNumerals) {
        // The face's numerals sit 30 twips up and left of their shadows.
        const double x = (numeral.x + offsetTwips) / kTwipsPerPixel;
        const double y = (numeral.y + offsetTwips) / kTwipsPerPixel;
        // Each numeral's 60 x 40 pixel box is anchored at its top-left corner; the text is not
        // centred on its dot.
        painter.drawText(QRectF(x, y, 60.0, 40.0), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromLatin1(numeral.text));
    }
}

// The dial `Picture1`: paints what its window draws; takes no mouse or keyboard input.
class ClockDial : public QWidget {
public:
    // Mouse events pass through and focus is refused, so the bars keep all input. The opaque-paint
    // attribute holds because paintEvent fills every pixel.
    ClockDial(const ClockPicker& owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
        setObjectName(QStringLiteral("Picture1"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // A box wider than the face (the window widened for its title) shows the face in its middle,
    // on the dial's colour from edge to edge.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The whole widget is filled first, then shifted by half the extra width so that the
        // square face (side = height) sits in the middle. For example, width 200 and height 185
        // translate by 7, since integer division rounds 15/2 down.
        painter.fillRect(rect(), m_owner.dialColour());
        painter.translate((width() - height()) / 2, 0);
        m_owner.paint(painter);
    }

private:
    const ClockPicker& m_owner;
};

// Single and page steps of 1, with tracking on, make each click or drag move one hour or one
// minute and emit valueChanged at once, so the dial follows the drag.
QScrollBar* addBar(QWidget* parent, const char* name, const QRect& place, int maximum) {
    QScrollBar* bar = addScrollBar(parent, QString::fromLatin1(name), place, Qt::Horizontal);
    bar->setRange(0, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setTracking(true);
    return bar;
}

} // namespace clock_picker
} // namespace

ClockPicker::ClockPicker(AppState& state, ClockPickerKind kind, double startDate, float zone,
                         WindowServices services, QWidget* parent)
    : QDialog(parent), m_state(state), m_kind(kind), m_services(services), m_startDate(startDate),
      m_zone(zone),
      m_runCalendar([this](CalendarPicker& calendar) { return m_services.run(calendar); }) {
    // Loading: the dial colours, the running date (the start date without its seconds) and the
    // bars set from it.
    ColourTable& colours = m_state.colours;
    // The three clock colours are written into the shared colour table on every construction: the
    // dial is red under night vision and dark blue otherwise. paint reads them back from the
    // table.
    colours[ColourEntry::ClockShadow] = rgb(0, 0, 20);
    colours[ColourEntry::ClockHands] = rgb(255, 255, 0);
    colours[ColourEntry::ClockDial] =
        m_state.preferences.nightVision() ? rgb(180, 0, 0) : rgb(0, 0, 100);
    // The running date is the shown start cut to whole minutes. For example, a start at 09:41:50
    // gives minuteOfDay 581, so the hour bar shows 9 and the minute bar 41.
    const double shown = MinuteWithinCalendar(startDate);
    const int minuteOfDay = clock_picker::wholeMinuteOfDay(shown);
    m_runningDate = midnightOf(shown) + minuteOfDay / 1440.0;

    buildUi();
    // The bars are set before connectSignals runs and while m_loading is set, so setting them
    // cannot rewrite m_runningDate.
    m_loading = true;
    m_hourBar->setValue(minuteOfDay / 60);
    m_minuteBar->setValue(minuteOfDay % 60);
    m_loading = false;
    connectSignals();
    applyColours();
    // retranslate fits the width to the title and draws the labels and hands, so it needs the
    // widgets that buildUi creates.
    retranslate();
}

ClockPicker::~ClockPicker() = default;

QSize ClockPicker::windowSize() {
    return QSize(twipsToPixels(6480), twipsToPixels(2760));
}

int ClockPicker::helpTopic() const {
    return clock_picker::traitsOf(m_kind).helpTopic;
}

int ClockPicker::hour() const {
    return m_hourBar->value();
}

int ClockPicker::minute() const {
    return m_minuteBar->value();
}

// ---- Building ----------------------------------------------------------------------------------

void ClockPicker::buildUi() {
    const clock_picker::WindowTraits traits = clock_picker::traitsOf(m_kind);
    setObjectName(QString::fromLatin1(traits.name));
    // A fixed-size dialog with only a title and a close box; fitToTitle may later widen it with
    // setFixedWidth.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(windowSize());
    setModal(true);
    new HelpKey(this, m_services.help, traits.helpTopic);
    // Every control carries its font itself, so that restyling a control never falls back to the
    // application's font.
    const QFont controlFont = windowFont(8.25);
    const QFont barLabelFont = windowFont(8.25, true, true);
    setFont(controlFont);

    m_dialPicture = new clock_picker::ClockDial(*this, this);
    m_dialPicture->setGeometry(twipsRect(0, 0, 2775, 2775));

    m_timeFrame = new QFrame(this);
    m_timeFrame->setObjectName(QStringLiteral("Frame2"));
    // Frame2 starts 95 twips above the window's top edge, so its top border lies outside the
    // window.
    m_timeFrame->setGeometry(twipsRect(2760, -95, 3735, 2380));
    m_hoursLabel = addLabel(m_timeFrame, "Label1", twipsRect(120, 360, 1815, 255));
    m_hoursLabel->setFont(barLabelFont);
    // The hour bar runs 0..23 and the minute bar 0..59.
    m_hourBar = clock_picker::addBar(m_timeFrame, "HScroll1", twipsRect(120, 600, 3495, 135), 23);
    m_minutesLabel = addLabel(m_timeFrame, "Label2", twipsRect(120, 840, 1095, 255));
    m_minutesLabel->setFont(barLabelFont);
    m_minuteBar =
        clock_picker::addBar(m_timeFrame, "HScroll2", twipsRect(120, 1080, 3495, 135), 59);
    // For Courant, the date label is narrowed to 2175 twips and moved down to 1560, so the
    // other-date command fits beside it at x 2400. The other kinds stack the date, the time and
    // the command at full width.
    m_dateLabel = addLabel(m_timeFrame, "Label3",
                           traits.narrowDateRow ? twipsRect(120, 1560, 2175, 255)
                                                : twipsRect(120, 1320, 3495, 255));
    m_timeLabel = addLabel(m_timeFrame, "Label4",
                           traits.narrowDateRow ? twipsRect(120, 1920, 3495, 255)
                                                : twipsRect(120, 1680, 3495, 255));
    m_otherDateButton = addCommand(m_timeFrame, "Command4",
                                   traits.narrowDateRow ? twipsRect(2400, 1540, 1215, 300)
                                                        : twipsRect(120, 2005, 3495, 300));
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_dateLabel, m_timeLabel, m_otherDateButton}) {
        w->setFont(controlFont);
    }

    m_commandFrame = new QFrame(this);
    m_commandFrame->setObjectName(QStringLiteral("Frame1"));
    m_commandFrame->setGeometry(twipsRect(2760, 2160, 3735, 615));
    m_commandFrame->lower(); // the other-date command reaches below the top of the lower frame
    m_cancelButton = addCommand(m_commandFrame, "Command2", twipsRect(240, 240, 1455, 255));
    m_okButton = addCommand(m_commandFrame, "Command1", twipsRect(1920, 240, 1575, 255));
    m_cancelButton->setFont(controlFont);
    m_okButton->setFont(controlFont);

    // Tab moves through hour, minute, other date, cancel and OK; the dial takes no focus.
    setTabOrder(m_hourBar, m_minuteBar);
    setTabOrder(m_minuteBar, m_otherDateButton);
    setTabOrder(m_otherDateButton, m_cancelButton);
    setTabOrder(m_cancelButton, m_okButton);
}

void ClockPicker::connectSignals() {
    connect(m_hourBar, &QScrollBar::valueChanged, this, &ClockPicker::barMoved);
    connect(m_minuteBar, &QScrollBar::valueChanged, this, &ClockPicker::barMoved);
    connect(m_otherDateButton, &QPushButton::clicked, this, &ClockPicker::otherDate);
    connect(m_okButton, &QPushButton::clicked, this, &ClockPicker::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &ClockPicker::reject);
}

void ClockPicker::applyColours() {
    const ColourTable& colours = m_state.colours;
    const QColor window = toQColor(colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    const QColor field = toQColor(colours[ColourEntry::FieldBackground]);
    paintSurface(this, window, text);
    // The frames' borders light grey by day, at night the scheme's greyed red.
    const QColor border = m_state.preferences.nightVision() ? borderLineColour(window, text, true)
                                                            : QColor(0xa0, 0xa0, 0xa0);
    for (QFrame* frame : {m_commandFrame, m_timeFrame}) {
        // The rule targets the frame by its object name, so it does not cascade to the labels and
        // bars inside.
        frame->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 1px solid %3; }")
                                 .arg(frame->objectName(), window.name(), border.name()));
    }
    styleControl(m_hoursLabel, window, text);
    styleControl(m_minutesLabel, window, text);
    styleBorderedControl(m_dateLabel, field, text, m_state.preferences.nightVision());
    styleBorderedControl(m_timeLabel, field, text, m_state.preferences.nightVision());
    for (QPushButton* command : {m_okButton, m_cancelButton, m_otherDateButton}) {
        paintCommand(command, window, text, m_state.preferences.nightVision());
    }
}

// ---- Texts -------------------------------------------------------------------------------------

QString ClockPicker::zoneText(float displayZone, Language language) {
    return (language == Language::French ? QStringLiteral(" Minutes  ") : QStringLiteral("  ")) +
           zoneCaption(displayZone, language);
}

void ClockPicker::retranslate() {
    const Language language = m_state.language;
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_okButton, clock_picker::kValidateTip);
    tip(m_cancelButton, clock_picker::kCancelTip);
    tip(m_otherDateButton, clock_picker::kOtherDateTip);
    setWindowTitle((clock_picker::traitsOf(m_kind).caption).in(language));
    // The title is set before fitToTitle because the fitted width depends on the title text.
    fitToTitle();
    m_okButton->setText(clock_picker::kValidate.in(language));
    m_cancelButton->setText(clock_picker::kCancel.in(language));
    m_otherDateButton->setText(clock_picker::kOtherDate.in(language));
    m_hoursLabel->setText(clock_picker::kHours.in(language));
    m_minutesLabel->setText(clock_picker::kMinutes.in(language));
    // Ending with a redraw means a language change also reformats the date and time labels.
    drawClockHands();
}

void ClockPicker::fitToTitle() {
    // The window widens for its title (titleBarWidth); the width it gains goes to the dial, which
    // keeps its face in the middle of its ground, and the frames keep their size at the right
    // edge: no strip of bare window shows beside the face or the frames.
    const int base = windowSize().width();
    // Example: a base of 432 pixels and a title needing 470 give extra 38, so the dial widens by
    // 38 and both frames shift right by 38. A title narrower than the base gives extra 0.
    const int extra = std::max(base, titleBarWidth(*this)) - base;
    m_dialPicture->setGeometry(twipsRect(0, 0, 2775, 2775).adjusted(0, 0, extra, 0));
    m_timeFrame->setGeometry(twipsRect(2760, -95, 3735, 2380).translated(extra, 0));
    m_commandFrame->setGeometry(twipsRect(2760, 2160, 3735, 615).translated(extra, 0));
    setFixedWidth(base + extra);
}

// ---- Dial --------------------------------------------------------------------------------------

QColor ClockPicker::dialColour() const {
    return toQColor(m_state.colours[ColourEntry::ClockDial]);
}

void ClockPicker::paint(QPainter& painter) const {
    const ColourTable& colours = m_state.colours;
    const QColor shadow = toQColor(colours[ColourEntry::ClockShadow]);
    const QColor dial = toQColor(colours[ColourEntry::ClockDial]);
    const QColor hands = toQColor(colours[ColourEntry::ClockHands]);
    // Everything is drawn in dial coordinates, with a side of kDialTwips converted to pixels;
    // ClockDial's translate places this square in the widget.
    const double side = clock_picker::kDialTwips / kTwipsPerPixel;
    const QPointF centre(side / 2.0, side / 2.0);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The face is drawn twice: first in the shadow colour, offset 30 twips down and right, then in
    // the hand colour with no offset, on top of it.
    painter.fillRect(QRectF(0.0, 0.0, side, side), dial);
    clock_picker::drawFace(painter, shadow, clock_picker::kShadowOffset);
    clock_picker::drawFace(painter, hands, 0.0);

    // The hands are drawn on a clean disc inside the ticks.
    const double discRadius = 0.7 * side / 2.0;
    painter.setPen(QPen(dial, 1.0));
    painter.setBrush(dial);
    painter.drawEllipse(centre, discRadius, discRadius);

    // The hour hand moves with the minutes: 9:30 gives (9 + 0.5) * pi/6 = 4.974 rad, between 9 and
    // 10. The minute hand moves in whole-minute steps of pi/30.
    const double hourAngle = (hour() + minute() / 60.0) * kPi / 6.0;
    const double minuteAngle = minute() * kPi / 30.0;
    const QPointF shadowCentre =
        centre + QPointF(clock_picker::kShadowOffset, clock_picker::kShadowOffset) / kTwipsPerPixel;
    // Shadows are drawn first so the hands cover them: the hour hand is 3 px wide and reaches 0.4
    // of the radius, the minute hand 2 px and 0.6.
    painter.setPen(QPen(shadow, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(shadowCentre,
                     clock_picker::dialPoint(0.4, hourAngle, clock_picker::kShadowOffset));
    painter.setPen(QPen(shadow, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(shadowCentre,
                     clock_picker::dialPoint(0.6, minuteAngle, clock_picker::kShadowOffset));
    painter.setPen(QPen(hands, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, clock_picker::dialPoint(0.4, hourAngle));
    painter.setPen(QPen(hands, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, clock_picker::dialPoint(0.6, minuteAngle));
    // restore undoes the antialiasing, pens and brush, so the caller's painter keeps its own
    // state.
    painter.restore();
}

void ClockPicker::drawClockHands() {
    // The shown time is rebuilt from the bars, so the labels match the bars even when
    // m_runningDate's time has not been updated yet.
    const double shown = midnightOf(m_runningDate) + hour() / 24.0 + minute() / 1440.0;
    const Language language = m_state.language;
    // Only the date text of FormatDateTimeText is used; the time comes from FormatTimeText and the
    // zone from displayZone.
    const DateTimeTexts texts = FormatDateTimeText(shown, 0.0f, language);
    // The longest dates ("Wednesday September, 30 2026") take a smaller type in the atlas clock's
    // shorter box, so that they show whole.
    setFittedText(m_dateLabel, QString::fromStdString(texts.dateText), 8.25);
    setFittedText(m_timeLabel,
                  QString::fromStdString(FormatTimeText(shown, language)) +
                      zoneText(displayZone(), language),
                  8.25);
    // update schedules a repaint of the dial, whose paint reads hour() and minute() afresh.
    m_dialPicture->update();
}

// ---- Handlers ----------------------------------------------------------------------------------

void ClockPicker::barMoved() {
    // Ignored while the constructor sets the bars.
    if (m_loading) {
        return;
    }
    // Keeps the running date's day and replaces its time with the bars' values. For example, hour
    // 14 and minute 30 add 14/24 + 30/1440 = 0.6042 day to midnight.
    m_runningDate = midnightOf(m_runningDate) + hour() / 24.0 + minute() / 1440.0;
    drawClockHands();
}

void ClockPicker::otherDate() {
    // The calendar is created once, parented to this window; later calls only reset its date.
    if (m_calendar == nullptr) {
        m_calendar =
            new CalendarPicker(m_state, clock_picker::traitsOf(m_kind).calendar, m_services, this);
    }
    m_calendar->setInstanceDate(m_runningDate);
    // The calendar runs through the services' run; any result other than Accepted leaves the
    // running date as it was.
    if (m_runCalendar(*m_calendar) == QDialog::Accepted) {
        // The chosen day at the time of the bars.
        m_runningDate = midnightOf(m_calendar->instanceDate()) + hour() / 24.0 + minute() / 1440.0;
    }
    // retranslate runs on both outcomes and refreshes the labels and the dial.
    retranslate();
}

void ClockPicker::confirm() {
    // The time is recomputed from the bars before it is stored, so the start date always carries
    // the shown hour and minute in whole minutes.
    m_runningDate = midnightOf(m_runningDate) + hour() / 24.0 + minute() / 1440.0;
    m_startDate = m_runningDate;
    QDialog::accept();
}

void ClockPicker::reject() {
    QDialog::reject();
}

void ClockPicker::showEvent(QShowEvent* event) {
    // Only non-spontaneous shows refresh the texts, not those the window system sends on its own
    // (such as restoring a minimised window); this picks up language or tooltip changes made while
    // the window was hidden.
    if (!event->spontaneous()) {
        retranslate();
    }
    QDialog::showEvent(event);
}

std::optional<double> pickStreamStart(AppState& state, const WindowServices& services, double start,
                                      float zone, QWidget* owner) {
    // The picker lives on the stack for this single run.
    ClockPicker clock(state, ClockPickerKind::Courant, start, zone, services, owner);
    // Any result other than acceptance gives no value.
    if (services.run(clock) != QDialog::Accepted) {
        return std::nullopt;
    }
    return clock.startIn(zone);
}

} // namespace zephrune
