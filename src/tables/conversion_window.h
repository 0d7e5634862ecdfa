#pragma once

#include "platform/jpeg_converter.h"

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QTimer;

namespace zephrune {

// `Conversion`: converts one month's page picture into its JPEG file while the caller waits. A
// borderless window of 120 x 90 twips shown modally; 150 ms after it is shown its timer converts
// at quality 75, loads the new picture into its hidden picture box, and closes: Accepted when the
// JPEG was written, Rejected otherwise. The picture comes from memory: no bitmap file is ever
// written beside the tables. The JPEG is written under a temporary name, synced and renamed into
// place, and the folder is synced after the rename, so a run stopped at any point leaves either
// the month's former file or its new one, never a part of it.
class ConversionWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDelayMilliseconds = 150;

    ConversionWindow(QImage picture, QString jpegPath, QWidget* parent = nullptr);
    const QString& jpegPath() const { return m_jpegPath; }

    // The timer's work; callable from tests.
    void convert();
    bool converted() const { return m_converted; }
    // The failure of the JPEG's write (FileUnwritable with the file and the system's cause), or
    // success when the write was not reached or succeeded.
    const Status& writeStatus() const { return m_written; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QImage m_picture;
    QString m_jpegPath;
    QLabel* m_jpegPicture = nullptr;
    QTimer* m_startTimer = nullptr;
    bool m_converted = false;
    Status m_written = success();
    bool m_done = false;
};

} // namespace zephrune
