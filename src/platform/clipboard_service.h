#pragma once

#include "platform/rtf_writer.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The system clipboard. Every export of the program replaces the clipboard's whole content:
// a text export publishes the same report as rich text, HTML and plain text together, so that
// the receiving program takes the richest form it understands.
namespace zephrune {

// The three forms of one text export. An empty form is left out: a plain-text export publishes
// `plain` alone, so the receiving program gets no formatting.
struct ClipboardTexts {
    QByteArray rtf; // "text/rtf"
    QString html;   // "text/html"
    QString plain;  // "text/plain"
};

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    // Replaces the clipboard's content with the three forms of one text.
    virtual void setTexts(const ClipboardTexts& texts) = 0;
    // Replaces the clipboard's content with a picture.
    virtual void setImage(const QImage& image) = 0;
};

// The three forms of a report.
inline ClipboardTexts clipboardTextsOf(const RichReport& report) {
    return ClipboardTexts{toRtf(report), toHtml(report), toPlainText(report)};
}

// Publishes a report as rich text, HTML and plain text.
inline void publishReport(ClipboardService& clipboard, const RichReport& report) {
    clipboard.setTexts(clipboardTextsOf(report));
}

} // namespace zephrune
