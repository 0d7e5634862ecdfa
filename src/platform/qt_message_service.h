#pragma once

#include "platform/message_service.h"

#include <functional>

namespace zephrune {

// Message boxes as real modal dialogs owned by `parent`, shown over the window that is active when
// they are asked for (so that a calculator's message keeps the calculator above the main window).
// The Help button calls `openHelp` with the request's topic and leaves the box open.
class QtMessageService : public MessageService {
public:
    using HelpOpener = std::function<void(int topic)>;

    explicit QtMessageService(QWidget* parent = nullptr, HelpOpener openHelp = {});
    void setParent(QWidget* parent) { m_parent = parent; }
    void setHelpOpener(HelpOpener openHelp) { m_openHelp = std::move(openHelp); }

    void setNightVision(bool night) override { m_night = night; }

protected:
    // The box itself, reached only through `show`.
    MessageAnswer ask(const MessageRequest& request) override;

private:
    QWidget* m_parent;
    HelpOpener m_openHelp;
    bool m_night = false;
};

} // namespace zephrune
