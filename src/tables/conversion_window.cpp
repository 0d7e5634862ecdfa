/*
 * Shows a small modal borderless window that, once shown, waits on a single-shot timer and then
 * converts the held picture to the JPEG path. The write goes through an atomic file replacement.
 * The conversion runs at most once, and its outcome becomes the dialog's Accepted or Rejected
 * result.
 */
#include "tables/conversion_window.h"

#include "data/record_file.h"
#include "data/save_file.h"
#include "ui/controls.h"
#include "ui/picture_file.h"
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
    m_jpegPicture = addControl<QLabel>(this, QStringLiteral("Picture1"), twipsRect(0, 0, 120, 90));
    m_jpegPicture->setStyleSheet(QStringLiteral("background: white;"));
    m_jpegPicture->hide();
    m_startTimer = new QTimer(this);
    m_startTimer->setObjectName(QStringLiteral("Timer1"));
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(kDelayMilliseconds);
    connect(m_startTimer, &QTimer::timeout, this, &ConversionWindow::convert);
}

void ConversionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A second show after the conversion does not start the timer again.
    if (!m_done) {
        m_startTimer->start();
    }
}

void ConversionWindow::convert() {
    // Stopping the timer keeps a direct call from being followed by a second timeout.
    m_startTimer->stop();
    if (m_done) {
        return;
    }
    m_done = true;
    // writePictureFile's write, its failure kept for the message.
    JpegConverter converter([this](const QString& path, const QByteArray& bytes) {
        m_written = replaceFileAtomically(path, bytes);
        return m_written.ok();
    });
    m_converted = converter.imageToFile(m_picture, m_jpegPath);
    if (m_converted) {
        // The rename into place reaches the disk with the folder's entries.
        syncFolder(QFileInfo(m_jpegPath).absolutePath());
        // The written file is read back from disk for the picture box; a failed read leaves the
        // box empty.
        const QImage picture(m_jpegPath);
        if (!picture.isNull()) {
            m_jpegPicture->setPixmap(QPixmap::fromImage(picture.scaled(m_jpegPicture->size())));
        }
    }
    // done() closes a shown dialog; a hidden one, as when convert is called directly, only records
    // the result.
    if (isVisible()) {
        done(m_converted ? QDialog::Accepted : QDialog::Rejected);
    } else {
        setResult(m_converted ? QDialog::Accepted : QDialog::Rejected);
    }
}

} // namespace zephrune
