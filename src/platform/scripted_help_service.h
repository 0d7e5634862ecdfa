#pragma once

#include "platform/help_service.h"

#include <vector>

namespace zephrune {

// Test double: records every help request, with the language it was made in, and keeps an
// "open" flag as the real window would (set by any open request, cleared by `closeAll`).
class ScriptedHelpService : public HelpService {
public:
    enum class Kind { Topic, Contents, Index, Search, CloseAll };

    struct Call {
        Kind kind;
        int contextNumber; // 0 unless `kind` is Topic
        Language language;
        bool operator==(const Call&) const = default;
    };

    void openTopic(int contextNumber) override;
    void openContents() override;
    void openIndex() override;
    void openSearch() override;
    void closeAll() override;
    void setLanguage(Language language) override { m_language = language; }
    Language language() const override { return m_language; }
    void setNightVision(bool night) override { m_night = night; }
    bool nightVision() const { return m_night; }

    const std::vector<Call>& calls() const { return m_calls; }
    bool isOpen() const { return m_open; }
    // The context number of the last topic request, or 0 when none was made.
    int lastTopic() const;
    void clear() {
        m_calls.clear();
        m_open = false;
    }

private:
    void record(Kind kind, int contextNumber);

    std::vector<Call> m_calls;
    Language m_language = Language::French;
    bool m_open = false;
    bool m_night = false;
};

} // namespace zephrune
