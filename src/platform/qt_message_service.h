#pragma once

#include "platform/message_service.h"

#include <functional>

namespace zephrune {

// Message boxes as real modal dialogs over `parent`. The Help button calls `openHelp` with the
// request's topic and leaves the box open.
class QtMessageService : public MessageService {
public:
    using HelpOpener = std::function<void(int topic)>;

    explicit QtMessageService(QWidget* parent = nullptr, HelpOpener openHelp = {});
    void setParent(QWidget* parent) { m_parent = parent; }
    void setHelpOpener(HelpOpener openHelp) { m_openHelp = std::move(openHelp); }

    MessageAnswer show(const MessageRequest& request) override;

private:
    QWidget* m_parent;
    HelpOpener m_openHelp;
};

} // namespace zephrune
