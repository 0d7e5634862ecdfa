/*
 * Shows a frameless modal box saying that an unexpected error occurred, which it puts down to the
 * active port's constants. It offers to stop the calculations (Ok), to edit or display that port
 * first, or to open the help topic. The answer is left in state.recovery.editPortAfterError: the
 * edit button sets it and accepts, while Ok and every other rejection clear it. The texts follow
 * state.language and are redone on each LanguageChange. The port's name comes from the port list
 * when the active index is valid, and from the active port record otherwise.
 */
#include "app/unexpected_error_window.h"

#include "data/app_state.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/twips.h"
#include "ui/window_look.h"
#include "ui/window_place.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace zephrune {

namespace {

constexpr int kHelpTopic = kHelpTopicUnexpectedError;

// The error icon: a red disc with a white cross, tinted red at night.
QPixmap errorIcon(int size, bool night) {
    // Each colour goes through tintedAtNight, so at night the whole icon takes the tinted palette.
    const auto shown = [night](const QColor& colour) { return tintedAtNight(night, colour); };
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(shown(QColor(128, 0, 0)), 1));
    painter.setBrush(shown(QColor(220, 0, 0)));
    // The one-pixel inset keeps the antialiased edge of the one-pixel outline inside the pixmap.
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    painter.setPen(QPen(shown(Qt::white), size / 8.0, Qt::SolidLine, Qt::RoundCap));
    // The cross runs from 32% to 68% of the side. For size 32 that is 10.24 to 21.76, with a pen
    // width of 4 and round caps.
    const double a = size * 0.32;
    const double b = size * 0.68;
    painter.drawLine(QPointF(a, a), QPointF(b, b));
    painter.drawLine(QPointF(a, b), QPointF(b, a));
    return pixmap;
}

} // namespace

// buildUi must run first, since connectSignals needs the buttons and retranslate needs the labels.
UnexpectedErrorWindow::UnexpectedErrorWindow(AppState& state, HelpService& help, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state), m_help(help) {
    buildUi();
    connectSignals();
    retranslate();
}

void UnexpectedErrorWindow::buildUi() {
    setObjectName(QStringLiteral("ErreurLetale1"));
    setModal(true);
    setFixedSize(twipsRect(0, 0, 4590, 2400).size());
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("Label2"));
    m_titleLabel->setGeometry(twipsRect(50, 50, 4480, 255));
    QFont bold = font;
    bold.setBold(true);
    m_titleLabel->setFont(bold);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("Label1"));
    m_messageLabel->setGeometry(twipsRect(120, 450, 4335, 1350));
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_errorImage = new QLabel(this);
    m_errorImage->setObjectName(QStringLiteral("Image1"));
    m_errorImage->setGeometry(twipsRect(120, 360, 480, 480));
    // The icon is drawn once here, with the night setting current at construction; retranslate
    // does not redraw it.
    m_errorImage->setPixmap(errorIcon(32, m_state.preferences.nightVision()));

    m_editButton = new QPushButton(this);
    m_editButton->setObjectName(QStringLiteral("Command2"));
    m_editButton->setGeometry(twipsRect(360, 1800, 1095, 375));
    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("Command1"));
    m_okButton->setGeometry(twipsRect(1680, 1800, 1215, 375));
    m_helpButton = new QPushButton(this);
    m_helpButton->setObjectName(QStringLiteral("Command3"));
    m_helpButton->setGeometry(twipsRect(3120, 1800, 1095, 375));
    setTabOrder(m_editButton, m_okButton);
    setTabOrder(m_okButton, m_helpButton);
    clearDefaultButtons(this);

    paintDialog(this, m_state.colours);
    paintControl(m_titleLabel, toQColor(m_state.colours[ColourEntry::TitleStrip]),
                 toQColor(m_state.colours[ColourEntry::TitleStripText]));
    // The image's rectangle overlaps the message label's, and raise keeps the image drawn above
    // the label.
    m_errorImage->raise();
}

void UnexpectedErrorWindow::connectSignals() {
    // Ok goes through the reject override below, so it clears editPortAfterError.
    connect(m_okButton, &QPushButton::clicked, this, &UnexpectedErrorWindow::reject);
    // The flag is set before accept(), so a caller reading it after the dialog returns sees true.
    connect(m_editButton, &QPushButton::clicked, this, [this] {
        m_state.recovery.editPortAfterError = true;
        accept();
    });
    connect(m_helpButton, &QPushButton::clicked, this, [this] { m_help.openTopic(kHelpTopic); });
}

void UnexpectedErrorWindow::retranslate() {
    const int index = m_state.activePortIndex();
    // A valid index in portList takes that entry's name; otherwise the name is taken from
    // activePort. Either way it is trimmed, because it is spliced into the tooltips and the
    // message.
    const QString port = m_state.portList.isValidIndex(index)
                             ? QString::fromStdString(m_state.portList.at(index).name).trimmed()
                             : QString::fromStdString(m_state.activePort.port.name).trimmed();
    m_titleLabel->setText(programBanner());
    m_okButton->setText(QStringLiteral("&Ok"));
    m_helpButton->setText(m_state.language == Language::French ? QStringLiteral("&Aide")
                                                               : QStringLiteral("&Help"));
    if (m_state.language == Language::French) {
        m_editButton->setText(QStringLiteral("&Editer"));
        m_okButton->setToolTip(
            QString::fromUtf8("Annuler les calculs en cours et revenir à l'écran principal"));
        m_editButton->setToolTip(QString::fromUtf8("Annuler les calculs en cours et éditer ") +
                                 port);
        setFittedParagraph(
            m_messageLabel,
            QString::fromUtf8("              Une erreur inattendue s'est produite, probablement \n"
                              "               en raison d'anomalies dans les constantes "
                              "attribuées à ") +
                port +
                QString::fromUtf8(
                    ".\n\n    Tous Les calculs en cours seront interrompus, mais vous "
                    "pouvez au préalable éditer les données concernant ce port."));
    } else {
        m_editButton->setText(QStringLiteral("&Display"));
        m_okButton->setToolTip(
            QStringLiteral("Cancel all calculations in process and return to the Main Window"));
        m_editButton->setToolTip(QStringLiteral("Cancel all calculations in process and display ") +
                                 port);
        setFittedParagraph(
            m_messageLabel,
            QStringLiteral("              An unexpected error has been detected by the\n"
                           "               software, probably due to anomalies in the constants "
                           "attributed to ") +
                port +
                QStringLiteral(".\n\n    All the calculations in process will be interrupted, but "
                               "you can display and edit the data concerning this station."));
    }
    setWindowQuestion(*this, m_messageLabel->text());
}

// A LanguageChange rebuilds every text in the new language, and the base handler still runs for
// every event.
void UnexpectedErrorWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void UnexpectedErrorWindow::showEvent(QShowEvent* event) {
    // The base handler runs first. The box is then placed over its parent, when it has one, and
    // beeps on each showing.
    QDialog::showEvent(event);
    if (parentWidget() != nullptr) {
        placeOverOwner(this, parentWidget());
    }
    QApplication::beep();
}

// QDialog routes Escape and closing the window through reject(), so every way out other than the
// edit button leaves the flag false.
void UnexpectedErrorWindow::reject() {
    m_state.recovery.editPortAfterError = false;
    QDialog::reject();
}

} // namespace zephrune
