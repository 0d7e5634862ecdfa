/*
 * Binds F1 in one window to a help topic. trigger asks the service for the topic held at press
 * time, so setTopic applies on the next press.
 */
#include "platform/help_key.h"

#include "platform/help_service.h"

#include <QShortcut>
#include <QWidget>

namespace zephrune {

HelpKey::HelpKey(QWidget* window, HelpService& help, int topic)
    : QObject(window), m_help(help), m_topic(topic),
      m_shortcut(new QShortcut(QKeySequence(Qt::Key_F1), window)) {
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &HelpKey::trigger);
}

void HelpKey::trigger() {
    m_help.openTopic(m_topic);
}

} // namespace zephrune
