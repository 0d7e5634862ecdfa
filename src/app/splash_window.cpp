#include "app/splash_window.h"

#include "engine/numeric.h"
#include "platform/help_topics.h"
#include "ui/run_after_event.h"
#include "ui/window_look.h"

#include "platform/message_service.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace zephrune {

namespace {

// The splash's drawing surface, twips: every place below is given on it, and the painting scales
// it to the window's size.
constexpr double kSurfaceWidth = 12000.0;
// Positions on the surface are scaled by the window size. On a 1200-pixel-wide window, sx is 0.1,
// so x 4200 lands at 420 pixels.
constexpr double kSurfaceHeight = 8580.0;

// Covers the splash and passes clicks to it.
class SplashPicture : public QWidget {
public:
    explicit SplashPicture(SplashWindow& splash) : QWidget(&splash), m_splash(splash) {
        setObjectName(QStringLiteral("Picture1"));
        // paint fills the whole widget with the background image, so Qt does not need to clear it
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_splash.paint(painter, size());
    }
    // A click does not finish at once; the finish is posted to run after the event.
    void mousePressEvent(QMouseEvent*) override { m_splash.finishAfterEvent(); }

private:
    SplashWindow& m_splash;
};

// The splash picture: a morning sky over the sea, the rising moon, a tide curve over the water
// and the beach in front.
void paintPicture(QPainter& painter, const QSize& size) {
    const double w = size.width();
    const double h = size.height();
    // The horizon is at 46% of the height and the top of the beach at 86%.
    const double horizon = h * 0.46;
    const double beach = h * 0.86;

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(186, 214, 240));
    sky.setColorAt(1.0, QColor(240, 236, 222));
    painter.fillRect(QRectF(0, 0, w, horizon), sky);

