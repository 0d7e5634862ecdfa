/*
 * Builds the frameless first-start language window: a title band, one prompt in each language, and
 * two tool buttons whose icons are drawn speech bubbles. The constructor builds the widgets,
 * connects the buttons, sets the fixed texts and places the window, in that order, since each
 * later step uses the widgets the first one made. A button press stores its language and accepts
 * the dialog. setNight can repaint the ground, band and bubbles afterwards, redrawing the icons
 * because their colours are painted into the pixmaps.
 */
#include "app/language_window.h"

#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/twips.h"
#include "ui/window_look.h"
#include "ui/window_place.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

namespace zephrune {

namespace {

// The picture of a language button: a speech bubble in `colour` with the language's two letters.
QPixmap bubblePicture(const QString& letters, const QColor& colour,
                      const QColor& lettersColour = Qt::white) {
    // The picture is drawn at twice the device pixels, 60 by 40 for a 30 by 20 picture, so the
    // bubble stays sharp on scaled screens. All coordinates below are in the 30 by 20 logical
    // units.
    const qreal ratio = 2.0;
    QPixmap picture(QSize(30, 20) * ratio);
    picture.setDevicePixelRatio(ratio);
    // The transparent fill lets the button's ground show around the rounded corners and beside the
    // tail.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1, 1, 28, 14), 4, 4);
    QPainterPath tail;
    // The tail starts inside the bubble's bottom edge at y 14, drops to y 19 and returns at x 12.
    // Uniting it with the bubble gives one outline with no seam where the two overlap.
    tail.moveTo(7, 14);
    tail.lineTo(6, 19);
    tail.lineTo(12, 14);
    tail.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(bubble.united(tail));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(lettersColour);
    // The letters are centred in the bubble's rectangle only, so the tail does not pull them down.
    painter.drawText(QRectF(1, 1, 28, 14), Qt::AlignCenter, letters);
    return picture;
}

QFont languageWindowFont(qreal points, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

LanguageWindow::LanguageWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

void LanguageWindow::buildUi() {
    setObjectName(QStringLiteral("Language"));
    setModal(true);
    setFixedSize(twipsRect(0, 0, 4680, 3090).size());
    setAutoFillBackground(true);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("Label2"));
    m_titleLabel->setGeometry(twipsRect(0, 0, 4695, 255));
    m_titleLabel->setAutoFillBackground(true);
    QPalette band = m_titleLabel->palette();
    // The blue band with white text is the day look; setNight replaces both colours.
    band.setColor(QPalette::Window, QColor(0, 0, 192));
    band.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(band);
    m_titleLabel->setFont(languageWindowFont(8.25, true));

    m_frenchPromptLabel = new QLabel(this);
    m_frenchPromptLabel->setObjectName(QStringLiteral("Label1"));
    m_frenchPromptLabel->setGeometry(twipsRect(120, 720, 4335, 495));
    m_frenchPromptLabel->setAlignment(Qt::AlignCenter);
    m_frenchPromptLabel->setFont(languageWindowFont(9.75, true));

    m_englishPromptLabel = new QLabel(this);
    m_englishPromptLabel->setObjectName(QStringLiteral("Label3"));
    m_englishPromptLabel->setGeometry(twipsRect(120, 1440, 4335, 495));
    m_englishPromptLabel->setAlignment(Qt::AlignCenter);
    m_englishPromptLabel->setFont(languageWindowFont(9.75, true));

    m_englishButton = new QToolButton(this);
    m_englishButton->setObjectName(QStringLiteral("Command1"));
    m_englishButton->setGeometry(twipsRect(600, 2280, 1095, 615));
    m_englishButton->setIcon(bubblePicture(QStringLiteral("EN"), QColor(22, 46, 160)));

    m_frenchButton = new QToolButton(this);
    m_frenchButton->setObjectName(QStringLiteral("Command2"));
    m_frenchButton->setGeometry(twipsRect(2880, 2280, 1215, 615));
    m_frenchButton->setIcon(bubblePicture(QStringLiteral("FR"), QColor(0, 120, 130)));

    // The icon size equals the picture's logical size, so the bubble is shown unscaled above the
    // button's text.
    for (QToolButton* button : {m_englishButton, m_frenchButton}) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(30, 20));
        button->setFont(languageWindowFont(8.25, false));
    }
}

void LanguageWindow::connectSignals() {
    connect(m_englishButton, &QToolButton::clicked, this, [this] { choose(Language::English); });
    connect(m_frenchButton, &QToolButton::clicked, this, [this] { choose(Language::French); });
}

void LanguageWindow::retranslate() {
    // The window speaks both languages at once.
    m_titleLabel->setText(QString(kProgramVersionTitle));
    m_frenchPromptLabel->setText(QStringLiteral("Veuillez choisir votre langue"));
    m_englishPromptLabel->setText(QStringLiteral("Please select your language"));
    // The ampersands let Alt+E and Alt+F pick a language from the keyboard.
    m_englishButton->setText(QStringLiteral("&English"));
    m_frenchButton->setText(QStringLiteral("&Français"));
    // The window's question carries both prompts joined by a slash, whatever the program's
    // language.
    setWindowQuestion(*this, m_frenchPromptLabel->text() + QStringLiteral(" / ") +
                                 m_englishPromptLabel->text());
}

void LanguageWindow::setNight(const ColourTable& colours) {
    paintControl(this, toQColor(colours[ColourEntry::WindowBackground]),
                 toQColor(colours[ColourEntry::Text]));
    // The band's roles were set on the label itself in buildUi, so they are replaced here
    // directly.
    QPalette band = m_titleLabel->palette();
    band.setColor(QPalette::Window, toQColor(colours[ColourEntry::TitleStrip]));
    band.setColor(QPalette::WindowText, toQColor(colours[ColourEntry::TitleStripText]));
    m_titleLabel->setPalette(band);
    // The icons are rebuilt because their colours are baked into the pixmaps, and the letters take
    // the tinted white instead of plain white.
    const QColor letters = nightTint(Qt::white);
    m_englishButton->setIcon(
        bubblePicture(QStringLiteral("EN"), nightTint(QColor(22, 46, 160)), letters));
    m_frenchButton->setIcon(
        bubblePicture(QStringLiteral("FR"), nightTint(QColor(0, 120, 130)), letters));
}

void LanguageWindow::loadFromState() {
    placeOverOwner(this, nullptr);
}

void LanguageWindow::choose(Language language) {
    // The language is stored before accept, so chosenLanguage already holds it when exec returns
    // Accepted.
    m_chosen = language;
    accept();
}

} // namespace zephrune
