#include "app/language_window.h"

#include "ui/twips.h"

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
QPixmap bubblePicture(const QString& letters, const QColor& colour) {
    const qreal ratio = 2.0;
    QPixmap picture(QSize(30, 20) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1, 1, 28, 14), 4, 4);
    QPainterPath tail;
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
    painter.setPen(Qt::white);
    painter.drawText(QRectF(1, 1, 28, 14), Qt::AlignCenter, letters);
    return picture;
}

QFont windowFont(qreal points, bool bold) {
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

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(twipsRect(0, 0, 4695, 255));
    m_label2->setAutoFillBackground(true);
    QPalette band = m_label2->palette();
    band.setColor(QPalette::Window, QColor(0, 0, 192));
    band.setColor(QPalette::WindowText, Qt::white);
    m_label2->setPalette(band);
    m_label2->setFont(windowFont(8.25, true));

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(twipsRect(120, 720, 4335, 495));
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setFont(windowFont(9.75, true));

    m_label3 = new QLabel(this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setGeometry(twipsRect(120, 1440, 4335, 495));
    m_label3->setAlignment(Qt::AlignCenter);
    m_label3->setFont(windowFont(9.75, true));

    m_command1 = new QToolButton(this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(twipsRect(600, 2280, 1095, 615));
    m_command1->setIcon(bubblePicture(QStringLiteral("EN"), QColor(22, 46, 160)));

    m_command2 = new QToolButton(this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setGeometry(twipsRect(2880, 2280, 1215, 615));
    m_command2->setIcon(bubblePicture(QStringLiteral("FR"), QColor(0, 120, 130)));

    for (QToolButton* button : {m_command1, m_command2}) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(30, 20));
        button->setFont(windowFont(8.25, false));
    }
}

void LanguageWindow::connectSignals() {
    connect(m_command1, &QToolButton::clicked, this, [this] { choose(Language::English); });
    connect(m_command2, &QToolButton::clicked, this, [this] { choose(Language::French); });
}

void LanguageWindow::retranslate() {
    // The window speaks both languages at once.
    m_label2->setText(QStringLiteral("Zephrune 7.00"));
    m_label1->setText(QStringLiteral("Veuillez choisir votre langue"));
    m_label3->setText(QStringLiteral("Please select your language"));
    m_command1->setText(QStringLiteral("&English"));
    m_command2->setText(QStringLiteral("&Français"));
}

void LanguageWindow::loadFromState() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void LanguageWindow::choose(Language language) {
    m_chosen = language;
    accept();
}

} // namespace zephrune
