#pragma once

#include "engine/language.h"
#include "platform/message_service.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QTimer;

namespace zephrune {

class RunAfterEvent;

// The splash window that covers the screen while the program starts. When it is first shown it
// runs the start-up work it was given (folders, port list), fades the title in, types the
// copyright line and, after a pause or at the first click or key, ends: it draws its final
// picture, runs the printer check, shows the data notice and closes (`exec()` returns Accepted).
//
// Everything is laid out on a design surface of 12000 x 8580 units and scaled to the window's
// size, so a screen twice as wide gives a title twice as large.
class SplashWindow : public QDialog {
    Q_OBJECT
public:
    SplashWindow(Language language, MessageService& messages, QWidget* parent = nullptr);

    // Work run once, when the window is first shown (sets the folders, loads the port list).
    void setStartupWork(std::function<void()> work) { m_startupWork = std::move(work); }
    // The printer check run at the end, before the data notice.
    void setPrinterCheck(std::function<void()> check) { m_printerCheck = std::move(check); }

    // Night vision on or off (off at first): at night the picture and the title are tinted red.
    void setNight(bool night);

    // Ends the splash: runs once, whatever the animation had reached; later calls do nothing.
    void finish();
    bool isFinished() const { return m_finished; }
    // A key or a click: the end is posted (its printer check and notice are modal), and runs
    // once the handler has returned.
    void finishAfterEvent();
    // Whether a key or a click waits for the event loop to end the splash.
    bool finishPending() const;

    // The three animation steps, callable from tests.
    void fadeStep();
    void typeStep();
    void pauseElapsed();

    // Draws the whole splash as it stands into a surface of `size` pixels.
    void paint(QPainter& painter, const QSize& size) const;

    // The title and the copyright line.
    static QString titleText();
    static QString copyrightText();
    // The data notice in `language`: its text, and the box that tells it as the splash ends.
    static QString dataNoticeText(Language language);
    static MessageRequest dataNotice(Language language);

    void retranslate();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void loadFromState();
    void start();

    Language m_language;
    MessageService& m_messages;
    std::function<void()> m_startupWork;
    std::function<void()> m_printerCheck;
    RunAfterEvent* m_finishing = nullptr; // the end asked for by a key or a click
    QWidget* m_splashPicture = nullptr;
    QTimer* m_fadeTimer = nullptr;   // title fade, 3 ms steps
    QTimer* m_typingTimer = nullptr; // typing of the copyright line, 1 ms steps
    QTimer* m_pauseTimer = nullptr;  // pause of 4000 ms before the end
    bool m_started = false;
    bool m_finished = false;
    bool m_typing = false;       // the fade is over and the copyright line is being typed
    int m_splashStep = 70;       // blue level of the title, then characters of the line typed
    mutable QImage m_background; // the picture at the size last painted
    bool m_night = false;
};

} // namespace zephrune
