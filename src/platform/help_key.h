#pragma once

#include <QObject>

class QShortcut;
class QWidget;

namespace zephrune {

class HelpService;

// The F1 key of a window: opens the window's help topic through the help service, in the help
// book of the service's current language. The topic may change while the window lives (a window
// that serves several purposes sets the topic of the current one). The key belongs to `window`
// and to its child widgets (not to other top-level windows) and goes away with it; the help
// service must outlive the window.
class HelpKey : public QObject {
    Q_OBJECT

public:
    HelpKey(QWidget* window, HelpService& help, int topic);

    void setTopic(int topic) { m_topic = topic; }
    int topic() const { return m_topic; }

    // What pressing F1 does; callable from tests.
    void trigger();

private:
    HelpService& m_help;
    int m_topic;
    QShortcut* m_shortcut;
};

} // namespace zephrune
