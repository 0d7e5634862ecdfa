#include "platform/qt_clipboard_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace zephrune {

void QtClipboardService::setTexts(const ClipboardTexts& texts) {
    auto* data = new QMimeData;
    if (!texts.rtf.isEmpty()) {
        data->setData(QStringLiteral("text/rtf"), texts.rtf);
    }
    if (!texts.html.isEmpty()) {
        data->setHtml(texts.html);
    }
    data->setText(texts.plain);
    // The clipboard takes ownership of the data and drops what it held before.
    QGuiApplication::clipboard()->setMimeData(data);
}

void QtClipboardService::setImage(const QImage& image) {
    QGuiApplication::clipboard()->setImage(image);
}

} // namespace zephrune
