#include "app/unexpected_error_window.h"

#include "data/app_state.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace zephrune {

namespace {

constexpr int kHelpTopic = kHelpTopicUnexpectedError;

// The error icon: a red disc with a white cross.
QPixmap errorIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(128, 0, 0), 1));
    painter.setBrush(QColor(220, 0, 0));
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    painter.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap));
    const double a = size * 0.32;
    const double b = size * 0.68;
    painter.drawLine(QPointF(a, a), QPointF(b, b));
    painter.drawLine(QPointF(a, b), QPointF(b, a));
    return pixmap;
}

} // namespace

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

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(twipsRect(50, 50, 4480, 255));
    QFont bold = font;
    bold.setBold(true);
    m_label2->setFont(bold);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(twipsRect(120, 450, 4335, 1350));
    m_label1->setWordWrap(true);
    m_label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(twipsRect(120, 360, 480, 480));
    m_image1->setPixmap(errorIcon(32));

    m_command2 = new QPushButton(this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setGeometry(twipsRect(360, 1800, 1095, 375));
    m_command1 = new QPushButton(this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(twipsRect(1680, 1800, 1215, 375));
    m_command3 = new QPushButton(this);
    m_command3->setObjectName(QStringLiteral("Command3"));
    m_command3->setGeometry(twipsRect(3120, 1800, 1095, 375));
    setTabOrder(m_command2, m_command1);
    setTabOrder(m_command1, m_command3);
    clearDefaultButtons(this);

    paintDialog(this, m_state.colours);
    paintControl(m_label2, toQColor(m_state.colours[57]), toQColor(m_state.colours[58]));
    m_image1->raise();
}

void UnexpectedErrorWindow::connectSignals() {
    connect(m_command1, &QPushButton::clicked, this, &UnexpectedErrorWindow::reject);
    connect(m_command2, &QPushButton::clicked, this, [this] {
        m_state.recovery.editPortAfterError = true;
        accept();
    });
    connect(m_command3, &QPushButton::clicked, this, [this] { m_help.openTopic(kHelpTopic); });
}

void UnexpectedErrorWindow::retranslate() {
    const int index = m_state.activePortIndex();
    const QString port = m_state.portList.isValidIndex(index)
                             ? QString::fromStdString(m_state.portList.at(index).name).trimmed()
                             : QString::fromStdString(m_state.activePort.port.name).trimmed();
    m_label2->setText(QStringLiteral(" Zephrune 7.00"));
    m_command1->setText(QStringLiteral("&Ok"));
    m_command3->setText(m_state.language == Language::French ? QStringLiteral("&Aide")
                                                             : QStringLiteral("&Help"));
    if (m_state.language == Language::French) {
        m_command2->setText(QStringLiteral("&Editer"));
        m_command1->setToolTip(
            QString::fromUtf8("Annuler les calculs en cours et revenir à l'écran principal"));
        m_command2->setToolTip(QString::fromUtf8("Annuler les calculs en cours et éditer ") + port);
        setFittedParagraph(
            m_label1,
            QString::fromUtf8("              Une erreur inattendue s'est produite, probablement \n"
                              "               en raison d'anomalies dans les constantes "
                              "attribuées à ") +
                port +
                QString::fromUtf8(
                    ".\n\n    Tous Les calculs en cours seront interrompus, mais vous "
                    "pouvez au préalable éditer les données concernant ce port."));
    } else {
        m_command2->setText(QStringLiteral("&Display"));
        m_command1->setToolTip(
            QStringLiteral("Cancel all calculations in process and return to the Main Window"));
        m_command2->setToolTip(QStringLiteral("Cancel all calculations in process and display ") +
                               port);
        setFittedParagraph(
            m_label1,
            QStringLiteral("              An unexpected error has been detected by the\n"
                           "               software, probably due to anomalies in the constants "
                           "attributed to ") +
                port +
                QStringLiteral(".\n\n    All the calculations in process will be interrupted, but "
                               "you can display and edit the data concerning this station."));
    }
}

void UnexpectedErrorWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void UnexpectedErrorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (parentWidget() != nullptr) {
        const QRect owner = parentWidget()->frameGeometry();
        move(owner.center() - rect().center());
    }
    QApplication::beep();
}

void UnexpectedErrorWindow::reject() {
    m_state.recovery.editPortAfterError = false;
    QDialog::reject();
}

} // namespace zephrune
