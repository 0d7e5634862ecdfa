#include "tables/conversion_window.h"

#include "data/change_journal.h"
#include "ui/controls.h"
#include "ui/twips.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace zephrune {

ConversionWindow::ConversionWindow(QImage picture, QString jpegPath, QWidget* parent)
    : QDialog(parent), m_picture(std::move(picture)), m_jpegPath(std::move(jpegPath)) {
    setObjectName(QStringLiteral("Conversion"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
    setModal(true);
    setFixedSize(twipsRect(0, 0, 120, 90).size());
    m_picture1 = addControl<QLabel>(this, QStringLiteral("Picture1"), twipsRect(0, 0, 120, 90));
    m_picture1->setStyleSheet(QStringLiteral("background: white;"));
    m_picture1->hide();
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(kDelayMilliseconds);
    connect(m_timer1, &QTimer::timeout, this, &ConversionWindow::convert);
}

void ConversionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_done) {
        m_timer1->start();
    }
}

void ConversionWindow::convert() {
    m_timer1->stop();
    if (m_done) {
        return;
    }
    m_done = true;
    JpegConverter converter;
    m_converted = converter.imageToFile(m_picture, m_jpegPath);
    if (m_converted) {
        // The rename into place reaches the disk with the folder's entries.
        syncFolder(QFileInfo(m_jpegPath).absolutePath());
        const QImage picture(m_jpegPath);
        if (!picture.isNull()) {
            m_picture1->setPixmap(QPixmap::fromImage(picture.scaled(m_picture1->size())));
        }
    }
    if (isVisible()) {
        done(m_converted ? QDialog::Accepted : QDialog::Rejected);
    } else {
        setResult(m_converted ? QDialog::Accepted : QDialog::Rejected);
    }
}

} // namespace zephrune
