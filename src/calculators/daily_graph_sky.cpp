/*
 * Builds the sky frame's Moon picture and labels, fills them from one day's ephemeris, and paints
 * the Moon itself. The constructor places every control in twips and routes the picture's paint
 * events to this object. `show` computes the ephemeris, writes the transit, age, phase and the
 * four rise and set times, then stores the Moon's state at its transit in `m_moon` and marks it
 * ready. `eventFilter` and `renderMoon` both paint from that stored state, falling back to the
 * horizon-sky colour until `show` has run once. `retranslate` and `applyColours` touch only
 * captions, styles and a repaint, so they may run before or after `show`.
 */
#include "calculators/daily_graph_sky.h"

#include "engine/ephemeris.h"
#include "engine/texts.h"
#include "ui/controls.h"
#include "ui/moon_picture.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QColor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace zephrune {

namespace {
namespace daily_graph_sky {

// The age and transit captions read the same in both languages.
constexpr TextPair kAgeCaption = {"Age", "Age"};
constexpr TextPair kTransitCaption = {"Culmination", "Culmination"};
// The captions of the rise and set rows, top to bottom.
constexpr std::array<TextPair, 4> kRiseSetCaptions = {{{"Lever du Soleil", "Sunrise"},
                                                       {"Coucher du Soleil", "Sunset"},
                                                       {"Lever de la Lune", "Moonrise"},
                                                       {"Coucher de la Lune", "Moonset"}}};

} // namespace daily_graph_sky
} // namespace

// Parenting to `frame` makes the frame delete this object; `m_colours` is a reference, so the
// colour table must outlive the frame.
DailyGraphSky::DailyGraphSky(QFrame* frame, const ColourTable& colours)
    : QObject(frame), m_colours(colours) {
    const QFont normal = windowFont(8.25);
    const QFont bold = windowFont(8.25, true);
    const QFont boldUnderlined = windowFont(8.25, true, true);

    m_moonPicture = new QFrame(frame);
    m_moonPicture->setObjectName(QStringLiteral("Picture2"));
    m_moonPicture->setGeometry(twipsRect(120, 720, 1575, 1455));
    // Paint events of the picture reach `eventFilter` below, which draws the Moon in place of the
    // frame's own painting.
    m_moonPicture->installEventFilter(this);

    // The number given to `addNumberedLabel` matches the header's label names (5 for `Label5`, the
    // transit caption); places are in twips, turned into pixels by `twipsRect`.
    m_transitCaptionLabel =
        addNumberedLabel(frame, 5, twipsRect(1800, 720, 1455, 255), boldUnderlined);
    m_transitLabel = addNumberedLabel(frame, 6, twipsRect(1800, 960, 1455, 255), normal);
    m_ageCaptionLabel =
        addNumberedLabel(frame, 3, twipsRect(1800, 1320, 1455, 255), boldUnderlined);
    m_moonAgeLabel = addNumberedLabel(frame, 4, twipsRect(1800, 1560, 1455, 255), normal);
    m_moonPhaseLabel = addNumberedLabel(frame, 7, twipsRect(1800, 1920, 1455, 255), bold);
    // The rise and set rows: Sun rise, Sun set, Moon rise, Moon set (Label11 .. Label14 beside
    // Label15 .. Label18).
    for (std::size_t row = 0; row < m_riseSetCaptions.size(); ++row) {
        const int line = static_cast<int>(row);
        // Rows step 220 twips down from 2260: row 0 sits at 2260 and row 3 at 2920; labels are 255
        // tall, so neighbouring rows overlap by 35 twips.
        const int y = 2260 + 220 * line;
        m_riseSetCaptions[row] =
            addNumberedLabel(frame, 11 + line, twipsRect(120, y, 1695, 255), bold);
        m_riseSetTimes[row] =
            addNumberedLabel(frame, 15 + line, twipsRect(1920, y, 1455, 255), normal);
    }
}

// Only the fixed captions change here; the transit, age, phase and rise and set texts keep the
// language `show` formatted them in until the next `show`.
void DailyGraphSky::retranslate(Language language) {
    m_ageCaptionLabel->setText(daily_graph_sky::kAgeCaption.in(language));
    m_transitCaptionLabel->setText(daily_graph_sky::kTransitCaption.in(language));
    for (std::size_t row = 0; row < m_riseSetCaptions.size(); ++row) {
        m_riseSetCaptions[row]->setText(daily_graph_sky::kRiseSetCaptions[row].in(language));
    }
}

// The Moon picture does not use `window` or `text`; it is repainted so it reads the colour table
// again.
void DailyGraphSky::applyColours(const QColor& window, const QColor& text) {
    for (QLabel* label : {m_transitCaptionLabel, m_transitLabel, m_ageCaptionLabel, m_moonAgeLabel,
                          m_moonPhaseLabel}) {
        styleControl(label, window, text);
    }
    for (std::size_t row = 0; row < m_riseSetCaptions.size(); ++row) {
        styleControl(m_riseSetCaptions[row], window, text);
        styleControl(m_riseSetTimes[row], window, text);
    }
    m_moonPicture->update();
}

