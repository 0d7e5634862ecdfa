#pragma once

#include "platform/clipboard_service.h"

namespace zephrune {

// The system clipboard through QClipboard: texts as one QMimeData holding "text/rtf",
// "text/html" and "text/plain"; pictures as an image.
class QtClipboardService : public ClipboardService {
public:
    void setTexts(const ClipboardTexts& texts) override;
    void setImage(const QImage& image) override;
};

} // namespace zephrune
