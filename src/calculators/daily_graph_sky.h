#pragma once

#include "data/colour_scheme.h"
#include "engine/astronomy.h"
#include "engine/calendar.h"
#include "engine/language.h"
#include "engine/moon_cell.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <array>
#include <span>

class QColor;
class QFrame;
class QLabel;

namespace zephrune {

// The texts the sky frame shows, trimmed of blanks at both ends.
struct DailySkyCaptions {
    QString sunrise;     // `Label15`
    QString sunset;      // `Label16`
    QString moonrise;    // `Label17`
    QString moonset;     // `Label18`
    QString moonTransit; // `Label6`
    QString moonAge;     // `Label4`
    QString moonPhase;   // `Label7`
};

// The Sun and the Moon of the daily graph's shown day, in the window's sky frame `Frame2`: the
// Moon as seen at its transit (`Picture2`), the transit time (`Label6`), the Moon's age (`Label4`)
// and phase (`Label7`), and the rise and set times of the Sun and the Moon (`Label15` ..
// `Label18`, captioned by `Label11` .. `Label14`), each time to the tenth of a minute in the
// display zone the sky is shown for, or the status abbreviation of a body that does not rise or
// set that day.
//
// Until the first `show` the Moon's picture is the sky with the Sun on the horizon and the texts
// are empty.
class DailyGraphSky : public QObject {
    Q_OBJECT
public:
    // Builds the controls inside `frame` (the window's `Frame2`, whose zone caption `Label21` is
    // the window's). `colours` is the program's table, read at each painting.
    DailyGraphSky(QFrame* frame, const ColourTable& colours);

    // The captions of the rise and set rows and of the transit and age, in `language`.
    void retranslate(Language language);
    // The window's background and text colours on every text of the frame.
    void applyColours(const QColor& window, const QColor& text);

    // Computes and shows the sky of `day` (a Julian day of a midnight of `zone`, hours east of
    // Greenwich) for `observer`, Delta T from `corrections` at that midnight.
    void show(double day, float zone, const Observer& observer,
              std::span<const TtCorrectionRecord> corrections, Language language);

    const MoonCell& moon() const { return m_moon; }
    DailySkyCaptions captions() const;
    // The Moon's picture as `Picture2` shows it, at `size` pixels.
    QImage renderMoon(QSize size) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ColourTable& m_colours;
    MoonCell m_moon;
    bool m_moonReady = false;

    QFrame* m_moonPicture = nullptr;         // `Picture2`
    QLabel* m_transitCaptionLabel = nullptr; // `Label5`
    QLabel* m_transitLabel = nullptr;        // `Label6`: the Moon's transit time
    QLabel* m_ageCaptionLabel = nullptr;     // `Label3`
    QLabel* m_moonAgeLabel = nullptr;        // `Label4`
    QLabel* m_moonPhaseLabel = nullptr;      // `Label7`
    // The rise and set rows, Sun rise, Sun set, Moon rise, Moon set: their captions (`Label11`
    // .. `Label14`) and times (`Label15` .. `Label18`).
    std::array<QLabel*, 4> m_riseSetCaptions{};
    std::array<QLabel*, 4> m_riseSetTimes{};
};

} // namespace zephrune
