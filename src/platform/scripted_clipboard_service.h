#pragma once

#include "platform/clipboard_service.h"

#include <variant>
#include <vector>

namespace zephrune {

// Test double: records every publication in order; the last one is what the clipboard holds.
class ScriptedClipboardService : public ClipboardService {
public:
    using Publication = std::variant<ClipboardTexts, QImage>;

    void setTexts(const ClipboardTexts& texts) override { m_published.emplace_back(texts); }
    void setImage(const QImage& image) override { m_published.emplace_back(image); }

    const std::vector<Publication>& published() const { return m_published; }
    // The texts last published, or nullptr when nothing was or the last was a picture.
    const ClipboardTexts* lastTexts() const {
        return m_published.empty() ? nullptr : std::get_if<ClipboardTexts>(&m_published.back());
    }
    void clear() { m_published.clear(); }

private:
    std::vector<Publication> m_published;
};

} // namespace zephrune