void DailyGraphSky::show(double day, float zone, const Observer& observer,
                         std::span<const TtCorrectionRecord> corrections, Language language) {
    // The Delta T found for this day is reused below for the Sun, the Moon and the illumination,
    // so every figure of the frame rests on the same value.
    const DailyEphemeris ephemeris = ComputeDailyEphemeris(day, zone, observer, corrections);
    const double deltaT = ephemeris.deltaT.DeltaTMinutes;

    m_transitLabel->setText(
        QString::fromStdString(FormatTimeTenthsText(ephemeris.MoonTransitTime, language)));
    m_moonAgeLabel->setText(
        QString::fromStdString(FormatMoonAgeText(ephemeris.age.MoonAge, language)));
    m_moonPhaseLabel->setText(
        QString::fromStdString(MoonPhaseName(ephemeris.age.CurrentMoonPhase, language)));

    const auto sun =
        RiseSetTexts(CelestialBody::Sun, FindSunRiseSet(day, zone, deltaT, observer), language);
    const auto moon = RiseSetTexts(CelestialBody::Moon,
                                   FindMoonRiseSet(day, zone, zone, deltaT, observer), language);
    // Each rise and set result holds the rise first and the set second, matching the fixed row
    // order Sun rise, Sun set, Moon rise, Moon set.
    m_riseSetTimes[0]->setText(QString::fromStdString(sun[0]));
    m_riseSetTimes[1]->setText(QString::fromStdString(sun[1]));
    m_riseSetTimes[2]->setText(QString::fromStdString(moon[0]));
    m_riseSetTimes[3]->setText(QString::fromStdString(moon[1]));

    // The Moon as seen at its transit, under the sky of that instant.
    const double universal = ephemeris.MoonTransitTime - zone / 24.0;
    // `universal` moves the zone-time transit back by `zone` hours, e.g. a transit at day fraction
    // 0.75 in zone +2 becomes 0.75 − 2/24 ≈ 0.6667.
    const SunPosition sunNow = ComputeSunPosition(universal, deltaT, observer);
    const MoonIllumination illumination = ComputeMoonIllumination(universal, deltaT, observer);
    m_moon.illuminatedFraction = illumination.IlluminatedFraction;
    m_moon.brightLimbAngle = illumination.BrightLimbAngle;
    m_moon.moonAltitude = illumination.moon.BodyAltitude;
    m_moon.moonAzimuth = illumination.moon.BodyAzimuth;
    m_moon.latitude = observer.ObserverLatitude;
    // The Sun's altitude and semi-diameter at the Moon's transit choose the sky class, which sets
    // the background the Moon is drawn on.
    m_moon.sky = SkyClassOfSun(sunNow.BodyAltitude, sunNow.SemiDiameter);
    // The flag is raised only after every field of `m_moon` is set, since both painting paths draw
    // `m_moon` only when it is true.
    m_moonReady = true;
    m_moonPicture->update();
}

// The texts are read back from the labels, so they are exactly what the last `show` wrote, empty
// before any `show`.
DailySkyCaptions DailyGraphSky::captions() const {
    DailySkyCaptions shown;
    shown.sunrise = m_riseSetTimes[0]->text().trimmed();
    shown.sunset = m_riseSetTimes[1]->text().trimmed();
    shown.moonrise = m_riseSetTimes[2]->text().trimmed();
    shown.moonset = m_riseSetTimes[3]->text().trimmed();
    shown.moonTransit = m_transitLabel->text().trimmed();
    shown.moonAge = m_moonAgeLabel->text().trimmed();
    shown.moonPhase = m_moonPhaseLabel->text().trimmed();
    return shown;
}

QImage DailyGraphSky::renderMoon(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    // The fill matches the unready picture of `eventFilter`, so an image rendered before `show`
    // looks like the frame.
    image.fill(toQColor(m_colours[ColourEntry::SkySunOnHorizon]));
    if (m_moonReady) {
        QPainter painter(&image);
        paintMoon(painter, QRectF(QPointF(0, 0), QSizeF(size)), m_moon, m_colours);
    }
    return image;
}

// Returning true after painting keeps the frame from drawing over the Moon; every other event goes
// on to the default handling.
bool DailyGraphSky::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_moonPicture && event->type() == QEvent::Paint) {
        QPainter painter(m_moonPicture);
        if (m_moonReady) {
            paintMoon(painter, QRectF(m_moonPicture->rect()), m_moon, m_colours);
        } else {
            painter.fillRect(m_moonPicture->rect(),
                             toQColor(m_colours[ColourEntry::SkySunOnHorizon]));
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zephrune
