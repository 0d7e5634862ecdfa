#pragma once

#include "platform/jpeg_converter.h"

#include <QDialog>
#include <QString>

class QLabel;
class QTimer;

namespace zephrune {

// `Conversion`: converts one bitmap file into a JPEG file while the caller waits. A borderless
// window of 120 x 90 twips shown modally; 150 ms after it is shown its timer converts at quality
// 75 (the JPEG is written through a temporary file and renamed into place), loads the new picture
// into its hidden picture box, and closes: Accepted when the JPEG was written, Rejected otherwise.
class ConversionWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDelayMilliseconds = 150;

    ConversionWindow(QString bitmapPath, QString jpegPath, QWidget* parent = nullptr);

    // The timer's work; callable from tests.
    void convert();
    bool converted() const { return m_converted; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_bitmapPath;
    QString m_jpegPath;
    QLabel* m_picture1 = nullptr;
    QTimer* m_timer1 = nullptr;
    bool m_converted = false;
    bool m_done = false;
};

} // namespace zephrune