    QRadialGradient glow(QPointF(w * 0.78, horizon * 0.55), h * 0.16);
    glow.setColorAt(0.0, QColor(255, 252, 235));
    glow.setColorAt(0.45, QColor(250, 244, 214));
    glow.setColorAt(1.0, QColor(250, 244, 214, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(w * 0.78, horizon * 0.55), h * 0.16, h * 0.16);

    QLinearGradient sea(0, horizon, 0, beach);
    sea.setColorAt(0.0, QColor(96, 150, 196));
    sea.setColorAt(1.0, QColor(150, 196, 220));
    // The sea reaches 3% of the height below the beach. The wavy shore dips up to 1.2% of the
    // height below that line, so no gap appears between sea and sand.
    painter.fillRect(QRectF(0, horizon, w, beach - horizon + h * 0.03), sea);

    // Swell lines, thinner and closer towards the horizon.
    painter.setBrush(Qt::NoBrush);
    for (int line = 0; line < 9; ++line) {
        const double t = line / 8.0;
        const double y = horizon + (beach - horizon) * (0.08 + 0.9 * t * t);
        QPainterPath swell;
        const double amplitude = h * (0.002 + 0.006 * t);
        const double wavelength = w * (0.05 + 0.07 * t);
        for (int i = 0; i <= 200; ++i) {
            const double x = w * i / 200.0;
            // Adding the line index to the phase keeps the crests of neighbouring lines from
            // lining up.
            const QPointF point(x, y + amplitude * std::sin(kTwoPi * x / wavelength + line));
            if (i == 0) {
                swell.moveTo(point);
            } else {
                swell.lineTo(point);
            }
        }
        // Opacity rises from 70 to 150 towards the beach, and the pen is never thinner than one
        // pixel.
        painter.setPen(QPen(QColor(255, 255, 255, 70 + int(80 * t)), std::max(1.0, h * 0.002)));
        painter.drawPath(swell);
    }

    // The tide curve: two high and two low waters across the water.
    QPainterPath tide;
    const double mid = horizon + (beach - horizon) * 0.45;
    const double range = (beach - horizon) * 0.22;
    for (int i = 0; i <= 300; ++i) {
        const double x = w * i / 300.0;
        // The period is w / 1.93, so the width holds about 1.93 cycles, roughly two high and two
        // low waters; the 0.6 shifts the phase.
        const QPointF point(x, mid - range * std::cos(kTwoPi * x / (w / 1.93) + 0.6));
        if (i == 0) {
            tide.moveTo(point);
        } else {
            tide.lineTo(point);
        }
    }
    painter.setPen(
        QPen(QColor(255, 214, 90), std::max(2.0, h * 0.006), Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(tide);

    QLinearGradient sand(0, beach, 0, h);
    sand.setColorAt(0.0, QColor(236, 222, 190));
    sand.setColorAt(1.0, QColor(246, 238, 218));
    painter.setPen(Qt::NoPen);
    QPainterPath shore;
    shore.moveTo(0, beach);
    for (int i = 0; i <= 100; ++i) {
        const double x = w * i / 100.0;
        // The shoreline makes 1.5 sine periods across the width, with an amplitude of 1.2% of the
        // height.
        shore.lineTo(x, beach + h * 0.012 * std::sin(kTwoPi * x / w * 1.5));
    }
    shore.lineTo(w, h);
    shore.lineTo(0, h);
    shore.closeSubpath();
    painter.setBrush(sand);
    painter.drawPath(shore);
}

} // namespace

SplashWindow::SplashWindow(Language language, MessageService& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_language(language),
      m_messages(messages), m_finishing(new RunAfterEvent(this)) {
    // The steps run in this order: the widgets and timers must exist before they are connected and
    // placed.
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

void SplashWindow::buildUi() {
    setObjectName(QStringLiteral("Presentation"));
    setModal(true);
    m_splashPicture = new SplashPicture(*this);
    m_fadeTimer = new QTimer(this);
    m_fadeTimer->setObjectName(QStringLiteral("Timer2"));
    // The fade takes 185 ticks, from 70 to 255, so about 0.56 s at the nominal 3 ms.
    m_fadeTimer->setInterval(3);
    m_typingTimer = new QTimer(this);
    m_typingTimer->setObjectName(QStringLiteral("Timer3"));
    m_typingTimer->setInterval(1);
    m_pauseTimer = new QTimer(this);
    m_pauseTimer->setObjectName(QStringLiteral("Timer4"));
    m_pauseTimer->setInterval(4000);
    m_pauseTimer->setSingleShot(true);
}

void SplashWindow::connectSignals() {
    connect(m_fadeTimer, &QTimer::timeout, this, &SplashWindow::fadeStep);
    connect(m_typingTimer, &QTimer::timeout, this, &SplashWindow::typeStep);
    connect(m_pauseTimer, &QTimer::timeout, this, &SplashWindow::pauseElapsed);
}

void SplashWindow::retranslate() {
    // The picture carries no text of either language; the notice is worded when it is shown.
    update();
}

void SplashWindow::loadFromState() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // If there is no primary screen, a 1024 by 768 area is used.
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    setGeometry(area);
    m_splashPicture->setGeometry(0, 0, area.width(), area.height());
}

void SplashWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The picture is matched to the dialog on every show, because the geometry may have changed
    // since loadFromState.
    m_splashPicture->setGeometry(rect());
    // The animation starts only on the first show; later shows only resize the picture.
    if (!m_started) {
        start();
    }
}

void SplashWindow::start() {
    m_started = true;
    update();
    // The startup work runs synchronously before the fade. If it has already finished the splash,
    // the fade timer is not started.
    if (m_startupWork) {
        m_startupWork();
    }
    // Steps up to 70 paint the title blue as 0, so the fade starts from black.
    m_splashStep = 70;
    if (!m_finished) {
        m_fadeTimer->start();
    }
}

void SplashWindow::fadeStep() {
    if (m_finished || m_typing) {
        return;
    }
    ++m_splashStep;
    // At 255 the fade ends. The step is reset to 0 and counts typed characters from then on.
    if (m_splashStep >= 255) {
        m_fadeTimer->stop();
        m_splashStep = 0;
        m_typing = true;
        m_typingTimer->start();
    }
    m_splashPicture->update();
}

void SplashWindow::typeStep() {
    if (m_finished || !m_typing) {
        return;
    }
    ++m_splashStep;
    // The count is clamped to the line's length before the pause starts.
    if (m_splashStep >= copyrightText().size()) {
        m_splashStep = static_cast<int>(copyrightText().size());
        m_typingTimer->stop();
        m_pauseTimer->start();
    }
    m_splashPicture->update();
}

void SplashWindow::pauseElapsed() {
    if (!m_finished) {
        finish();
    }
}

void SplashWindow::finish() {
    // The pause, a key and a click can all reach this; only the first call acts.
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_fadeTimer->stop();
    m_typingTimer->stop();
    m_pauseTimer->stop();
    m_splashPicture->update();
    // repaint draws at once, so the full title and line are on screen before the printer check,
    // the beep and the notice.
    m_splashPicture->repaint();
    if (m_printerCheck) {
        m_printerCheck();
    }
    QApplication::beep();
    m_messages.show(dataNotice(m_language));
    accept();
}

// Builds the disclaimer message: an exclamation icon, an Ok button and the start help topic.
MessageRequest SplashWindow::dataNotice(Language language) {
    MessageRequest notice;
    notice.text = dataNoticeText(language);
    notice.icon = MessageIcon::Exclamation;
    notice.buttons = MessageButtons::Ok;
    notice.helpTopic = kHelpTopicStart;
    return notice;
}

void SplashWindow::finishAfterEvent() {
    // Posting lets finish run after the current input event returns, not inside it.
    m_finishing->post([this] { finish(); });
}

bool SplashWindow::finishPending() const {
    return m_finishing->pending();
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    // Every key is accepted and ends the splash, so no key reaches other widgets.
    event->accept();
    finishAfterEvent();
}

void SplashWindow::mousePressEvent(QMouseEvent*) {
    finishAfterEvent();
}

QString SplashWindow::titleText() {
    return QStringLiteral("ZEPHRUNE");
}

QString SplashWindow::copyrightText() {
    // The length of this line is where typing stops.
    return kProgramVersionTitle + QStringLiteral("  -  Copyright \u00A9 2024-2026 ") +
           kProgramTitle;
}

QString SplashWindow::dataNoticeText(Language language) {
    // Each language has four paragraphs, each indented by four spaces; they are joined with a
    // blank line between them.
    const char* const french[] = {
        "    Ce logiciel utilise des sources de données variées, dont l'exactitude ne peut être "
        "contrôlée. C'est pourquoi, il ne dispense pas d'avoir à bord des documents officiels "
        "telles que les tables de marée et les cartes marines éditées par le S.H.O.M.",
        "    A ce jour, les solutions FES 2004 ne sont pas considérées par leurs concepteurs comme "
        "suffisamment fiables pour être appliquées à la navigation. Par conséquent, ils "
        "n'assument aucune responsabilité pour les dommages découlant d'une quelconque "
        "utilisation de ces données.",
        "    En aucun cas, la navigation ne doit être basée sur les seules informations contenues "
        "dans ce programme.",
        "    L'accès à l'aide en ligne se fait en appuyant sur la touche F1."};
    const char* const english[] = {
        "    This software uses various data sources, whose reliability can not be controlled. "
        "Therefore, it does not exempt from having on board official documents such as the tide "
        "tables and charts published by state organizations like the S.H.O.M. (Service "
        "d'Hydrographie et d'Océanographie de la Marine) in France.",
        "    At this state of art, the FES 2004 Solutions are not considered by theirs designers "
        "as reliable enough for any use in navigation. Therefore they do not assume any "
        "liability for damages arising from any use of these data.",
        "    The author assumes no liability for damages arising from use of this software.",
        "    Strike the F1 key to access online help."};
    // Every language other than French gets the English paragraphs.
    const auto& paragraphs = language == Language::French ? french : english;
    QStringList texts;
    for (const char* paragraph : paragraphs) {
        texts.append(QString::fromUtf8(paragraph));
    }
    return texts.join(QStringLiteral("\n\n"));
}

void SplashWindow::setNight(bool night) {
    m_night = night;
    // An empty image differs from any size, so the next paint redraws and, at night, tints the
    // background again.
    m_background = QImage(); // drawn again
    update();
}

void SplashWindow::paint(QPainter& painter, const QSize& size) const {
    painter.save();
    // The picture is drawn once per size and kept: the animation steps only change the texts.
    // It is drawn at the resolution of the device painted on (two pixels a unit at 2x scaling).
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The picture is redrawn only when the size or pixel ratio changes. At 800 by 600 with ratio
    // 2, the image is 1600 by 1200 pixels with a device-independent size of 800 by 600.
    if (m_background.deviceIndependentSize() != QSizeF(size) ||
        m_background.devicePixelRatio() != ratio) {
        m_background = QImage(size * ratio, QImage::Format_RGB32);
        m_background.setDevicePixelRatio(ratio);
        QPainter backgroundPainter(&m_background);
        backgroundPainter.setRenderHint(QPainter::Antialiasing);
        paintPicture(backgroundPainter, size);
        backgroundPainter.end();
        if (m_night) {
            m_background = nightTinted(m_background).convertToFormat(QImage::Format_RGB32);
            // The ratio is set again on the tinted image, so drawImage still places it at the
            // widget's size.
            m_background.setDevicePixelRatio(ratio);
        }
    }
    painter.drawImage(QPoint(0, 0), m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const double sx = size.width() / kSurfaceWidth;
    const double sy = size.height() / kSurfaceHeight;
    // Font sizes follow the width: 36 points (title) and 16 points (copyright line) on the
    // surface's width of 12000 twips (15 twips to a pixel, 4/3 pixel to a point at 96 dpi).
    const auto scaledFont = [&](const QString& family, double points, bool italic) {
        const double scaledPoints = std::round(points * size.width() * 15.0 / kSurfaceWidth);
        QFont font(family);
        font.setPixelSize(std::max(1, int(std::lround(scaledPoints * 4.0 / 3.0))));
        font.setItalic(italic);
        return font;
    };
    const auto drawAt = [&](double x, double y, const QString& text, const QColor& colour) {
        painter.setPen(colour);
        const QFontMetricsF metrics(painter.font());
        // Positions mark the top of the text; adding the ascent turns that into the baseline
        // drawText expects.
        painter.drawText(QPointF(x * sx, y * sy + metrics.ascent()), text);
    };

    // Title: a black shadow under a blue title that brightens while it fades in.
    painter.setFont(scaledFont(QStringLiteral("Verdana"), 36, false));
    const bool fadeOver = m_finished || m_typing;
    // During the fade, step 160 gives blue 160. Once the fade is over or the splash has finished,
    // the title is full blue.
    const int blue = fadeOver ? 255 : (m_splashStep <= 70 ? 0 : m_splashStep);
    // The shadow sits 30 surface units right and 50 units below the title.
    drawAt(200, 1250, titleText(), Qt::black);
    drawAt(170, 1200, titleText(), tintedAtNight(m_night, QColor(0, 0, blue)));

    // Copyright line, typed in red over a black shadow.
    const QString line = copyrightText();
    // The whole line when finished, the typed count while typing, and nothing during the fade.
    const qsizetype shown = m_finished ? line.size() : (m_typing ? m_splashStep : 0);
    if (shown > 0) {
        painter.setFont(scaledFont(QStringLiteral("Arial"), 16, true));
        // The shadow is offset by 15 and 25 units from the red text.
        drawAt(4200, 8100, line.left(shown), Qt::black);
        drawAt(4185, 8075, line.left(shown), QColor(255, 0, 0));
    }
    painter.restore();
}

} // namespace zephrune
